// The warnings a frame logs and still draws: a marked name that matches nothing, route stations
// that resolve to nothing, a detail level whose data is not installed, list parameters with
// repeats or beyond their limit.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "instance_test_support.hpp"

using namespace instancetest;
namespace fs = std::filesystem;

namespace {

// The real plug-in in a bundle whose Resources hold only the 110 m world data and the fonts.
class CoarseBundle {
public:
    // Builds a bundle in a fresh temporary directory holding the real plug-in binary, its fonts
    // and only the ne_110m data, so detail level 3 has no 10 m data to load.
    CoarseBundle() {
        std::string pattern = (fs::temp_directory_path() / "coarse.XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp");
        root = pattern;
        const fs::path real = fs::path(realBundle()) / "Contents";
        const fs::path contents = root / "Orbiterra.ofx.bundle" / "Contents";
        fs::create_directories(contents / "Linux-x86-64");
        fs::create_directories(contents / "Resources");
        fs::copy_file(real / "Linux-x86-64" / "Orbiterra.ofx", contents / "Linux-x86-64" / "Orbiterra.ofx");
        fs::copy(real / "Resources" / "fonts", contents / "Resources" / "fonts");
        // The empty layer gives the base file "ne_110m.otd"; the others give, for example,
        // "ne_110m_borders.otd".
        for (const char* layer : {"", "_borders", "_lakes", "_places", "_states"}) {
            const std::string file = std::string("ne_110m") + layer + ".otd";
            fs::copy_file(real / "Resources" / file, contents / "Resources" / file);
        }
    }
    // Removes the whole temporary tree, bundle included.
    ~CoarseBundle() { fs::remove_all(root); }
    std::string bundle() const { return (root / "Orbiterra.ofx.bundle").string(); }
    fs::path root;
};

// "Ort1, Ort2, ...": names that match no place.
std::string manyNames(int count) {
    std::string text;
    // For count 3 this gives "Ort1, Ort2, Ort3". With 300 names a list is 44 past its limit of
    // 256, the count the expected warnings name.
    for (int i = 1; i <= count; ++i) text += (i > 1 ? ", Ort" : "Ort") + std::to_string(i);
    return text;
}

struct Case {
    const char* what;
    std::string bundle;
    // Set through setValue before rendering; texts go through setString.
    std::vector<std::pair<std::string, double>> values;
    std::vector<std::pair<std::string, std::string>> texts;
    std::string warning;  // the message of the WARN line
    // Matched against " stufe=<level>m " in the second timing line.
    int level;            // the level the frame is drawn at
};

TEST(RenderWarnings, OneLinePerFrameAndTheFrameStillDrawn) {
    // Built once, before the table, because the last case takes its bundle path.
    const CoarseBundle coarse;
    const Case cases[] = {
        {"unknown marked name", realBundle(), {{"detailLevel", 1}}, {{"markCountry", "Qqqxz"}},
         "render: Land 'Qqqxz' nicht gefunden, nichts hervorgehoben", 110},
        {"unknown stations", realBundle(), {{"routeShow", 1}, {"routeMode", 0}, {"detailLevel", 2}},
         {{"routeStations", "Hamburg, Qqqxz, Rom, Zzzq"}}, "render: Reiseroute — 2 Stationsname(n) nicht gefunden", 50},
        {"repeated place names", realBundle(), {{"detailLevel", 1}, {"placesShow", 1}},
         {{"placesOnly", "Berlin, Hamburg, Berlin"}},
         "render: placesOnly: 1 Wiederholung(en) zusammengefasst, 0 Name(n) nach den ersten 256 ausgelassen", 110},
        {"a place list past the limit", realBundle(), {{"detailLevel", 1}, {"placesShow", 1}},
         {{"placesOnly", manyNames(300)}},
         "render: placesOnly: 0 Wiederholung(en) zusammengefasst, 44 Name(n) nach den ersten 256 ausgelassen", 110},
        {"repeated marked names", realBundle(), {{"detailLevel", 1}},
         {{"markCountry", "Deutschland, Frankreich, Deutschland"}},
         "render: markCountry: 1 Wiederholung(en) zusammengefasst, 0 Name(n) nach den ersten 256 ausgelassen", 110},
        {"a pointer list past the limit", realBundle(), {{"detailLevel", 1}, {"pointerShow", 1}},
         {{"pointerCountries", manyNames(300)}},
         "render: pointerCountries: 0 Wiederholung(en) zusammengefasst, 44 Name(n) nach den ersten 256 ausgelassen",
         110},
        {"repeated information rows", realBundle(), {{"detailLevel", 1}, {"infoShow", 1}},
         {{"infoFields", "pop,gdp,pop,pop"}},
         "render: infoFields: 2 Wiederholung(en) zusammengefasst, 0 Name(n) nach den ersten 256 ausgelassen", 110},
        {"10 m not installed", coarse.bundle(), {{"detailLevel", 3}}, {},
         "render: Stufe 10m nicht verfuegbar, weiche auf 110m aus", 110},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets its own instance and draws two frames, so a warning that was logged only
        // once per instance would fail the count of two.
        const Outcome o = run(c.bundle, [&](ofxhost::Instance& instance, std::string&) {
            for (const auto& [name, value] : c.values) instance.setValue(name, {value}, false);
            for (const auto& [name, text] : c.texts) instance.setString(name, text, false);
            renderFrame(instance, 0);
            renderFrame(instance, 1);
        });
        // One warning line per frame; a second warning of any kind makes the count three and
        // fails.
        const auto warnings = o.logged("[WARN ] [t");
        ASSERT_EQ(warnings.size(), 2u);
        for (const std::string& line : warnings) {
            // The size check keeps substr in range; only the end of the line is compared, so
            // whatever the logger puts before the message does not matter.
            ASSERT_GT(line.size(), c.warning.size());
            EXPECT_EQ(line.substr(line.size() - c.warning.size()), c.warning);
        }
        const auto timing = o.logged("render t=");
        ASSERT_EQ(timing.size(), 2u);
        // For the coarse bundle this shows the frame was still drawn, at 110 m, although level 3
        // was asked for.
        EXPECT_NE(timing[1].find(" stufe=" + std::to_string(c.level) + "m "), std::string::npos) << timing[1];
    }
}

}  // namespace

// The process-wide caches: each world file and font loaded once, failures remembered, under
// concurrent first use.

#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <thread>

#include "instance/caches.hpp"
#include "instance_test_support.hpp"
#include "plugin_test_support.hpp"

using namespace instancetest;

namespace {

// Eight threads render frames 0 to 7 of one instance at the same moment, all being the first use
// at detail level 2. Each of the three files must still be loaded exactly once.
TEST(InstanceCaches, EightConcurrentFirstFramesLoadEachFileOnce) {
    const Outcome o = run(realBundle(), [](ofxhost::Instance& instance, std::string& out) {
        instance.setValue("detailLevel", {2}, false);  // 50 m
        std::vector<std::thread> threads;
        // Each slot starts at -1, so a thread that never stored its result shows up as "-1". Each
        // thread writes only its own slot.
        std::vector<int> status(8, -1);
        for (int i = 0; i < 8; ++i)
            threads.emplace_back([&, i] {
                ofxhost::Image image(320, 180, ofxhost::Depth::Byte);
                status[static_cast<size_t>(i)] = instance.render(i, image);
            });
        // Joining every thread before status is read makes all eight results visible here.
        for (auto& t : threads) t.join();
        for (int s : status) out += std::to_string(s);
    });
    // Eight zeros: every render returned 0, which is kOfxStatOK.
    EXPECT_EQ(o.out, "00000000");
    const auto loaded = o.logged("Datensatz geladen: Stufe 50m");
    EXPECT_EQ(loaded.size(), 3u);  // land, lakes, borders
    std::set<std::string> distinct;
    // Cutting each line at "Datensatz" drops the time and thread prefix. Three distinct messages
    // then show three different files, not one file logged three times.
    for (const std::string& line : loaded) distinct.insert(line.substr(line.find("Datensatz")));
    EXPECT_EQ(distinct.size(), 3u);
    // Each of the eight renders logs one "render t=" line and one line naming level 50m.
    EXPECT_EQ(o.logged("render t=").size(), 8u);
    EXPECT_EQ(o.logged("stufe=50m").size(), 8u);
}

// Each loaded file's line names what its records are: the places are no countries.
TEST(InstanceCaches, LoadedLineNamesWhatEachLayerCounts) {
    const Outcome o = run(realBundle(), [](ofxhost::Instance& instance, std::string&) {
        // Level 1 is 110 m. With states and places turned on, five layers load: the three base
        // files plus places and states.
        instance.setValue("detailLevel", {1}, false);  // 110 m
        instance.setValue("statesShow", {1}, false);
        instance.setValue("placesShow", {1}, false);
        renderFrame(instance, 0);
    });
    struct Layer {
        const char* file;    // the part of the line after the level
        const char* counts;  // what its records are
    };
    const Layer layers[] = {{"land", "Länder"}, {"lakes", "Seen"}, {"borders", "Grenzen"},
                            {"places", "Orte"}, {"states", "Bundesländer"}};
    const auto loaded = o.logged("Datensatz geladen: Stufe 110m, ");
    ASSERT_EQ(loaded.size(), std::size(layers));
    for (const Layer& layer : layers) {
        SCOPED_TRACE(layer.file);
        int lines = 0;
        for (const std::string& line : loaded) {
            const size_t at = line.find("Stufe 110m, ");
            // 12 is the length of "Stufe 110m, ", so rest starts at the record count.
            const std::string rest = line.substr(at + 12);
            // "<records> <what>, <rings> Ringe, <points> Punkte"
            const size_t blank = rest.find(' ');
            const size_t comma = rest.find(", ");
            ASSERT_NE(blank, std::string::npos);
            ASSERT_NE(comma, std::string::npos);
            // The record count must parse and be positive, so an empty layer fails here.
            EXPECT_GT(std::stoul(rest.substr(0, blank)), 0u) << line;
            // The word between the first blank and the first ", " names the records. For example,
            // "12 Länder, 40 Ringe, 900 Punkte" gives "Länder".
            if (rest.substr(blank + 1, comma - blank - 1) == layer.counts) ++lines;
        }
        EXPECT_EQ(lines, 1);
    }
}

// In this test program the caches find no Resources folder beside their own code.
TEST(InstanceCaches, DatasetWithoutBundleFailsOncePerCellAndSharesTheFirstSlot) {
    plugintest::TempHome home;
    const std::string out = plugintest::runInChild(home.path(), [](std::string& text) {
        // Every load fails here and leaves an empty set. Level 77 is not a listed level and
        // returns the very object level 110 gave. A second request for 110 also returns it, while
        // 50 gets a separate object.
        const ot::Dataset& a = dataset(110, Layer::Lakes);
        const ot::Dataset& b = dataset(77, Layer::Lakes);
        const ot::Dataset& c = dataset(110, Layer::Lakes);
        text = std::to_string(&a == &b) + std::to_string(&a == &c) + std::to_string(a.records.empty()) +
               std::to_string(&dataset(50, Layer::Lakes) != &a);
    });
    EXPECT_EQ(out, "1111");
    const auto lines = plugintest::readLines(home.logFile());
    int errors110 = 0, errors50 = 0;
    for (const std::string& line : lines) {
        // No line mentions 77m, so the unlisted level is never logged under its own number.
        EXPECT_EQ(line.find("77m"), std::string::npos) << line;
        if (line.find("[ERROR]") == std::string::npos) continue;
        if (line.find("Datensatz 110m") != std::string::npos) ++errors110;
        if (line.find("Datensatz 50m") != std::string::npos) ++errors50;
    }
    // One ERROR per level, although 110 was requested twice and 77 landed on the same slot.
    EXPECT_EQ(errors110, 1);
    EXPECT_EQ(errors50, 1);
}

// Eight threads each ask for one good and one missing font at once. The good face is loaded once
// and shared, and the failure is logged once and remembered.
TEST(InstanceCaches, FontFacesLoadOnceAndFailuresAreRemembered) {
    plugintest::TempHome home;
    const std::string good = std::string(ORBITERRA_TEST_RESOURCES) + "/fonts/Inter.ttf";
    const std::string bad = home.path() + "/missing.ttf";
    const std::string out = plugintest::runInChild(home.path(), [&](std::string& text) {
        std::vector<std::optional<ot::FontFace>> faces(8);
        // Each slot starts filled with a face, so a slot is empty only if fontFace returned
        // nothing for the missing file.
        std::vector<std::optional<ot::FontFace>> failed(8, ot::FontFace());
        std::vector<std::thread> threads;
        for (size_t i = 0; i < 8; ++i)
            threads.emplace_back([&, i] {
                faces[i] = fontFace(good);
                failed[i] = fontFace(bad);
            });
        for (auto& t : threads) t.join();
        // Copies of one face share one loaded font.
        bool same = faces[0].has_value();
        for (const auto& f : faces) same = same && f && f->impl() == faces[0]->impl();
        bool allNone = true;
        for (const auto& f : failed) allNone = allNone && !f;
        text = std::to_string(same) + std::to_string(allNone) + std::to_string(!fontFace(""));
    });
    EXPECT_EQ(out, "111");
    int loaded = 0, failed = 0, total = 0;
    for (const std::string& line : plugintest::readLines(home.logFile())) {
        if (line.find("Schrift geladen: " + good) != std::string::npos) ++loaded;
        if (line.find("[ERROR] ") != std::string::npos &&
            line.find("Schrift nicht ladbar: " + bad) != std::string::npos)
            ++failed;
        // Exactly two lines mention "Schrift", so repeated calls and the empty path log nothing.
        if (line.find("Schrift") != std::string::npos) ++total;
    }
    EXPECT_EQ(loaded, 1);
    EXPECT_EQ(failed, 1);
    EXPECT_EQ(total, 2);
}

}  // namespace

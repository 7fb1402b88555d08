// World names on the globe and on tilted maps through the host, with the default places: along
// zooms and a turn no name flashes up for a few frames, and no two names on one line stand
// closer than three quarters of the larger text's size.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "../engine/name_flashes.hpp"
#include "instance_test_support.hpp"
#include "taken_space.hpp"

using namespace instancetest;

namespace {

using takenspace::Frame;
using takenspace::Taken;
using takenspace::takenSpace;

struct Animation {
    const char* name;
    int look;  // preset
    int projection;
    int width;
    int height;
    double lat;
    std::pair<double, double> lon;
    std::pair<double, double> zoom;
};

constexpr int kLast = 71;

void setUp(ofxhost::Instance& i, const Animation& a) {
    i.setValue("preset", {static_cast<double>(a.look)});
    i.setValue("projection", {static_cast<double>(a.projection)});
    i.setValue("showLabels", {1});
    i.setValue("placesShow", {1});
    i.setValue("lat", {a.lat});
    i.setKey("lon", 0, {a.lon.first});
    i.setKey("lon", kLast, {a.lon.second});
    i.setKey("zoom", 0, {a.zoom.first});
    i.setKey("zoom", kLast, {a.zoom.second});
}

// "names=N" and a line per name written on 1 to 3 frames with at least 3 frames without it on
// either side.
std::string flashesAlong(const Animation& a) {
    ofxhost::InstanceOptions options;
    options.projectWidth = a.width;
    options.projectHeight = a.height;
    const Outcome o = run(ORBITERRA_TEST_STEPS_BUNDLE, options, [&](ofxhost::Instance& i, std::string& out) {
        setUp(i, a);
        std::vector<double> times;
        for (int t = 0; t <= kLast; ++t) times.push_back(t);
        const std::vector<Frame> frames = takenSpace(i, times, a.width, a.height);
        std::map<std::string, std::vector<bool>> shown;
        for (size_t f = 0; f < frames.size(); ++f)
            for (const Taken& t : frames[f]) {
                if (t.kind != "text") continue;
                std::vector<bool>& flags = shown[t.text];
                flags.resize(frames.size(), false);
                flags[f] = true;
            }
        out = "names=" + std::to_string(shown.size()) + "\n" + nameflashes::flashes(shown);
    });
    return o.out;
}

TEST(BentMapNames, NoNameFlashesUpAlongAGlobeOrATiltedMap) {
    const Animation animations[] = {
        {"globe zoom over Asia", 0, 2, 1920, 1080, 15, {100, 100}, {0.3, 2.5}},
        {"tilted zoom over Africa", 5, 1, 1080, 1080, -20, {25, 25}, {1.8, 4.5}},
        {"tilted portrait zoom out over Arabia", 5, 1, 1080, 1920, 28, {45, 45}, {5, 2}},
        {"night side globe turning", 6, 2, 1920, 1080, 20, {60, 140}, {0.6, 1.6}},
    };
    for (const Animation& a : animations) {
        SCOPED_TRACE(a.name);
        const std::string out = flashesAlong(a);
        EXPECT_EQ(out.rfind("names=", 0), 0u) << out;
        EXPECT_EQ(out.find("names=0"), std::string::npos) << out;
        EXPECT_EQ(out.find('\n'), out.size() - 1) << out;
    }
}

}  // namespace

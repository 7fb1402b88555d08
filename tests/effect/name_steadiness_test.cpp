// Names along smooth animations through the host: while the example route grows and nothing else
// moves, every name is either there from the first frame or stays to the last; on a flight or a
// zoom no place name or street name goes and comes back while its point stays in view.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "instance_test_support.hpp"
#include "taken_space.hpp"

using namespace instancetest;

namespace {

using takenspace::Frame;
using takenspace::Taken;
using takenspace::takenSpace;

constexpr int kFrames = 48;

std::vector<double> allFrames() {
    std::vector<double> times;
    for (int i = 0; i < kFrames; ++i) times.push_back(i);
    return times;
}

// Per name, the frames on which it is written.
std::map<std::string, std::vector<bool>> shownOn(const std::vector<Frame>& frames, bool placesOnly) {
    std::map<std::string, std::vector<bool>> shown;
    for (size_t i = 0; i < frames.size(); ++i) {
        for (const Taken& t : frames[i]) {
            if (t.kind != "text") continue;
            // A place's name names the centre of a dot.
            bool place = false;
            for (const Taken& d : frames[i])
                place = place || (d.kind == "dot" && std::fabs((d.x0 + d.x1) / 2 - t.anchorX) < 1e-3 &&
                                  std::fabs((d.y0 + d.y1) / 2 - t.anchorY) < 1e-3);
            if (placesOnly && !place) continue;
            auto& frameFlags = shown[t.text];
            frameFlags.resize(frames.size(), false);
            frameFlags[i] = true;
        }
    }
    return shown;
}

// "name: a-b c-d" for every name whose frames break the rule: at most `changes` times shown or
// hidden from one frame to the next, and at most one run of frames.
std::string unsteadyNames(const std::map<std::string, std::vector<bool>>& shown, int changes) {
    std::string out;
    for (const auto& [name, flags] : shown) {
        int flips = 0;
        std::string runs;
        for (size_t i = 0; i < flags.size(); ++i) {
            if (i > 0 && flags[i] != flags[i - 1]) ++flips;
            if (flags[i] && (i == 0 || !flags[i - 1])) runs += " " + std::to_string(i);
            if (flags[i] && (i + 1 == flags.size() || !flags[i + 1])) runs += "-" + std::to_string(i);
        }
        const bool oneRun = runs.find(' ', 1) == std::string::npos;
        if (flips > changes || !oneRun) out += name + ":" + runs + "\n";
    }
    return out;
}

TEST(NameSteadiness, ExampleRouteGrowing) {
    for (const auto& [width, height] : {std::pair{1920, 1080}, std::pair{1080, 1920}}) {
        SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height));
        ofxhost::InstanceOptions options;
        options.projectWidth = width;
        options.projectHeight = height;
        const Outcome o = run(ORBITERRA_TEST_STEPS_BUNDLE, options, [&](ofxhost::Instance& instance, std::string& out) {
            instance.pressButton("routeExample");
            instance.setKey("routeProgress", 0, {0});
            instance.setKey("routeProgress", kFrames - 1, {1});
            const std::vector<Frame> frames = takenSpace(instance, allFrames(), width, height);
            const auto shown = shownOn(frames, false);
            out += "names=" + std::to_string(shown.size()) + "\n";
            // Only the route moves: a name comes once or goes once, never for a few frames.
            out += unsteadyNames(shown, 1);
        });
        EXPECT_NE(o.out.find("names="), std::string::npos);
        EXPECT_EQ(o.out.find("names=0"), std::string::npos) << o.out;
        EXPECT_EQ(o.out.find(':'), std::string::npos) << o.out;
    }
}

TEST(NameSteadiness, CameraMoves) {
    // Names come into view and leave it as the camera moves: twice, but in one run of frames.
    struct Case {
        const char* name;
        bool placesOnly;
        std::function<void(ofxhost::Instance&)> setUp;
    };
    const Case cases[] = {
        // From Hamburg to Rome, Budapest's dot rides past the right edge of the frame.
        {"places on a flight", true,
         [](ofxhost::Instance& i) {
             i.setValue("showLabels", {1});
             i.setValue("placesShow", {1});
             i.setValue("flyActive", {1});
             i.setString("flyFrom", "Hamburg");
             i.setString("flyTo", "Rom");
             i.setKey("flyProgress", 0, {0});
             i.setKey("flyProgress", kFrames - 1, {1});
         }},
        // Zooming into the Hamburg sample, street names meet where their streets cross.
        {"street names on a zoom", false,
         [](ofxhost::Instance& i) {
             i.setValue("regionSource", {1});
             i.setValue("regionStyle", {1});
             i.pressButton("regionFit");
             i.setKey("zoom", 0, {11});
             i.setKey("zoom", kFrames - 1, {14});
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Outcome o = run(ORBITERRA_TEST_STEPS_BUNDLE, [&](ofxhost::Instance& instance, std::string& out) {
            c.setUp(instance);
            const auto shown = shownOn(takenSpace(instance, allFrames(), 1920, 1080), c.placesOnly);
            out += "names=" + std::to_string(shown.size()) + "\n";
            out += unsteadyNames(shown, 2);
        });
        EXPECT_NE(o.out.find("names="), std::string::npos);
        EXPECT_EQ(o.out.find("names=0"), std::string::npos) << o.out;
        EXPECT_EQ(o.out.find(':'), std::string::npos) << o.out;
    }
}

}  // namespace

// Names along smooth animations through the host: while the example route grows and nothing else
// moves, every name is either there from the first frame or stays to the last; on a flight or a
// zoom no name goes and comes back while its point stays in view.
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

// Zooms over Europe, a flight and a pan with country names and world places, in both frame shapes.
struct WorldMove {
    const char* name;
    int width;
    int height;
    std::function<void(ofxhost::Instance&)> setUp;
};

std::vector<WorldMove> worldMoves() {
    auto names = [](ofxhost::Instance& i) {
        i.setValue("showLabels", {1});
        i.setValue("placesShow", {1});
    };
    auto zoom = [=](double from, double to) {
        return [=](ofxhost::Instance& i) {
            names(i);
            i.setValue("lon", {10});
            i.setValue("lat", {50});
            i.setKey("zoom", 0, {from});
            i.setKey("zoom", kFrames - 1, {to});
        };
    };
    auto flight = [=](ofxhost::Instance& i) {
        names(i);
        i.setValue("flyActive", {1});
        i.setString("flyFrom", "Hamburg");
        i.setString("flyTo", "Rom");
        i.setKey("flyProgress", 0, {0});
        i.setKey("flyProgress", kFrames - 1, {1});
    };
    auto pan = [=](ofxhost::Instance& i) {
        names(i);
        i.setValue("lat", {48});
        i.setValue("zoom", {3});
        i.setKey("lon", 0, {0});
        i.setKey("lon", kFrames - 1, {25});
    };
    return {
        // Den Haag's name took Amsterdam's place until the zoom parted them; Tscheljabinsk's,
        // turning left of its dot at the edge, hid Ufa for three frames.
        {"zoom into Europe", 1920, 1080, zoom(1.5, 5)},
        {"zoom out of Europe", 1920, 1080, zoom(5, 1.5)},
        // Köln's name went for a frame while Düsseldorf's, pushed inside at the top, covered it.
        {"flight Hamburg to Rome, portrait", 1080, 1920, flight},
        // Wien's name went as the finer level brought the larger Kattowitz in, and came back.
        {"zoom into Europe, portrait", 1080, 1920, zoom(1.5, 5)},
        // Aleppo's name, turned left of its dot at the right edge, hid Adana's until the pan
        // brought Aleppo's dot far enough in.
        {"pan along 48 N, portrait", 1080, 1920, pan},
        // On the globe with boxed labels, Kansas City's name came for a frame, went and came for
        // one more.
        {"zoom into the Americas on the globe, boxed labels", 1920, 1080,
         [=](ofxhost::Instance& i) {
             names(i);
             i.setValue("projection", {2});
             i.setValue("labelBoxes", {1});
             i.setValue("lon", {-70});
             i.setValue("lat", {10});
             i.setKey("zoom", 0, {0.5});
             i.setKey("zoom", kFrames - 1, {3});
         }},
        // Northwards, where the map stretches, Düsseldorf's name showed for a frame, then again.
        {"pan from 40 N to 60 N, 720x1280", 720, 1280,
         [=](ofxhost::Instance& i) {
             names(i);
             i.setValue("lon", {15});
             i.setValue("zoom", {3.5});
             i.setKey("lat", 0, {40});
             i.setKey("lat", kFrames - 1, {60});
         }},
        // A globe turning 20° a second over the whole clip: Italien's name went for seven frames,
        // Ibadan's for five.
        {"spinning globe", 1920, 1080,
         [=](ofxhost::Instance& i) {
             names(i);
             i.setValue("projection", {2});
             i.setValue("globeSpin", {20});
             i.setValue("lat", {30});
             i.setValue("zoom", {1.5});
         }},
        // From the world into Africa at 4K, through the change from the coarsest data set.
        {"zoom into Africa, 4K", 3840, 2160,
         [=](ofxhost::Instance& i) {
             names(i);
             i.setValue("lon", {20});
             i.setValue("lat", {0});
             i.setKey("zoom", 0, {0.8});
             i.setKey("zoom", kFrames - 1, {3});
         }},
    };
}

// Per name of the move, at most one run of frames ("names=N" first, then "name: runs" per fault).
std::string unsteadyOn(const WorldMove& move, bool placesOnly) {
    ofxhost::InstanceOptions options;
    options.projectWidth = move.width;
    options.projectHeight = move.height;
    options.duration = kFrames - 1;  // the clip: frames 0 to 47
    const Outcome o = run(ORBITERRA_TEST_STEPS_BUNDLE, options, [&](ofxhost::Instance& instance, std::string& out) {
        move.setUp(instance);
        const auto shown = shownOn(takenSpace(instance, allFrames(), move.width, move.height), placesOnly);
        out += "names=" + std::to_string(shown.size()) + "\n";
        out += unsteadyNames(shown, 2);
    });
    return o.out;
}

// Every world move keeps its names, each in one run of frames.
void expectSteadyOnEveryMove(bool placesOnly) {
    for (const WorldMove& move : worldMoves()) {
        SCOPED_TRACE(move.name);
        const std::string out = unsteadyOn(move, placesOnly);
        EXPECT_NE(out.find("names="), std::string::npos);
        EXPECT_EQ(out.find("names=0"), std::string::npos) << out;
        EXPECT_EQ(out.find(':'), std::string::npos) << out;
    }
}

TEST(NameSteadiness, PlacesOnZoomsFlightsAndPans) { expectSteadyOnEveryMove(true); }

// Country names too: "Belgien" lost its only room to Lille's name for a frame of the zoom into
// Europe, "Kroatien" to Rumänien's, pushed in at the edge of the pan.
TEST(NameSteadiness, AllWorldNamesOnZoomsFlightsAndPans) { expectSteadyOnEveryMove(false); }

// Per frame, a line of the names written, sorted.
std::string namesPerFrame(const std::vector<Frame>& frames) {
    std::string out;
    for (size_t i = 0; i < frames.size(); ++i) {
        std::vector<std::string> here;
        for (const Taken& t : frames[i])
            if (t.kind == "text") here.push_back(t.text);
        std::sort(here.begin(), here.end());
        out += std::to_string(i) + ":";
        for (const std::string& name : here) out += " " + name;
        out += "\n";
    }
    return out;
}

// What an instance worked out along one animation is not used for the next: after the zoom into
// Europe is turned into the zoom out, its frames show what a new instance shows for that zoom.
TEST(NameSteadiness, AChangedAnimationSettlesItsNamesAnew) {
    const Outcome fresh = run(ORBITERRA_TEST_STEPS_BUNDLE, [&](ofxhost::Instance& instance, std::string& out) {
        worldMoves()[1].setUp(instance);
        out += namesPerFrame(takenSpace(instance, allFrames(), 1920, 1080));
    });
    const Outcome changed = run(ORBITERRA_TEST_STEPS_BUNDLE, [&](ofxhost::Instance& instance, std::string& out) {
        worldMoves()[0].setUp(instance);
        takenSpace(instance, allFrames(), 1920, 1080);
        instance.setKey("zoom", 0, {5});
        instance.setKey("zoom", kFrames - 1, {1.5});
        out += namesPerFrame(takenSpace(instance, allFrames(), 1920, 1080));
    });
    EXPECT_NE(fresh.out.find(std::to_string(kFrames - 1) + ": "), std::string::npos) << fresh.out;
    EXPECT_EQ(changed.out, fresh.out);
}

}  // namespace

// Texts and panels of whole frames through the host: on the demo's last frame and on a table of
// usual views no two texts touch, no text lies under a panel and no panel covers another; a text
// stays inside the frame; a steady camera keeps the same labels from frame to frame; the example
// route names each station once.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "instance_test_support.hpp"
#include "taken_space.hpp"

using namespace instancetest;

namespace {

using takenspace::Frame;
using takenspace::Taken;
using takenspace::takenSpace;

bool overlap(const Taken& a, const Taken& b) { return a.x0 < b.x1 && b.x0 < a.x1 && a.y0 < b.y1 && b.y0 < a.y1; }

// "texts=N" followed by one line per fault: two boxes that intersect (dots aside, which only
// keep names off them), a text outside the frame, a name of `expected` not written.
std::string faults(const Frame& frame, int width, int height, const std::vector<std::string>& expected = {}) {
    std::string out;
    for (const std::string& name : expected) {
        bool seen = false;
        for (const Taken& t : frame) seen = seen || (t.kind == "text" && t.text == name);
        if (!seen) out += "\n  missing: " + name;
    }
    int texts = 0;
    for (size_t i = 0; i < frame.size(); ++i) {
        const Taken& a = frame[i];
        if (a.kind == "dot") continue;
        if (a.kind == "text") {
            ++texts;
            if (a.x0 < 0 || a.y0 < 0 || a.x1 > width || a.y1 > height) out += "\n  cut: " + a.text;
        }
        for (size_t j = i + 1; j < frame.size(); ++j) {
            const Taken& b = frame[j];
            if (b.kind != "dot" && overlap(a, b))
                out += "\n  " + a.kind + " '" + a.text + "' x " + b.kind + " '" + b.text + "'";
        }
    }
    return "texts=" + std::to_string(texts) + out;
}

// The scenario's frames, each written as its faults, a line per frame.
std::string frameFaults(const std::function<void(ofxhost::Instance&)>& setUp, const std::vector<double>& times,
                        const std::vector<std::string>& expected = {}) {
    constexpr int kWidth = 1280;
    constexpr int kHeight = 720;
    const Outcome o = run(ORBITERRA_TEST_STEPS_BUNDLE, [&](ofxhost::Instance& instance, std::string& out) {
        setUp(instance);
        for (const Frame& frame : takenSpace(instance, times, kWidth, kHeight)) out += faults(frame, kWidth, kHeight, expected) + "\n";
    });
    return o.out;
}

void labelsAndPlaces(ofxhost::Instance& instance) {
    instance.setValue("showLabels", {1});
    instance.setValue("placesShow", {1});
}

void view(ofxhost::Instance& instance, double lon, double lat, double zoom) {
    instance.setValue("lon", {lon});
    instance.setValue("lat", {lat});
    instance.setValue("zoom", {zoom});
}

// At least one text on every frame, and not a single fault.
void expectClean(const std::string& out, size_t frames) {
    std::istringstream lines(out);
    std::string line;
    size_t count = 0;
    while (std::getline(lines, line)) {
        ++count;
        EXPECT_EQ(line.rfind("texts=", 0), 0u) << line;
        EXPECT_NE(line, "texts=0");
    }
    EXPECT_EQ(count, frames) << out;
    EXPECT_EQ(out.find("\n  "), std::string::npos) << out;
}

TEST(TextSpace, DemoLastFrame) {
    // As scripts/demo-run renders it: the atlas look on the flight from Hamburg to Rome.
    const std::string out = frameFaults(
        [](ofxhost::Instance& instance) {
            instance.setValue("preset", {2});
            labelsAndPlaces(instance);
            instance.setValue("flyActive", {1});
            instance.setString("flyFrom", "Hamburg");
            instance.setString("flyTo", "Rom");
            instance.setValue("flyPullOut", {0.6});
            instance.setValue("flyProgress", {1});
            instance.setValue("dayNight", {1});
            instance.setValue("routeShow", {1});
            instance.setString("routeStations", "Hamburg, München, Rom");
            instance.setValue("routeProgress", {1});
        },
        {47}, {"Rom"});
    expectClean(out, 1);
}

TEST(TextSpace, TableOfViews) {
    // Each view also names a few countries and places of every text layer, so that a layer
    // missing from the taken space shows.
    struct Case {
        const char* name;
        std::function<void(ofxhost::Instance&)> setUp;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"Europe at scale 6", [](ofxhost::Instance& i) { labelsAndPlaces(i); view(i, 12, 50, 2.585); },
         {"Deutschland", "Italien", "Rom", "München"}},
        {"atlas look, zoom 3.2 over 11 E 48 N",
         [](ofxhost::Instance& i) {
             i.setValue("preset", {2});
             labelsAndPlaces(i);
             view(i, 11, 48, 3.2);
         },
         {"Schweiz", "Hamburg", "Österreich", "Belgien", "Rom"}},
        {"atlas look with boxed labels",
         [](ofxhost::Instance& i) {
             i.setValue("preset", {2});
             labelsAndPlaces(i);
             i.setValue("labelBoxes", {1});
             view(i, 11, 48, 3.2);
         },
         {"Schweiz", "Hamburg", "Deutschland", "Rom"}},
        {"Italy", [](ofxhost::Instance& i) {
             labelsAndPlaces(i);
             i.setValue("placesMinPop", {300000});
             view(i, 12.5, 42, 4);
         },
         {"Italien", "Rom"}},
        {"globe, comparison look, boxed labels, a marked country",
         [](ofxhost::Instance& i) {
             i.setValue("preset", {7});
             i.setValue("placesShow", {1});
             i.setValue("labelBoxes", {1});
             i.setString("markCountry", "Italien");
             i.setValue("projection", {2});
             view(i, 20, 45, 1.5);
         },
         {"Italien", "Rom", "Deutschland"}},
        {"Benelux", [](ofxhost::Instance& i) {
             labelsAndPlaces(i);
             i.setValue("placesMinPop", {100000});
             view(i, 5, 51.5, 5.5);
         },
         {"Belgien", "Brüssel", "Niederlande", "Amsterdam"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        expectClean(frameFaults(c.setUp, {0}, c.expected), 1);
    }
}

TEST(TextSpace, ExampleRouteWithEveryPanel) {
    std::vector<Frame> frames;
    const Outcome o = run(ORBITERRA_TEST_STEPS_BUNDLE, [&](ofxhost::Instance& instance, std::string& out) {
        instance.pressButton("routeExample");
        for (const char* name : {"routeHud", "routePanel", "routeFollow", "infoShow", "showMapCredits", "showLabels",
                                 "placesShow"})
            instance.setValue(name, {1});
        for (const Frame& frame : takenSpace(instance, {0, 8, 24}, 1280, 720)) {
            out += faults(frame, 1280, 720) + "\n";
            // Panels: the two navigation cards, the credits line and the information box.
            int panels = 0;
            std::vector<std::string> names;
            for (const Taken& t : frame) {
                if (t.kind == "panel") ++panels;
                if (t.kind == "text") names.push_back(t.text);
            }
            out += "panels=" + std::to_string(panels) + "\n";
            for (const char* station : {"HafenCity (Beispiel)", "Altona (Beispiel)", "Uetersen (Beispiel)"}) {
                int seen = 0;
                for (const std::string& n : names) seen += n == station;
                if (seen > 1) out += std::string("twice: ") + station + "\n";
            }
            // The destination is on every one of these frames: its name stands there once.
            if (std::count(names.begin(), names.end(), "Uetersen (Beispiel)") != 1) out += "twice or never: Uetersen\n";
        }
    });
    EXPECT_EQ(o.out.find("\n  "), std::string::npos) << o.out;
    EXPECT_EQ(o.out.find("twice"), std::string::npos) << o.out;
    EXPECT_EQ(o.out.find("texts=0"), std::string::npos) << o.out;
    std::istringstream lines(o.out);
    std::string line;
    int panelLines = 0;
    while (std::getline(lines, line)) {
        if (line.rfind("panels=", 0) != 0) continue;
        ++panelLines;
        EXPECT_EQ(line, "panels=4");
    }
    EXPECT_EQ(panelLines, 3) << o.out;
}

TEST(TextSpace, SteadyCameraKeepsItsLabels) {
    const Outcome o = run(ORBITERRA_TEST_STEPS_BUNDLE, [](ofxhost::Instance& instance, std::string& out) {
        instance.setValue("preset", {2});
        labelsAndPlaces(instance);
        view(instance, 11, 48, 3.2);
        const std::vector<Frame> frames = takenSpace(instance, {3, 4, 5}, 960, 540);
        for (const Frame& frame : frames) {
            for (const Taken& t : frame) out += t.kind + " " + std::to_string(t.x0) + " " + std::to_string(t.y0) + " " + t.text + ";";
            out += "\n";
        }
    });
    std::istringstream lines(o.out);
    std::string first, line;
    std::getline(lines, first);
    EXPECT_NE(first.find("text"), std::string::npos);
    int frames = 1;
    while (std::getline(lines, line)) {
        ++frames;
        EXPECT_EQ(line, first);
    }
    EXPECT_EQ(frames, 3);
}

}  // namespace

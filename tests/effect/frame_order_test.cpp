// Which steps a frame runs, and in which order, with and without regional map, route and each
// overlay.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "instance_test_support.hpp"

using namespace instancetest;

namespace {

// Renders one frame with the step recorder on and returns its steps, one per line.
std::string steps(ofxhost::Instance& instance, double time) {
    // The old file is removed so the text holds only this frame's steps; the variable is set just
    // for this render and unset after, so other renders record nothing.
    const std::string file = std::string(std::getenv("HOME")) + "/steps.txt";
    std::remove(file.c_str());
    ::setenv("ORBITERRA_FRAME_STEPS", file.c_str(), 1);
    renderFrame(instance, time, 640, 360);
    ::unsetenv("ORBITERRA_FRAME_STEPS");
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Switches the overlays off, leaving the steps of the first expected frame: base map, pixel look,
// copy, timing line.
void quiet(ofxhost::Instance& instance) {
    for (const char* name : {"showLabels", "placesShow", "pointerShow", "routeShow", "infoShow", "statesShow",
                             "showMapCredits", "routeHud", "pixelEnabled"})
        instance.setValue(name, {0});
}

TEST(FrameOrder, StepsOfEachKindOfFrame) {
    // Five frames are appended in order, each ending in a "--" line, and compared as one text
    // against the frames listed below.
    const Outcome o = run(ORBITERRA_TEST_STEPS_BUNDLE, [](ofxhost::Instance& instance, std::string& out) {
        quiet(instance);
        out += steps(instance, 0);

        for (const char* name : {"showLabels", "placesShow", "pointerShow", "routeShow", "infoShow", "statesShow",
                                 "showMapCredits"})
            instance.setValue(name, {1});
        // Stations and a pointer country give the route line and pointers something to draw.
        instance.setString("routeStations", "Hamburg, Rom");
        instance.setString("pointerCountries", "Deutschland");
        out += steps(instance, 0);

        // The supplied Hamburg sample, fitted, in the studio look: regional labels and credits A.
        quiet(instance);
        instance.setValue("showMapCredits", {1});
        instance.setValue("regionStyle", {1});
        instance.setValue("regionSource", {1});
        instance.setValue("regionShow", {1});
        instance.pressButton("regionFit");
        out += steps(instance, 0);
        // Style 0 swaps the regional labels for regional places, and the frame runs no scene
        // opacity step.
        instance.setValue("regionStyle", {0});
        out += steps(instance, 0);

        // The example route: station labels, credits B, marker and navigation display.
        instance.pressButton("routeExample");
        // Switched off after pressing routeExample, so only the route's own steps, credits B and
        // the pixel look remain.
        quiet(instance);
        instance.setValue("showMapCredits", {1});
        instance.setValue("routeShow", {1});
        instance.setValue("routeHud", {1});
        out += steps(instance, 0);
    });
    const std::string frames[] = {
        "base map\npixel look\ncopy\ntiming line\n--\n",
        "base map\nstates outline\npointers\nroute line\ncountry labels\nworld places\ninformation box\npixel look\n"
        "copy\ntiming line\n--\n",
        "base map\nregional map\nregional labels\ncredits A\npixel look\nscene opacity\ncopy\ntiming line\n--\n",
        "base map\nregional map\nregional places\ncredits A\npixel look\ncopy\ntiming line\n--\n",
        "base map\nregional map\nroute line\nmarker placement\nstation placement\nregional labels\nstation labels\n"
        "credits B\nroute marker\nnavigation display\npixel look\nscene opacity\ncopy\ntiming line\n--\n",
    };
    std::string expected;
    for (const std::string& frame : frames) expected += frame;
    EXPECT_EQ(o.out, expected);
}

TEST(FrameOrder, FailedRoadRouteLeavesOutOnlyTheRoute) {
    const Outcome o = run(ORBITERRA_TEST_STEPS_BUNDLE, [](ofxhost::Instance& instance, std::string& out) {
        quiet(instance);
        // A road route without a regional map fails: no line, marker or navigation display.
        for (const char* name : {"routeShow", "routeHud", "showLabels"}) instance.setValue(name, {1});
        // Road mode with stations but no regional map: the country labels still run, the route
        // steps drop out.
        instance.setValue("routeMode", {1});
        instance.setString("routeStations", "Hamburg, Rom");
        out += steps(instance, 0);
    });
    EXPECT_EQ(o.out, "base map\ncountry labels\npixel look\ncopy\ntiming line\n--\n");
}

TEST(FrameOrder, AFrameWithoutOutputFailsTowardsTheHost) {
    const Outcome o = run(ORBITERRA_TEST_STEPS_BUNDLE, [](ofxhost::Instance& instance, std::string& out) {
        instance.setValue("pixelEnabled", {1});
        // A 20000-pixel-wide image filled with 7: the render fails, leaves the image untouched,
        // logs that failure once and writes no timing log line.
        ofxhost::Image image(20000, 4, ofxhost::Depth::Byte);
        image.fill(7);
        out += std::to_string(instance.render(0, image)) + "|" + std::to_string(image.sample(0, 0, 0));
    });
    EXPECT_EQ(o.out, std::to_string(kOfxStatFailed) + "|" + std::to_string(7.0));
    EXPECT_EQ(o.logged("render: Pixel-Raster konnte nicht angewandt werden").size(), 1u);
    EXPECT_TRUE(o.logged("render t=").empty());
}

}  // namespace

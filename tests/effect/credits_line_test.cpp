// The credits line through the host: where it sits and how large it is at two frame heights,
// which of the two lines a frame draws, none without a regional map or a route; dark letters on a
// light map.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>

#include "instance_test_support.hpp"

using namespace instancetest;

namespace {

// Where a frame with the credits line differs from the same frame without it.
struct Difference {
    int changed = 0;
    int minX = 1 << 30, minY = 1 << 30, maxX = -1, maxY = -1;  // rows from the top
    int fill = 0;      // pixels of exactly the opaque fill colour #EBF0F5
    int darkFill = 0;  // pixels of exactly the opaque fill colour #1B2026, used on light maps
    int halo = 0;  // pixels of the background under black at alpha 220
};

Difference creditsDifference(ofxhost::Instance& instance, int width, int height) {
    instance.setValue("showMapCredits", {0});
    const ofxhost::Image without = renderFrame(instance, 0, width, height);
    instance.setValue("showMapCredits", {1});
    const ofxhost::Image with = renderFrame(instance, 0, width, height);
    Difference d;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            bool same = true;
            for (int c = 0; c < 4; ++c) same = same && with.sample(x, y, c) == without.sample(x, y, c);
            if (with.sample(x, y, 0) == 0xEB && with.sample(x, y, 1) == 0xF0 && with.sample(x, y, 2) == 0xF5 &&
                with.sample(x, y, 3) == 255)
                ++d.fill;
            if (with.sample(x, y, 0) == 0x1B && with.sample(x, y, 1) == 0x20 && with.sample(x, y, 2) == 0x26 &&
                with.sample(x, y, 3) == 255)
                ++d.darkFill;
            bool halo = with.sample(x, y, 3) == 255;
            for (int c = 0; c < 3; ++c)
                halo = halo && std::abs(with.sample(x, y, c) - without.sample(x, y, c) * 35 / 255) <= 1;
            if (halo && !same) ++d.halo;
            if (same) continue;
            ++d.changed;
            d.minX = std::min(d.minX, x);
            d.maxX = std::max(d.maxX, x);
            d.minY = std::min(d.minY, y);
            d.maxY = std::max(d.maxY, y);
        }
    }
    return d;
}

// Nothing but open sea behind the line: the other overlays off, a view of the empty Pacific.
void openSea(ofxhost::Instance& instance) {
    for (const char* name : {"showLabels", "placesShow", "pointerShow", "routeShow", "infoShow", "statesShow",
                             "routeHud", "pixelEnabled", "regionShow", "routeFollow", "flyActive", "frameCountry"})
        instance.setValue(name, {0});
    instance.setValue("projection", {1});
    instance.setValue("lon", {-120});
    instance.setValue("lat", {-5});
    instance.setValue("zoom", {5});
}

enum class Scene { None, Region, Route };

std::string measure(Scene scene, int width, int height, bool lightSea = false) {
    const Outcome o = run(realBundle(), [&](ofxhost::Instance& instance, std::string& out) {
        if (scene == Scene::Region) instance.setValue("regionSource", {1});
        if (scene == Scene::Route) {
            instance.pressButton("routeExample");
            // The station labels and the marker discs drawn invisible.
            instance.setValue("placesTextColour", {1, 1, 1, 0});
            instance.setValue("routeMarkerColour", {1, 1, 1, 0});
        }
        openSea(instance);
        if (lightSea) {
            instance.setValue("fillWater", {1});
            instance.setValue("waterColour", {0.97, 0.96, 0.93, 1});
        }
        const Difference d = creditsDifference(instance, width, height);
        out = std::to_string(d.changed) + " " + std::to_string(d.minX) + " " + std::to_string(d.minY) + " " +
              std::to_string(d.maxX) + " " + std::to_string(d.maxY) + " " + std::to_string(d.fill) + " " + std::to_string(d.halo) + " " + std::to_string(d.darkFill);
    });
    return o.out;
}

Difference parse(const std::string& text) {
    Difference d;
    std::istringstream in(text);
    in >> d.changed >> d.minX >> d.minY >> d.maxX >> d.maxY >> d.fill >> d.halo >> d.darkFill;
    return d;
}

TEST(CreditsLine, BottomLeftAtTheFrameScale) {
    struct Case {
        Scene scene;
        int height;
    };
    Difference regionLine;
    Difference routeLine;
    for (const Case c : {Case{Scene::Region, 1080}, Case{Scene::Region, 2160}, Case{Scene::Route, 1080}}) {
        SCOPED_TRACE(testing::Message() << int(c.scene) << " " << c.height);
        const double s = c.height / 1080.0;
        const Difference d = parse(measure(c.scene, c.height * 16 / 9, c.height));
        ASSERT_GT(d.changed, 0);
        // The line starts at (16 s, H - 16 s): its halo, 3 s wide, reaches 1.5 s beyond the
        // outlines; capitals of a 13 s font rise about 9.5 s above the baseline, descenders
        // reach about 3 s below it.
        const double baseline = c.height - 16 * s;
        EXPECT_GE(d.minX, 16 * s - 1.5 * s - 1);
        EXPECT_LE(d.minX, 16 * s + 1.5 * s);
        EXPECT_GE(d.minY, baseline - 13 * s);
        EXPECT_LE(d.minY, baseline - 9 * s);
        EXPECT_GE(d.maxY, baseline + 2 * s);
        EXPECT_LE(d.maxY, baseline + 6 * s);
        // The fill is opaque #EBF0F5 where the glyphs cover whole pixels, the halo black at
        // alpha 220 where only it covers them.
        EXPECT_GT(d.fill, 0);
        EXPECT_GT(d.halo, d.fill);
        if (c.scene == Scene::Route) {
            routeLine = d;
        } else if (c.height == 1080) {
            regionLine = d;
        } else {
            // Twice the frame height, twice the line.
            EXPECT_NEAR(d.maxX - d.minX, 2 * (regionLine.maxX - regionLine.minX), 4);
            EXPECT_NEAR(d.maxY - d.minY, 2 * (regionLine.maxY - regionLine.minY), 3);
        }
    }
    // Line B at the same start and height. The sample place package and the example route are
    // both generated here, so both lines carry the same own credits text, of the same length.
    EXPECT_EQ(routeLine.minX, regionLine.minX);
    EXPECT_NEAR(routeLine.minY, regionLine.minY, 1);
    EXPECT_NEAR(routeLine.maxY, regionLine.maxY, 1);
    EXPECT_NEAR(routeLine.maxX, regionLine.maxX, 2);
}

TEST(CreditsLine, DarkLettersOnALightMap) {
    // Light letters on a light sea read at about 1:1, whatever their thin dark halo does; there
    // the letters turn dark. At 1080 lines some pixels lie wholly inside the letters.
    for (const bool light : {false, true}) {
        SCOPED_TRACE(light ? "light sea" : "dark sea");
        const Difference d = parse(measure(Scene::Region, 1920, 1080, light));
        ASSERT_GT(d.changed, 0);
        EXPECT_EQ(d.fill > 0, !light);
        EXPECT_EQ(d.darkFill > 0, light);
    }
}

TEST(CreditsLine, NoneWithoutRegionalMapOrRoute) {
    EXPECT_EQ(parse(measure(Scene::None, 640, 360)).changed, 0);
}

}  // namespace

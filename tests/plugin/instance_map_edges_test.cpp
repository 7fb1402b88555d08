// The map's edges through the plug-in's own controls: a tilted globe painted only inside its
// tilted rim, the mesh beside 180 degrees, no outline along -90 degrees, and premultiplied
// pixels after the anaglyph over transparency.

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <sstream>

#include "instance_test_support.hpp"
#include "ot/projector.hpp"
#include "ot/view.hpp"

using namespace instancetest;

namespace {

// The same 320 x 180 size is used for the render and for the Projector's view, so the rim the test
// computes lands on the pixels that were drawn.
constexpr int kW = 320;
constexpr int kH = 180;

// Reads the alpha channel (3) of the pixel that holds the point, flooring both coordinates so a
// fractional rim offset such as (12.7, 40.2) reads pixel (12, 40).
int alphaAt(const ofxhost::Image& img, double x, double y) {
    return static_cast<int>(img.sample(static_cast<int>(std::floor(x)), static_cast<int>(std::floor(y)), 3));
}

// Renders projection 2, tilted and rotated, with every layer that reaches the rim switched on,
// then walks the rim that a Projector built from the same view gives, and checks that each point
// stays opaque just inside and transparent just outside.
TEST(InstanceMapEdges, TiltedGlobeStaysInsideItsTiltedRim) {
    const Outcome o = run(realBundle(), [](ofxhost::Instance& instance, std::string& out) {
        instance.setValue("projection", {2}, false);
        instance.setValue("lon", {100}, false);
        instance.setValue("lat", {-30}, false);
        instance.setValue("rotation", {30}, false);
        instance.setValue("tiltX", {0.5}, false);
        instance.setValue("drawBorders", {1}, false);
        instance.setValue("gridMode", {1}, false);
        instance.setValue("landOutline", {1}, false);
        instance.setValue("landShadow", {1}, false);
        instance.setValue("dayNight", {1}, false);
        instance.setValue("dnHour", {15}, false);
        instance.setValue("dnDarkness", {0.8}, false);
        const ofxhost::Image img = renderFrame(instance, 0, kW, kH);
        // The view repeats the values set on the instance above, with scale 1; if one of those
        // values changes here but not there, the walk samples a rim that was never drawn.
        ot::View view{};
        view.projection = 2;
        view.lon = 100;
        view.lat = -30;
        view.scale = 1;
        view.rotation = 30;
        view.tiltX = 0.5;
        view.width = kW;
        view.height = kH;
        const ot::Projector p(view);
        double cx = 0, cy = 0;
        // The globe's centre in frame coordinates; each rim point's outward direction is measured
        // from it.
        p.place(0, 0, &cx, &cy);
        int walked = 0;
        // A step of 3 degrees gives 120 rim points.
        for (int degree = 0; degree < 360; degree += 3) {
            const double a = degree * std::numbers::pi / 180;
            double rx = 0, ry = 0;
            // A point at globeRadius in direction a, passed through place, falls on the drawn rim
            // with its tilt and rotation applied.
            p.place(p.globeRadius * std::cos(a), p.globeRadius * std::sin(a), &rx, &ry);
            const double length = std::hypot(rx - cx, ry - cy);
            const double ux = (rx - cx) / length, uy = (ry - cy) / length;
            // The samples are taken 2.5 pixels out and in along the unit direction: a rim point at
            // (200, 90) facing (1, 0) is checked at (202.5, 90) outside and (197.5, 90) inside.
            const double ox = rx + 2.5 * ux, oy = ry + 2.5 * uy, ix = rx - 2.5 * ux, iy = ry - 2.5 * uy;
            // Points whose outer sample falls off the frame are skipped and not counted as walked.
            if (ox < 0 || oy < 0 || ox >= kW || oy >= kH) continue;
            ++walked;
            // A failing degree is written into the output ahead of "walked", so the expected
            // string holds only when no degree failed.
            if (alphaAt(img, ix, iy) != 255 || alphaAt(img, ox, oy) != 0) out += std::to_string(degree) + " ";
        }
        // Requiring more than 60 of the 120 points keeps the test from passing with a globe that
        // lies mostly off the frame.
        out += "walked " + std::to_string(walked > 60);
    });
    EXPECT_EQ(o.out, "walked 1");
}

// Renders twice. First, projection 0 centred on 180 with land style 4 must draw a mesh over North
// America. Then, centred on 0 with a thick red outline, nothing red may lie below the -90 degree
// row, while the coast above it must be red.
TEST(InstanceMapEdges, MeshBesideTheAntimeridianAndNoOutlineAlongTheSouthPole) {
    const Outcome o = run(realBundle(), [](ofxhost::Instance& instance, std::string& out) {
        instance.setValue("projection", {0}, false);
        instance.setValue("drawBorders", {0}, false);
        instance.setValue("lon", {180}, false);
        instance.setValue("landStyle", {4}, false);
        const ofxhost::Image mesh = renderFrame(instance, 0, kW, kH);
        // Frame x = 160 + (lon - 180) × 320 / 360, wrapped: North America at 100 W is x 231.
        const double ocean = mesh.sample(196, 126, 0);  // the South Pacific, 140 W 40 S
        int lit = 0;
        // The box spans x 215 to 249 and y 40 to 69, which is 1050 pixels; more than 100 of them
        // must be lit.
        for (int y = 40; y < 70; ++y)
            for (int x = 215; x < 250; ++x) lit += mesh.sample(x, y, 0) != ocean;
        out += "mesh " + std::to_string(lit > 100) + "\n";

        instance.setValue("lon", {0}, false);
        instance.setValue("landStyle", {2}, false);
        instance.setValue("landOutline", {1}, false);
        // A 12-pixel outline in pure red; a pixel counts as red when its red exceeds its green by
        // more than 60.
        instance.setValue("landOutlineWidth", {12}, false);
        instance.setValue("landOutlineColour", {1, 0, 0, 1}, false);
        const ofxhost::Image dots = renderFrame(instance, 0, kW, kH);
        // -90 degrees lies on row 170; Antarctica's real coast runs well above it.
        int red = 0;
        int redAbove = 0;
        for (int x = 0; x < kW; ++x) {
            // Rows 171 to 179 lie below the pole row and must hold no red at all; rows 140 to 167
            // must hold more than 50 red pixels.
            for (int y = 171; y < kH; ++y) red += dots.sample(x, y, 0) > dots.sample(x, y, 1) + 60;
            for (int y = 140; y < 168; ++y) redAbove += dots.sample(x, y, 0) > dots.sample(x, y, 1) + 60;
        }
        out += "below " + std::to_string(red) + " above " + std::to_string(redAbove > 50);
    });
    EXPECT_EQ(o.out, "mesh 1\nbelow 0 above 1");
}

// Projection 2 with unfilled water, so the globe stands over transparency, and an anaglyph offset
// of 20. No colour channel may exceed its alpha, and at least one pixel must be partly
// transparent, so an image that is only fully opaque or fully empty cannot pass.
TEST(InstanceMapEdges, AnaglyphOverTransparencyHandsOverPremultipliedPixels) {
    const Outcome o = run(realBundle(), [](ofxhost::Instance& instance, std::string& out) {
        instance.setValue("projection", {2}, false);
        instance.setValue("fillWater", {0}, false);
        instance.setValue("anaglyph", {1}, false);
        instance.setValue("anaglyphOffset", {20}, false);
        const ofxhost::Image img = renderFrame(instance, 0, kW, kH);
        int invalid = 0;
        int partial = 0;
        for (int y = 0; y < kH; ++y) {
            for (int x = 0; x < kW; ++x) {
                const double a = img.sample(x, y, 3);
                // Counts each colour channel above the pixel's alpha; alpha 100 with red 120 adds
                // one.
                for (int c = 0; c < 3; ++c) invalid += img.sample(x, y, c) > a;
                partial += a > 0 && a < 255;
            }
        }
        out += "invalid " + std::to_string(invalid) + " rim " + std::to_string(partial > 0);
    });
    EXPECT_EQ(o.out, "invalid 0 rim 1");
}

}  // namespace

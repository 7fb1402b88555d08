/*
 * Compares drawLayerOutlines with a reference that strokes the same outline path straight onto a
 * ground-coloured frame, pixel for pixel, and uses layerOutlineStrokes to count how often it
 * really stroked. A sequence of frames shows when a repeated frame reuses what was kept, and which
 * changes force a new stroke: camera, pen width, frame size and data set force one, colour does
 * not. A second test checks that a frame with no visible outline, a pen of zero width or a colour
 * of zero alpha leaves the ground untouched.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "ot/context.hpp"
#include "ot/image.hpp"
#include "ot/layer_outlines.hpp"
#include "ot/path.hpp"
#include "ot/projector.hpp"
#include "ot/ring_path.hpp"
#include "world_fixture.hpp"

namespace ot {
namespace {

// Opaque ground colour; any pixel that differs from it counts as coloured.
constexpr uint32_t kGround = 0xFF203040u;

// A Mercator view at latitude 8 and scale 6; only the centre longitude and frame size vary between
// cases.
View europeLike(double lon, int width, int height) {
    View v;
    v.projection = kProjectionMercator;
    v.lon = lon;
    v.lat = 8;
    v.scale = 6;
    v.width = width;
    v.height = height;
    return v;
}

Image groundOf(int width, int height) {
    Image image(width, height);
    Context ctx(image);
    ctx.setFillStyle(kGround);
    ctx.fillAll();
    ctx.end();
    return image;
}

// The outlines stroked straight onto the ground, as a frame without anything kept draws them.
Image strokedDirectly(const Dataset& set, const View& v, double widthPx, uint32_t argb) {
    Image image = groundOf(v.width, v.height);
    Path path;
    // The same path and pen width drawLayerOutlines gets, stroked with nothing kept in between.
    appendLayerOutlines(&path, set, Projector(v), widthPx);
    Context ctx(image);
    ctx.setStrokeWidth(widthPx);
    ctx.strokePath(path, argb);
    ctx.end();
    return image;
}

int differingPixels(const Image& a, const Image& b) {
    int n = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) n += a.pixelAt(x, y) != b.pixelAt(x, y);
    return n;
}

// Counting from the last column checks that the outlines reach the frame's right edge.
int colouredPixels(const Image& image, int firstColumn = 0) {
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = firstColumn; x < image.width(); ++x) n += image.pixelAt(x, y) != kGround;
    return n;
}

Dataset neighbours() {
    // Two states sharing a wavy border, a third apart, a fourth running out of the frame on the
    // right (its sides cover the frame's last columns).
    OtdRing west;
    // The shared border zigzags, with odd steps 0.05 degrees higher, giving 41 points from
    // latitude 0 to 10.
    for (int i = 0; i <= 40; ++i) west.points.push_back({10.0, 0.25 * i + (i % 2 ? 0.05 : 0.0)});
    west.points.push_back({2.0, 10.0});
    west.points.push_back({2.0, 0.0});
    OtdRing east;
    east.points.push_back({10.0, 0.0});
    east.points.push_back({18.0, 0.0});
    east.points.push_back({18.0, 10.0});
    // The same 41 points in reverse, so both rings carry an identical border.
    for (int i = 40; i >= 0; --i) east.points.push_back({10.0, 0.25 * i + (i % 2 ? 0.05 : 0.0)});
    return test::loadItems({test::country("West", "", "", "", "", "", {west}),
                            test::country("East", "", "", "", "", "", {east}),
                            test::country("Isle", "", "", "", "", "", {test::box(21, 3, 23, 5)}),
                            test::country("Long", "", "", "", "", "", {test::box(25, 2, 60, 6.1)})});
}

TEST(LayerOutlines, FramesThatRepeatEverythingPaintWhatWasKeptAndAnyChangeStrokesAnew) {
    const Dataset set = neighbours();
    // The copy holds equal items but is another object, and the table below expects it to be
    // stroked anew.
    const Dataset copy = set;  // the same items, another set
    struct Step {
        const char* what;
        const Dataset* set;
        double lon;
        int width;
        double widthPx;
        uint32_t argb;
        bool strokedAnew;
    };
    // Keeping starts only at the second identical frame, and only one kept result exists. A change
    // of camera, pen width, frame width or set forces a stroke, and one more on the first repeat.
    // A colour change, even a translucent one, paints what was kept.
    const Step steps[] = {
        {"first frame", &set, 12, 320, 0.7, 0xFFFFFFFFu, true},
        {"the same again, kept from here on", &set, 12, 320, 0.7, 0xFFFFFFFFu, true},
        {"and again", &set, 12, 320, 0.7, 0xFFFFFFFFu, false},
        {"another colour, translucent", &set, 12, 320, 0.7, 0x80FF8000u, false},
        {"the camera moved", &set, 12.5, 320, 0.7, 0xFFFFFFFFu, true},
        {"and back: what was kept is gone", &set, 12, 320, 0.7, 0xFFFFFFFFu, true},
        {"a wider pen", &set, 12, 320, 1.5, 0xFFFFFFFFu, true},
        {"a wider frame", &set, 12, 400, 1.5, 0xFFFFFFFFu, true},
        {"that frame again", &set, 12, 400, 1.5, 0xFFFFFFFFu, true},
        {"another set of the same items", &copy, 12, 400, 1.5, 0xFFFFFFFFu, true},
        {"that set again", &copy, 12, 400, 1.5, 0xFFFFFFFFu, true},
        {"and again", &copy, 12, 400, 1.5, 0xC0FFFFFFu, false},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        const View v = europeLike(s.lon, s.width, 240);
        Image image = groundOf(v.width, v.height);
        const uint64_t before = layerOutlineStrokes();
        drawLayerOutlines(image, *s.set, v, s.widthPx, s.argb);
        // The counter must rise by exactly one when the outlines are stroked and stay put when the
        // kept result is painted.
        EXPECT_EQ(layerOutlineStrokes() - before, s.strokedAnew ? 1u : 0u);
        const Image expected = strokedDirectly(*s.set, v, s.widthPx, s.argb);
        EXPECT_GT(colouredPixels(expected), 200);
        // The reference must be non-trivial and must reach the last column, where the long box
        // leaves the frame.
        EXPECT_GT(colouredPixels(expected, v.width - 1), 0);
        // Whether stroked or reused, the frame must equal the direct stroke in every pixel.
        EXPECT_EQ(differingPixels(image, expected), 0);
    }
}

TEST(LayerOutlines, NothingToDrawLeavesTheFrameAsItWas) {
    const Dataset set = neighbours();
    // Centred at longitude 120, none of the rings, which lie between longitudes 2 and 60, reaches
    // the frame.
    View far = europeLike(120, 320, 240);
    struct Case {
        const char* what;
        View view;
        double widthPx;
        uint32_t argb;
    };
    const Case cases[] = {
        {"no ring reaches the frame", far, 1.0, 0xFFFFFFFFu},
        {"a pen of no width", europeLike(12, 320, 240), 0.0, 0xFFFFFFFFu},
        {"a colour of no alpha", europeLike(12, 320, 240), 1.0, 0x00FFFFFFu},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Image image = groundOf(c.view.width, c.view.height);
        drawLayerOutlines(image, set, c.view, c.widthPx, c.argb);
        // No case may change a single ground pixel.
        EXPECT_EQ(colouredPixels(image), 0);
    }
}

}  // namespace
}  // namespace ot

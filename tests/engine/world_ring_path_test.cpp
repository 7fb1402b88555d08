#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "gfx_test_support.hpp"
#include "ot/context.hpp"
#include "ot/image.hpp"
#include "ot/path.hpp"
#include "ot/projector.hpp"
#include "ot/rgba.hpp"
#include "ot/ring_path.hpp"
#include "world_fixture.hpp"

namespace ot {
namespace {

View view(int32_t projection, double lon, double scale, int width = 360, int height = 180) {
    View v;
    v.projection = projection;
    v.lon = lon;
    v.scale = scale;
    v.width = width;
    v.height = height;
    return v;
}

struct Built {
    Path path;
    int32_t points = 0;
    int32_t rings = 0;
};

Built build(const Dataset& set, int record, const View& v) {
    Built b;
    std::vector<Point> scratch;
    const Projector projector(v);
    b.points = appendLayerPath(&b.path, set, set.records[static_cast<size_t>(record)], projector, &scratch, &b.rings);
    return b;
}

int countCommands(const Path& path, PathCommand command) {
    int n = 0;
    for (PathCommand c : path.commands()) n += c == command;
    return n;
}

TEST(RingPath, AntimeridianRingStaysOnePiece) {
    const Dataset world = test::worldFixture();
    // Centred on 180 degrees, one pixel per degree: Fiji (176 E to 176 W) is 8 pixels wide.
    const Built fiji = build(world, 5, view(kProjectionEquirectangular, 180, 1));
    ASSERT_EQ(fiji.rings, 1);
    EXPECT_EQ(fiji.points, 4);
    const Box box = *fiji.path.boundingBox();
    EXPECT_NEAR(box.x0, 176, 1e-6);
    EXPECT_NEAR(box.x1, 184, 1e-6);
    EXPECT_EQ(countCommands(fiji.path, PathCommand::Close), 1);
}

TEST(RingPath, WorldCopiesWhereVisible) {
    const Dataset set = test::loadItems({test::country("Mitte", "", "", "", "", "", {test::box(-5, -5, 5, 5)}),
                                         test::country("Ost", "", "", "", "", "", {test::box(100, -5, 110, 5)})});
    struct Case {
        int record;
        double scale;
        int copies;
    };
    const Case cases[] = {
        {0, 1.0, 1},  // 360 degrees visible: one copy
        {0, 0.5, 3},  // 720 degrees visible: west copy, the ring, east copy
        {1, 0.5, 2},  // the east copy at 460..470 degrees lies beyond the visible 360
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scale);
        const Built b = build(set, c.record, view(kProjectionEquirectangular, 0, c.scale));
        EXPECT_EQ(b.rings, 1);
        EXPECT_EQ(b.points, 4 * c.copies);
        EXPECT_EQ(countCommands(b.path, PathCommand::Close), c.copies);
    }
}

TEST(RingPath, GlobeKeepsLandBesideTheAntimeridianSeenFromTheOtherSide) {
    // 171..179 degrees east seen from 170 west: all its raw longitudes lie more than 180 degrees
    // from the centre, yet the ring is 11 to 19 degrees away on the visible hemisphere.
    const Dataset set = test::loadItems({test::country("Rand", "", "", "", "", "", {test::box(171, -5, 179, 5)})});
    const Built b = build(set, 0, view(kProjectionGlobe, -170, 1, 400, 400));
    EXPECT_EQ(b.rings, 1);
    EXPECT_EQ(b.points, 4);
    ASSERT_FALSE(b.path.isEmpty());
    EXPECT_LT(b.path.boundingBox()->x1, 200.0);  // west of the centre
}

TEST(RingPath, GlobeHiddenPartsRunAlongTheRimOrBreakTheLine) {
    std::vector<Point> line;
    for (int lon = 60; lon <= 120; lon += 5) line.push_back({static_cast<double>(lon), 0.0});
    std::vector<Point> shape = line;
    shape.push_back({120, 20});
    shape.push_back({60, 20});
    OtdItem open = test::country("Linie", "", "", "", "", "", {OtdRing{line, kRingOpen, 0}});
    OtdItem closed = test::country("Flaeche", "", "", "", "", "", {OtdRing{shape, 0, 0}});
    OtdItem hidden = test::country("Rueckseite", "", "", "", "", "", {test::box(150, -5, 160, 5)});
    const Dataset set = test::loadItems({open, closed, hidden});
    const View v = view(kProjectionGlobe, 0, 1, 400, 400);
    const Projector projector(v);

    const Built lineBuilt = build(set, 0, v);
    EXPECT_EQ(lineBuilt.rings, 1);
    EXPECT_EQ(countCommands(lineBuilt.path, PathCommand::Move), 1);
    EXPECT_EQ(countCommands(lineBuilt.path, PathCommand::Line), 6);  // 60..90 degrees: 7 points

    const Built shapeBuilt = build(set, 1, v);
    EXPECT_EQ(shapeBuilt.points, static_cast<int32_t>(shape.size()));
    int onRim = 0;
    for (const Vec2& p : shapeBuilt.path.points()) {
        const double r = std::hypot(p.x - projector.centerX, p.y - projector.centerY);
        EXPECT_LE(r, projector.globeRadius + 1e-6);
        onRim += std::fabs(r - projector.globeRadius) < 1e-6;
    }
    EXPECT_GE(onRim, 6);

    const Built hiddenBuilt = build(set, 2, v);
    EXPECT_EQ(hiddenBuilt.rings, 0);
    EXPECT_EQ(hiddenBuilt.points, 0);
    EXPECT_TRUE(hiddenBuilt.path.isEmpty());
}

TEST(RingPath, TwoPointLinesAreDrawnTwoPointShapesAreNot) {
    const Dataset set = test::loadItems({
        test::country("Grenze", "", "", "", "", "", {OtdRing{{{0, 0}, {10, 10}}, kRingOpen, 0}}),
        test::country("Splitter", "", "", "", "", "", {OtdRing{{{0, 0}, {10, 10}}, 0, 0}}),
    });
    const Built line = build(set, 0, view(kProjectionEquirectangular, 0, 1));
    EXPECT_EQ(line.rings, 1);
    EXPECT_EQ(line.points, 2);
    EXPECT_EQ(countCommands(line.path, PathCommand::Line), 1);
    const Built shape = build(set, 1, view(kProjectionEquirectangular, 0, 1));
    EXPECT_EQ(shape.rings, 0);
    EXPECT_TRUE(shape.path.isEmpty());
}

uint32_t glowAt(double radius, double strength, int x, int y, const Path& path) {
    Image image(200, 100);
    Context ctx(image);
    addGlow(ctx, path, image, Rgba{1, 0, 0, 1}, radius, strength, 0.0);
    EXPECT_EQ(ctx.compOp(), CompOp::SrcOver);
    EXPECT_EQ(ctx.globalAlpha(), 1.0);
    ctx.end();
    return image.pixelAt(x, y);
}

TEST(AddGlow, AdditivePassesAroundThePathOnly) {
    Path square;
    square.addRect(90, 40, 20, 20);
    // Nothing for no strength, an empty path or a radius that rounds to 0.
    EXPECT_EQ(glowAt(10, 0, 100, 50, square), 0u);
    EXPECT_EQ(glowAt(10, 1, 100, 50, Path()), 0u);
    EXPECT_EQ(glowAt(0.4, 1, 100, 50, square), 0u);

    // Beside the square the blur reaches, far away it does not.
    const uint32_t once = glowAt(6, 1, 113, 50, square);
    EXPECT_GT(test::redOf(once), 0u);
    EXPECT_EQ(glowAt(6, 1, 10, 50, square), 0u);
    // A second pass doubles it; strength 7 stops at four passes.
    const uint32_t twice = glowAt(6, 2, 113, 50, square);
    EXPECT_NEAR(static_cast<double>(test::redOf(twice)), std::min(2.0 * test::redOf(once), 255.0), 2.0);
    EXPECT_EQ(glowAt(6, 7, 113, 50, square), glowAt(6, 4, 113, 50, square));
}

}  // namespace
}  // namespace ot

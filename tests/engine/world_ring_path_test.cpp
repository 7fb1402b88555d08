#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "gfx_test_support.hpp"
#include "ot/context.hpp"
#include "ot/image.hpp"
#include "ot/path.hpp"
#include "ot/projector.hpp"
#include "ot/rgba.hpp"
#include "ot/ring_path.hpp"
#include "draw/map/ring_path.hpp"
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

TEST(RingPath, NeighboursInOneFillMeetInSeamsThatTheFillLeavesOut) {
    // West and East share the meridian of 10 degrees; North lies along both and shares its
    // southern side with each, half and half; Hole lies inside North, whose second ring runs
    // round it the other way.
    const std::vector<OtdRing> north = {
        OtdRing{{{0, 10}, {10, 10}, {20, 10}, {20, 20}, {0, 20}}, 0, 0},
        OtdRing{{{5, 12}, {5, 15}, {8, 15}, {8, 12}}, 0, 0}};
    const Dataset set = test::loadItems({test::country("West", "", "", "", "", "", {test::box(0, 0, 10, 10)}),
                                         test::country("East", "", "", "", "", "", {test::box(10, 0, 20, 10)}),
                                         test::country("North", "", "", "", "", "", north),
                                         test::country("Hole", "", "", "", "", "", {test::box(5, 12, 8, 15)})});
    View v = view(kProjectionEquirectangular, 10, 8, 360, 360);  // 8 px a degree
    v.lat = 10;
    const Projector projector(v);
    struct Case {
        const char* what;
        std::vector<char> inFill;
        int seams;
    };
    const Case cases[] = {
        // West|East, West|North, East|North once each way; the hole and its ring all round.
        {"all in one fill", {1, 1, 1, 1}, 6},
        {"East marked, so drawn apart", {1, 0, 1, 1}, 2},
        {"no neighbours together", {1, 0, 0, 0}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SeamSet seams{c.inFill};
        Path withSeams;
        Path without;
        std::vector<Point> scratch;
        for (size_t i = 0; i < set.records.size(); ++i) {
            if (!c.inFill[i]) continue;
            appendCountry(&withSeams, set, set.records[i], projector, &scratch, nullptr, kDefaultReachPx, nullptr, &seams);
            appendCountry(&without, set, set.records[i], projector, &scratch, nullptr);
        }
        EXPECT_EQ(countCommands(withSeams, PathCommand::Seam), c.seams);
        EXPECT_EQ(countCommands(without, PathCommand::Seam), 0);
        // Both fill alike, but the seams leave no hairline along the shared edges.
        Image a(v.width, v.height);
        Image b(v.width, v.height);
        Context(a).fillPath(withSeams, 0xFFFFFFFFu);
        Context(b).fillPath(without, 0xFFFFFFFFu);
        for (int y = 0; y < v.height; ++y) {
            for (int x = 0; x < v.width; ++x) {
                const int ca = static_cast<int>(a.pixelAt(x, y) >> 24);
                const int cb = static_cast<int>(b.pixelAt(x, y) >> 24);
                ASSERT_LE(std::abs(ca - cb), 1) << x << "," << y;
            }
        }
    }
}

TEST(RingPath, OutlinesDrawASharedEdgeOnceAndOnlyWhatReachesTheFrame) {
    // West and East share the meridian of 10 degrees; Far lies beyond the frame.
    const Dataset set = test::loadItems({test::country("West", "", "", "", "", "", {test::box(0, 0, 10, 10)}),
                                         test::country("East", "", "", "", "", "", {test::box(10, 0, 20, 10)}),
                                         test::country("Far", "", "", "", "", "", {test::box(100, 0, 110, 10)})});
    View v = view(kProjectionEquirectangular, 10, 8, 360, 360);  // 8 px a degree, lon 10 at x 180
    v.lat = 10;
    Path path;
    EXPECT_EQ(appendLayerOutlines(&path, set, Projector(v), 1.0), 2);
    // West goes round whole; East leaves the shared side to West and stays open.
    EXPECT_EQ(countCommands(path, PathCommand::Move), 2);
    EXPECT_EQ(countCommands(path, PathCommand::Close), 1);
    Image image(v.width, v.height);
    Context ctx(image);
    ctx.setStrokeWidth(1.0);
    ctx.strokePath(path, 0xFFFFFFFFu);
    ctx.end();
    // A pixel wide, centred on a pixel edge: half of each column beside it, on the shared side as
    // on the outer one (a side drawn twice would cover them whole).
    const auto alpha = [&](int x, int y) { return static_cast<int>(image.pixelAt(x, y) >> 24); };
    for (const int x : {99, 100, 179, 180, 259, 260}) {
        SCOPED_TRACE(x);
        EXPECT_NEAR(alpha(x, 220), 128, 2);
    }
    EXPECT_EQ(alpha(140, 220), 0);
    EXPECT_EQ(alpha(181, 220), 0);
}

TEST(RingPath, OutlinesLeaveOutWigglesThePenCannotShow) {
    // 8 px a degree: the south side wiggles 0.08 px in 160 steps of a pixel, the north side zigzags
    // 4 px in 10 steps; the east and west sides are single lines.
    OtdRing ring;
    for (int i = 0; i <= 160; ++i) ring.points.push_back({0.125 * i, i % 2 ? 0.01 : 0.0});
    for (int i = 0; i <= 10; ++i) ring.points.push_back({20.0 - 2.0 * i, i % 2 ? 10.5 : 10.0});
    const Dataset set = test::loadItems({test::country("Wiggly", "", "", "", "", "", {ring})});
    View v = view(kProjectionEquirectangular, 10, 8, 360, 360);
    v.lat = 5;
    Path outline;
    EXPECT_EQ(appendLayerOutlines(&outline, set, Projector(v), 1.0), 1);
    // The south side one line, the east side one, the north side's ten; the west side closes.
    EXPECT_EQ(countCommands(outline, PathCommand::Line), 12);
    EXPECT_EQ(countCommands(outline, PathCommand::Close), 1);
    // Filled, the ring keeps every point a pixel apart.
    Built filled = build(set, 0, v);
    EXPECT_GT(countCommands(filled.path, PathCommand::Line), 50);
}

TEST(RingPath, BelowAPixelPerDegreeNeighboursKeepTheirEdges) {
    const Dataset set = test::loadItems({test::country("West", "", "", "", "", "", {test::box(0, 0, 10, 10)}),
                                         test::country("East", "", "", "", "", "", {test::box(10, 0, 20, 10)})});
    SeamSet seams{{1, 1}};
    for (const double scale : {0.5, 1.0}) {
        SCOPED_TRACE(scale);
        seams.drawn.clear();
        const Projector projector(view(kProjectionEquirectangular, 10, scale, 360, 180));
        Path path;
        std::vector<Point> scratch;
        for (const CountryRecord& r : set.records)
            appendCountry(&path, set, r, projector, &scratch, nullptr, kDefaultReachPx, nullptr, &seams);
        EXPECT_EQ(countCommands(path, PathCommand::Seam), scale < 1.0 ? 0 : 2);
    }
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
    // The six hidden equator points (95..120 degrees) all fall on one rim point and merge there;
    // (120, 20) falls on another.
    EXPECT_EQ(onRim, 2);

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

TEST(RingPath, CopiesThatOnlyTouchTheFrameEdgeAreLeftOut) {
    // Rings ending exactly at 180 degrees: seen from 0 degrees at scale 1 their copies a turn
    // away would start exactly at the frame's edge.
    const Dataset set = test::loadItems({test::country("West", "", "", "", "", "", {test::box(-180, -80, -170, -70)}),
                                         test::country("Ost", "", "", "", "", "", {test::box(170, 60, 180, 70)})});
    for (int record : {0, 1}) {
        SCOPED_TRACE(record);
        const Built b = build(set, record, view(kProjectionEquirectangular, 0, 1));
        EXPECT_EQ(b.rings, 1);
        EXPECT_EQ(b.points, 4);
        EXPECT_EQ(countCommands(b.path, PathCommand::Close), 1);
    }
}

TEST(RingPath, PointsCloserThanAPixelMerge) {
    // A 10 x 10 degree square whose sides carry a point every 0.002 degrees, on a map of 16 pixels
    // per degree, fine enough that every point is projected: the path keeps far fewer points,
    // and its corners stay where they are.
    std::vector<Point> ring;
    auto side = [&ring](double lon0, double lat0, double lon1, double lat1) {
        for (int i = 0; i < 5000; ++i)
            ring.push_back({lon0 + (lon1 - lon0) * i / 5000.0, lat0 + (lat1 - lat0) * i / 5000.0});
    };
    side(0, 0, 10, 0);
    side(10, 0, 10, 10);
    side(10, 10, 0, 10);
    side(0, 10, 0, 0);
    const Dataset set = test::loadItems({test::country("Dicht", "", "", "", "", "", {OtdRing{ring, 0, 0}})});
    View v = view(kProjectionEquirectangular, 5, 16);
    v.lat = 5;
    const Built b = build(set, 0, v);
    EXPECT_EQ(b.points, 20000);
    // 640 px of outline with a point kept every 0.25 to 0.29 px.
    EXPECT_LT(b.path.commandCount(), 2600u);
    EXPECT_GT(b.path.commandCount(), 2200u);
    const Box box = *b.path.boundingBox();
    EXPECT_NEAR(box.x0, 100, 1e-6);
    EXPECT_NEAR(box.x1, 260, 1e-6);
    EXPECT_NEAR(box.y0, 10, 1e-6);
    EXPECT_NEAR(box.y1, 170, 1e-6);

    // The filled square covers the same pixels as the exact one, inside and outside.
    Image image(360, 180);
    Context ctx(image);
    ctx.fillPath(b.path, 0xFFFFFFFFu);
    ctx.end();
    EXPECT_EQ(image.pixelAt(180, 90) >> 24, 255u);
    EXPECT_EQ(image.pixelAt(101, 11) >> 24, 255u);
    EXPECT_EQ(image.pixelAt(98, 90) >> 24, 0u);
    EXPECT_EQ(image.pixelAt(180, 171) >> 24, 0u);
}

TEST(RingPath, ThumbnailsProjectAThinnedRing) {
    // A 20 x 20 degree square with a point every 0.01 degrees on its sides: on a map of ten
    // degrees per pixel no two of those points are apart by even a tenth of a pixel, so far fewer
    // are projected at all; on a map of 16 pixels per degree every one is.
    std::vector<Point> ring;
    const Point corners[] = {{0, 0}, {20, 0}, {20, 20}, {0, 20}, {0, 0}};
    for (int side = 0; side < 4; ++side) {
        for (int i = 0; i < 2000; ++i) {
            const double t = i / 2000.0;
            ring.push_back({corners[side].lon + (corners[side + 1].lon - corners[side].lon) * t,
                            corners[side].lat + (corners[side + 1].lat - corners[side].lat) * t});
        }
    }
    const Dataset set = test::loadItems({test::country("Dicht", "", "", "", "", "", {OtdRing{ring, 0, 0}})});
    EXPECT_EQ(build(set, 0, view(kProjectionEquirectangular, 0, 16)).points, 8000);
    const Built thumb = build(set, 0, view(kProjectionEquirectangular, 0, 1, 36, 18));
    EXPECT_EQ(thumb.rings, 1);
    EXPECT_LT(thumb.points, 400);
    const Box box = *thumb.path.boundingBox();
    EXPECT_NEAR(box.x0, 18.0, 0.05);
    EXPECT_NEAR(box.x1, 20.0, 0.05);
    EXPECT_NEAR(box.y0, 7.0, 0.05);
    EXPECT_NEAR(box.y1, 9.0, 0.05);
}

TEST(RingPath, IslandsUnderTheThinningStepAreLeftOutUntilTheyShow) {
    // An islet 0.02 degrees across: on a map of one pixel per degree every copy fine enough for
    // the view holds only its ends, so it is not drawn; at 100 pixels per degree it is two pixels
    // wide and drawn from all its 13 points.
    std::vector<Point> islet;
    for (int i = 0; i <= 12; ++i) {
        const double a = 2.0 * std::numbers::pi * i / 12;
        islet.push_back({0.01 * std::cos(a), 0.01 * std::sin(a)});
    }
    const Dataset set = test::loadItems({test::country("Schaere", "", "", "", "", "", {OtdRing{islet, 0, 0}})});
    const Built small = build(set, 0, view(kProjectionEquirectangular, 0, 1));
    EXPECT_EQ(small.rings, 0);
    EXPECT_TRUE(small.path.isEmpty());
    const Built shown = build(set, 0, view(kProjectionEquirectangular, 0, 100));
    EXPECT_EQ(shown.rings, 1);
    EXPECT_EQ(shown.points, 13);
    ASSERT_FALSE(shown.path.isEmpty());
    EXPECT_NEAR(shown.path.boundingBox()->x1 - shown.path.boundingBox()->x0, 2.0, 0.01);
}

TEST(RingPath, ZoomedViewsProjectOnlyRecordsNearTheFrame) {
    // A flat view at scale 8 over 10 E, 50 N and a globe at scale 8 over the same place: a ring
    // in Europe is drawn, rings in South America and beside the frame are not even projected.
    const Dataset set = test::loadItems({test::country("Nah", "", "", "", "", "", {test::box(8, 48, 12, 52)}),
                                         test::country("Fern", "", "", "", "", "", {test::box(-60, -20, -50, -10)}),
                                         test::country("Daneben", "", "", "", "", "", {test::box(60, 48, 64, 52)})});
    for (int32_t projection : {kProjectionEquirectangular, kProjectionMercator, kProjectionGlobe}) {
        SCOPED_TRACE(projection);
        View v = view(projection, 10, 8, 1920, 1080);
        v.lat = 50;
        EXPECT_EQ(build(set, 0, v).points, 4);
        for (int far : {1, 2}) {
            const Built b = build(set, far, v);
            EXPECT_EQ(b.points, 0);
            EXPECT_EQ(b.rings, 0);
            EXPECT_TRUE(b.path.isEmpty());
        }
    }
}

TEST(RingPath, ReloadedSetDrawsItsNewRings) {
    // The decoded rings are kept with the set; loading another file into it replaces them.
    test::TempFolder tmp;
    const std::string file = tmp.file("eins.otd");
    auto write = [&file](double lon) {
        OtdWriter writer(1000000, 110);
        writer.add(test::country("Land", "", "", "", "", "", {test::box(lon, 0, lon + 10, 10)}));
        std::string err;
        ASSERT_TRUE(writer.writeFile(file, &err)) << err;
    };
    Dataset set;
    for (double lon : {0.0, 40.0}) {
        SCOPED_TRACE(lon);
        write(lon);
        ASSERT_TRUE(set.load(file));
        const Built b = build(set, 0, view(kProjectionEquirectangular, 0, 1));
        ASSERT_FALSE(b.path.isEmpty());
        EXPECT_NEAR(b.path.boundingBox()->x0, 180 + lon, 1e-6);
    }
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

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "draw/map/graticule.hpp"
#include "gfx_test_support.hpp"
#include "ot/context.hpp"
#include "ot/dataset.hpp"
#include "ot/image.hpp"
#include "ot/path.hpp"
#include "ot/projector.hpp"
#include "ot/style.hpp"

namespace ot {
namespace {

View flatView(int width, int height, double scale = 1.0) {
    View v = test::frameView(width, height);
    v.scale = scale;
    return v;
}

int countCommands(const Path& path, PathCommand command) {
    int n = 0;
    for (PathCommand c : path.commands()) n += c == command;
    return n;
}

Image drawnGrid(const View& v, const MapStyle& style) {
    Image image(v.width, v.height);
    Context ctx(image);
    drawGrid(ctx, Projector(v), v, style);
    ctx.end();
    return image;
}

TEST(Graticule, MeridiansAndParallelsOfTheNet) {
    // One pixel per degree, centred on 0/0: meridians every 30 degrees from -180 to 180,
    // parallels from -80: -80, -50, -20, 10, 40, 70.
    const Projector projector(flatView(360, 180));
    Path lines;
    buildGeographicGrid(&lines, projector, 30, false, GridStyle::Lines, 1.6);
    EXPECT_EQ(countCommands(lines, PathCommand::Move), 13 + 6);
    std::vector<double> parallelYs;
    for (size_t i = 0, p = 0; i < lines.commands().size(); ++i) {
        if (lines.commands()[i] == PathCommand::Move && lines.points()[p].x == 0.0)
            parallelYs.push_back(lines.points()[p].y);
        p += lines.commands()[i] == PathCommand::Close ? 0 : 1;
    }
    // The meridian at -180 starts at -85 degrees (y 175); then the parallels.
    EXPECT_EQ(parallelYs, (std::vector<double>{175, 170, 140, 110, 80, 50, 20}));

    Path dots;
    buildGeographicGrid(&dots, projector, 30, false, GridStyle::Dots, 2);
    EXPECT_EQ(countCommands(dots, PathCommand::Close), 13 * 6);
    Path special;
    buildGeographicGrid(&special, projector, 30, true, GridStyle::Lines, 2);
    EXPECT_EQ(countCommands(special, PathCommand::Move), 5);
    Path fine;  // a spacing of 0.5 acts as 1
    buildGeographicGrid(&fine, projector, 0.5, false, GridStyle::Crosses, 1);
    EXPECT_EQ(countCommands(fine, PathCommand::Move), 2 * 361 * 161);
}

TEST(Graticule, ParallelsReachBothEdgesOfTheFrame) {
    // At scale 1.1 a 100 px frame shows 327.3 degrees, not a whole number of 2-degree steps,
    // yet every parallel must run from the left edge to the right edge.
    View v = flatView(100, 60, 1.1);
    const Projector projector(v);
    Path special;
    buildGeographicGrid(&special, projector, 30, true, GridStyle::Lines, 1.6);
    double minX = 1e9, maxX = -1e9;
    for (const Vec2& p : special.points()) {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
    }
    EXPECT_NEAR(minX, 0.0, 1e-6);
    EXPECT_NEAR(maxX, 100.0, 1e-6);
}

TEST(Graticule, GlobeLinesStopAtTheRim) {
    View v = flatView(400, 400);
    v.projection = kProjectionGlobe;
    v.lat = 30;
    const Projector projector(v);
    Path lines;
    buildGeographicGrid(&lines, projector, 20, false, GridStyle::Lines, 1.6);
    ASSERT_FALSE(lines.isEmpty());
    for (const Vec2& p : lines.points())
        EXPECT_LE(std::hypot(p.x - projector.centerX, p.y - projector.centerY), projector.globeRadius + 1e-6);
}

TEST(Graticule, GlobeDrawsTheMeridianBehindThePoleOnce) {
    // Centred on 0 E, 50 N the globe shows the meridian of 180 degrees beyond the pole. It is
    // both -180 and +180, and two strokes along it would show at double strength.
    for (const double lon : {0.0, 5.0, -170.0}) {
        SCOPED_TRACE(lon);
        View v = flatView(400, 400);
        v.projection = kProjectionGlobe;
        v.lon = lon;
        v.lat = 50;
        const Projector projector(v);
        Path lines;
        buildGeographicGrid(&lines, projector, 30, false, GridStyle::Lines, 1.6);
        // The lines, each as its points.
        std::vector<std::vector<Vec2>> polylines;
        size_t p = 0;
        for (PathCommand c : lines.commands()) {
            if (c == PathCommand::Close) continue;
            if (c == PathCommand::Move) polylines.emplace_back();
            polylines.back().push_back(lines.points()[p++]);
        }
        const auto same = [](const std::vector<Vec2>& a, const std::vector<Vec2>& b) {
            if (a.size() != b.size()) return false;
            for (size_t i = 0; i < a.size(); ++i) {
                if (std::hypot(a[i].x - b[i].x, a[i].y - b[i].y) > 1e-6) return false;
            }
            return true;
        };
        int repeated = 0;
        for (size_t i = 0; i < polylines.size(); ++i) {
            for (size_t j = 0; j < i; ++j) repeated += same(polylines[i], polylines[j]);
        }
        EXPECT_EQ(repeated, 0);
        // Twelve meridians: the one behind the pole shows as a line too.
        EXPECT_GE(polylines.size(), 12u);
    }
}

// The walk the graticule would take over the tilted view's whole longitude range.
Path fullWalk(const Projector& projector, double spacing) {
    double minLon = 0;
    double maxLon = 0;
    projector.visibleLonRange(&minLon, &maxLon);
    Path path;
    auto addLine = [&](auto pointAt, long count) {
        for (long k = 0; k <= count; ++k) {
            double x = 0, y = 0;
            const Point p = pointAt(k);
            projector.project(p.lon, p.lat, &x, &y);
            if (k == 0) path.moveTo(x, y); else path.lineTo(x, y);
        }
    };
    for (double lon = spacing * std::floor(minLon / spacing); lon <= maxLon + 1e-9; lon += spacing)
        addLine([&](long k) { return Point{lon, -85.0 + k}; }, 170);
    const long samples = static_cast<long>(std::floor(maxLon - minLon + 1e-9));
    for (double lat = -80; lat <= 80 + 1e-9; lat += spacing)
        addLine([&](long k) { return Point{minLon + k, lat}; }, samples);
    return path;
}

TEST(Graticule, TiltedLowZoomWalksOnlyWhatCanReachTheFrame) {
    struct Case {
        double scale, tiltX, tiltY, rotation;
    };
    const Case cases[] = {{0.15, 0.8, 0, 0}, {0.3, 0.5, 0.3, 20}, {0.3, 0, 1, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scale);
        View v = flatView(320, 180, c.scale);
        v.tiltX = c.tiltX;
        v.tiltY = c.tiltY;
        v.rotation = c.rotation;
        const Projector projector(v);
        Path bounded;
        buildGeographicGrid(&bounded, projector, 20, false, GridStyle::Lines, 1.6);
        const Path full = fullWalk(projector, 20);

        Image a(v.width, v.height);
        Image b(v.width, v.height);
        for (auto [image, path] : {std::pair<Image*, const Path*>{&a, &bounded}, {&b, &full}}) {
            Context ctx(*image);
            ctx.setStrokeWidth(1);
            ctx.strokePath(*path, 0xFFFFFFFFu);
        }
        int differing = 0;
        for (int y = 0; y < v.height; ++y)
            for (int x = 0; x < v.width; ++x) differing += a.pixelAt(x, y) != b.pixelAt(x, y);
        EXPECT_EQ(differing, 0);
        EXPECT_GT(test::coveredPixels(a), 0);
        if (c.tiltY == 0) {
            EXPECT_LT(bounded.points().size() * 4, full.points().size());
        }
    }
}

TEST(ScreenGrid, ColumnsRowsAndLimits) {
    MapStyle style;
    style.gridMode = 2;
    style.graticuleColour = Rgba{1, 1, 1, 1};
    style.graticuleSpecial = true;  // belongs to the graticule only
    style.gridDivisions = 0;        // one column as wide as the frame: only the centre line shows
    style.gridAspect = 500;         // acts as 1: rows as tall as the frame
    style.graticuleWidth = 36;  // 2 pixels at a height of 60
    const View v = flatView(120, 60);
    const Image one = drawnGrid(v, style);
    EXPECT_EQ(test::alphaOf(one.pixelAt(60, 10)), 255u);
    EXPECT_EQ(test::alphaOf(one.pixelAt(60, 30)), 255u);
    EXPECT_EQ(test::alphaOf(one.pixelAt(30, 10)), 0u);
    EXPECT_EQ(test::alphaOf(one.pixelAt(30, 30)), 255u);  // the row through the centre
    EXPECT_EQ(test::alphaOf(one.pixelAt(30, 15)), 0u);    // no special parallel on a screen grid

    style.gridDivisions = 1000;  // 400 columns at most
    EXPECT_GT(test::coveredPixels(drawnGrid(flatView(300, 40), style)), 0);
    EXPECT_EQ(test::coveredPixels(drawnGrid(flatView(150, 40), style)), 0);

    style.gridMode = 0;
    style.gridDivisions = 4;
    EXPECT_EQ(test::coveredPixels(drawnGrid(v, style)), 0);
    style.gridMode = 1;
    EXPECT_GT(test::coveredPixels(drawnGrid(v, style)), 0);
}

}  // namespace
}  // namespace ot

// Where the map ends: a tilted globe painted exactly inside its tilted rim, the mesh on the frame
// beside 180 degrees, the coast outline and land shadow only along real coast, and valid
// premultiplied pixels after the anaglyph over transparency.

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "gfx_test_support.hpp"
#include "ot/image.hpp"
#include "ot/projector.hpp"
#include "ot/render.hpp"
#include "ot/rgba.hpp"
#include "ot/style.hpp"
#include "ot/view.hpp"
#include "world_fixture.hpp"

namespace ot {
namespace {

using test::alphaOf;

// A box whose edges have a point every degree, so that its sides follow the projection.
OtdRing denseBox(double lon0, double lat0, double lon1, double lat1) {
    OtdRing ring;
    ring.flags = 0;
    for (double lon = lon0; lon < lon1; lon += 1) ring.points.push_back({lon, lat0});
    for (double lat = lat0; lat < lat1; lat += 1) ring.points.push_back({lon1, lat});
    for (double lon = lon1; lon > lon0; lon -= 1) ring.points.push_back({lon, lat1});
    for (double lat = lat1; lat > lat0; lat -= 1) ring.points.push_back({lon0, lat});
    return ring;
}

OtdItem land(const std::string& name, std::vector<OtdRing> rings, double labelLon = 0, double labelLat = 0) {
    OtdItem item = test::country(name, name, "", "", "", "", std::move(rings));
    item.labelLon = static_cast<float>(labelLon);
    item.labelLat = static_cast<float>(labelLat);
    return item;
}

Image render(const Dataset& set, const View& view, const MapStyle& style) {
    Image image(view.width, view.height);
    std::string err;
    EXPECT_TRUE(renderMap(image, set, view, style, nullptr, &err, {})) << err;
    return image;
}

uint32_t pixel(const Image& image, double x, double y) {
    return image.pixelAt(static_cast<int>(std::floor(x)), static_cast<int>(std::floor(y)));
}

View tiltedGlobe() {
    View v = test::frameView(400, 300);
    v.projection = kProjectionGlobe;
    v.lon = 100;
    v.lat = -30;
    v.rotation = 30;
    v.tiltX = 0.5;
    return v;
}

// A point on the tilted rim and the ray to it from the globe's centre as seen on the screen.
struct RimPoint {
    double cx, cy;  // the centre
    double x, y;    // the rim
    double ux, uy;  // unit direction outwards

    double insideX(double px) const { return x - px * ux; }
    double insideY(double px) const { return y - px * uy; }
    double outsideX(double px) const { return x + px * ux; }
    double outsideY(double px) const { return y + px * uy; }
};

// Every `stepDegrees` round the tilted rim. The tilted disc is convex, so a point short of the rim
// on the ray from the centre lies inside it and one beyond lies outside.
std::vector<RimPoint> tiltedRim(const View& view, int stepDegrees) {
    const Projector p(view);
    std::vector<RimPoint> rim;
    for (int degree = 0; degree < 360; degree += stepDegrees) {
        const double a = degree * std::numbers::pi / 180;
        RimPoint r{};
        p.place(0, 0, &r.cx, &r.cy);
        p.place(p.globeRadius * std::cos(a), p.globeRadius * std::sin(a), &r.x, &r.y);
        const double length = std::hypot(r.x - r.cx, r.y - r.cy);
        r.ux = (r.x - r.cx) / length;
        r.uy = (r.y - r.cy) / length;
        rim.push_back(r);
    }
    return rim;
}

bool onFrame(const View& view, double x, double y) { return x >= 0 && y >= 0 && x < view.width && y < view.height; }

TEST(MapEdges, TiltedGlobeIsPaintedExactlyInsideItsTiltedRim) {
    // Land far larger than a hemisphere, so much of it is pinned to the rim.
    const Dataset world = test::loadItems({land("Gross", {denseBox(-10, -70, 170, 70)}, 80, 0)});
    MapStyle style;
    style.gridMode = 1;
    style.landOutline = true;
    style.landOutlineWidth = 12;
    style.landShadow = true;
    style.shadowOffsetX = 30;
    style.dayNight = true;
    style.dnHour = 15;
    style.dnDarkness = 0.8;
    const View view = tiltedGlobe();
    const Image frame = render(world, view, style);
    const Projector p(view);
    int outsideUntilted = 0;
    int outsideTilted = 0;
    for (const RimPoint& r : tiltedRim(view, 3)) {
        SCOPED_TRACE(testing::Message() << "rim at " << r.x << ", " << r.y);
        const double ix = r.insideX(2.5), iy = r.insideY(2.5), ox = r.outsideX(2.5), oy = r.outsideY(2.5);
        if (!onFrame(view, ix, iy) || !onFrame(view, ox, oy)) continue;
        EXPECT_EQ(alphaOf(pixel(frame, ix, iy)), 255u);  // sea, land or night: nothing left unpainted
        EXPECT_EQ(pixel(frame, ox, oy), 0u);             // no land, outline, shadow or night beyond
        outsideUntilted += std::hypot(ox - p.centerX, oy - p.centerY) < p.globeRadius;
        outsideTilted += std::hypot(ix - p.centerX, iy - p.centerY) > p.globeRadius;
    }
    // The walk covers both kinds of place the untilted circle got wrong: painted beyond the
    // receding rim, and left bare inside the nearer one.
    EXPECT_GT(outsideUntilted, 10);
    EXPECT_GT(outsideTilted, 10);
}

TEST(MapEdges, StarsKeepOutOfTheTiltedGlobeOnly) {
    const Dataset world = test::loadItems({land("Klein", {test::box(0, 0, 1, 1)})});
    MapStyle style;
    style.fillWater = false;
    style.starsShow = true;
    style.starCount = 20000;
    style.starColour = Rgba{1, 1, 1, 1};
    const View view = tiltedGlobe();
    const Image frame = render(world, view, style);
    // Everything from the centre to just inside the rim stays dark; the small land is behind.
    for (const RimPoint& r : tiltedRim(view, 1)) {
        for (double t = 0; t <= 1.0; t += 0.01) {
            const double x = r.cx + t * (r.insideX(4) - r.cx);
            const double y = r.cy + t * (r.insideY(4) - r.cy);
            if (onFrame(view, x, y)) {
                ASSERT_EQ(pixel(frame, x, y), 0u) << x << ", " << y;
            }
        }
    }
    // Stars shine where the untilted circle was but the tilted globe is not.
    const Projector p(view);
    int starsInsideUntiltedCircle = 0;
    for (int y = 0; y < view.height; ++y)
        for (int x = 0; x < view.width; ++x)
            starsInsideUntiltedCircle +=
                frame.pixelAt(x, y) != 0 && std::hypot(x - p.centerX, y - p.centerY) < p.globeRadius - 4;
    EXPECT_GT(starsInsideUntiltedCircle, 0);
}

TEST(MapEdges, NightCoversTheWholeTiltedGlobeWhenTheSunIsBehindIt) {
    const Dataset world = test::loadItems({land("Klein", {test::box(0, 0, 1, 1)})});
    MapStyle style;
    style.dayNight = true;
    style.dnTwilight = 0;
    style.dnDarkness = 1;
    style.dnColour = Rgba{1, 0, 0, 1};
    style.dnMonth = 3;
    style.dnDay = 20;
    style.dnHour = 12;  // the sun stands near 0 E; the view looks at 180
    View view = tiltedGlobe();
    view.lon = 180;
    view.lat = 0;
    const Image frame = render(world, view, style);
    for (const RimPoint& r : tiltedRim(view, 3)) {
        SCOPED_TRACE(testing::Message() << "rim at " << r.x << ", " << r.y);
        const double ix = r.insideX(2.5), iy = r.insideY(2.5), ox = r.outsideX(2.5), oy = r.outsideY(2.5);
        if (!onFrame(view, ix, iy) || !onFrame(view, ox, oy)) continue;
        EXPECT_EQ(pixel(frame, ix, iy), 0xFFFF0000u);
        EXPECT_EQ(pixel(frame, ox, oy), 0u);
    }
}

TEST(MapEdges, MeshIsOnTheFrameWhereTheFilledLandIs) {
    // One degree is two pixels at 720 x 360; each country sits at its own longitude.
    const struct {
        const char* name;
        double lon;
    } countries[] = {{"West", -100}, {"Nahe Ost", 170}, {"Ost", 100}, {"Mitte", 0}, {"Jenseits", -170}};
    for (const double centre : {-180.0, -135.0, -90.0, 0.0, 90.0, 135.0, 180.0}) {
        for (const auto& c : countries) {
            SCOPED_TRACE(std::string(c.name) + " seen from " + std::to_string(centre));
            const Dataset set = test::loadItems({land(c.name, {denseBox(c.lon - 4, -4, c.lon + 4, 4)}, c.lon, 0)});
            View view = test::frameView(720, 360);
            view.lon = centre;
            MapStyle style;
            style.meshDensity = 2;
            const Image filled = render(set, view, style);
            style.landStyle = 4;
            const Image mesh = render(set, view, style);
            // The country's copy nearest the centre: its label point on the frame.
            const double x = 360 + 2 * Projector::unwrapLon(c.lon - centre, 0);
            if (x < 10 || x > 710) continue;  // half cut off at the frame's edge
            EXPECT_EQ(filled.pixelAt(static_cast<int>(x), 180), toBl(style.landColour));
            int lit = 0;
            for (int y = 170; y < 190; ++y)
                for (int dx = -8; dx <= 8; ++dx) lit += mesh.pixelAt(static_cast<int>(x) + dx, y) != toBl(style.waterColour);
            EXPECT_GT(lit, 60);
        }
    }
}

TEST(MapEdges, OutlineAndShadowSkipTheClosingEdgeAtTheSouthPole) {
    // Stored like the data's Antarctica: the coast from west to east, closed along -90 degrees.
    OtdRing polar;
    polar.flags = 0;
    polar.points.push_back({-180, -90});
    for (double lon = -180; lon <= 180; lon += 10) polar.points.push_back({lon, -70});
    polar.points.push_back({180, -90});
    const Dataset world = test::loadItems({land("Sued", {polar}), land("Insel", {test::box(-20, -40, 20, -20)})});
    View view = test::frameView(360, 180);
    view.lat = -60;  // pixel (lon + 180, 90 - (lat + 60)): -90 lies on row 120, -70 on row 100
    MapStyle style;
    style.landOutline = true;
    style.landOutlineWidth = 18;  // 3 pixels
    style.landOutlineColour = Rgba{1, 0, 0, 1};
    style.landShadow = true;
    style.shadowOffsetY = 24;  // 4 pixels down
    style.shadowSize = 12;     // blur radius 2
    const Image frame = render(world, view, style);
    const uint32_t water = toBl(style.waterColour);
    for (int x : {10, 100, 180, 250, 350}) {
        SCOPED_TRACE(x);
        EXPECT_EQ(frame.pixelAt(x, 98), 0xFFFF0000u);  // two pixels north of the real coast
        for (int y = 121; y < 130; ++y) EXPECT_EQ(frame.pixelAt(x, y), water) << y;
    }
    // The island's real south coast (-40, row 70) is outlined and shadowed below.
    EXPECT_EQ(frame.pixelAt(180, 71), 0xFFFF0000u);
    EXPECT_NE(frame.pixelAt(180, 74), water);
}

TEST(MapEdges, GlobeOutlineAndShadowStopAtTheRim) {
    // Half of the box lies behind the east rim and is pinned to it.
    const Dataset world = test::loadItems({land("Rand", {denseBox(60, -30, 120, 30)})});
    View view = test::frameView(300, 300);
    view.projection = kProjectionGlobe;  // radius 135 around (150, 150)
    MapStyle style;
    style.fillWater = false;
    style.landOutline = true;
    style.landOutlineWidth = 36;  // 10 pixels wide before the inner half is cut
    style.landOutlineColour = Rgba{1, 0, 0, 1};
    Image frame = render(world, view, style);
    for (int dy : {-30, 0, 30}) {
        SCOPED_TRACE(dy);
        const double rim = 150 + std::sqrt(135.0 * 135.0 - dy * dy);
        EXPECT_EQ(pixel(frame, rim + 2, 150 + dy), 0u);
        EXPECT_EQ(alphaOf(pixel(frame, rim - 3, 150 + dy)), 255u);
    }
    // The real coast at 60 E is outlined: its projected x is 150 + 135 sin 60.
    const double west = 150 + 135 * std::sin(std::numbers::pi / 3);
    EXPECT_EQ(frame.pixelAt(static_cast<int>(west) - 3, 150), 0xFFFF0000u);

    style.landOutline = false;
    style.landShadow = true;
    style.shadowOffsetX = 60;  // 17 pixels to the east
    style.shadowOpacity = 1;
    frame = render(world, view, style);
    for (int dx : {2, 8, 16, 24}) EXPECT_EQ(frame.pixelAt(150 + 135 + dx, 150), 0u) << dx;
}

TEST(MapEdges, AnaglyphOverTransparencyKeepsEveryPixelPremultiplied) {
    const Dataset world = test::worldFixture();
    View view = test::frameView(320, 180);
    view.projection = kProjectionGlobe;
    view.lon = -60;
    MapStyle style;
    style.fillWater = false;
    style.landColour = Rgba{1, 1, 1, 1};
    for (int mode = 1; mode <= 4; ++mode) {
        SCOPED_TRACE(mode);
        style.anaglyph = mode;
        const Image frame = render(world, view, style);
        int invalid = 0;
        int edge = 0;
        for (int y = 0; y < frame.height(); ++y) {
            for (int x = 0; x < frame.width(); ++x) {
                const uint32_t p = frame.pixelAt(x, y);
                const uint32_t a = alphaOf(p);
                invalid += test::redOf(p) > a || test::greenOf(p) > a || test::blueOf(p) > a;
                edge += a > 0 && a < 255;
            }
        }
        EXPECT_EQ(invalid, 0);
        EXPECT_GT(edge, 0);  // the globe's rim is there to be shifted across
    }
}

}  // namespace
}  // namespace ot

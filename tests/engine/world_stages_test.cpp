// Probes of single stages inside a whole world frame: a known pixel before and after the stage,
// and which of two layers lies on top.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "gfx_test_support.hpp"
#include "ot/day_night.hpp"
#include "ot/image.hpp"
#include "ot/projector.hpp"
#include "ot/render.hpp"
#include "ot/rgba.hpp"
#include "ot/style.hpp"
#include "ot/view.hpp"
#include "world_fixture.hpp"

namespace ot {
namespace {

using test::blueOf;
using test::greenOf;
using test::redOf;

constexpr Rgba kRed{1, 0, 0, 1};
constexpr Rgba kBlue{0, 0, 1, 1};

// One pixel per degree: pixel (lon + 180, 90 - lat).
View flatView() { return test::frameView(360, 180); }

Dataset oneBox(double lon0, double lat0, double lon1, double lat1) {
    return test::loadItems({test::country("Land", "Land", "", "", "", "", {test::box(lon0, lat0, lon1, lat1)})});
}

Image render(const Dataset& land, const View& view, const MapStyle& style, const MapLayers& layers = {}) {
    Image image(view.width, view.height);
    std::string err;
    EXPECT_TRUE(renderMap(image, land, view, style, nullptr, &err, layers)) << err;
    return image;
}

bool darker(uint32_t p, uint32_t than) {
    return redOf(p) < redOf(than) && greenOf(p) < greenOf(than) && blueOf(p) < blueOf(than);
}

int differingPixels(const Image& a, const Image& b, int y0, int y1) {
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = 0; x < a.width(); ++x) n += a.pixelAt(x, y) != b.pixelAt(x, y);
    return n;
}

TEST(WorldStages, LandShadowFallsOnTheSeaUnderTheLand) {
    const Dataset world = oneBox(-40, -20, 40, 20);  // rows 70 .. 110
    MapStyle style;
    style.shadowOffsetY = 36;  // 6 pixels down
    style.shadowSize = 12;     // blur radius 2
    style.shadowOpacity = 1;
    const uint32_t water = toBl(style.waterColour);
    const uint32_t land = toBl(style.landColour);
    EXPECT_EQ(render(world, flatView(), style).pixelAt(180, 113), water);
    style.landShadow = true;
    const Image f = render(world, flatView(), style);
    EXPECT_TRUE(darker(f.pixelAt(180, 113), water));  // three pixels below the south coast
    EXPECT_EQ(f.pixelAt(180, 108), land);              // the land lies over its shadow
    EXPECT_EQ(f.pixelAt(180, 65), water);              // nothing above the north coast
    EXPECT_EQ(f.pixelAt(180, 125), water);             // nor beyond the offset and blur
}

TEST(WorldStages, BordersAndTheirGlowLieOverTheLand) {
    const Dataset world = oneBox(-40, -20, 40, 20);
    // Along row 89.5; no step is longer than half a turn, or it would wrap round the other way.
    OtdRing line{{{-100, 0.5}, {0, 0.5}, {100, 0.5}}, kRingOpen, 0};
    const Dataset borders = test::loadItems({test::country("Grenze", "", "", "", "", "", {line})});
    MapLayers layers;
    layers.borders = &borders;
    MapStyle style;
    style.drawBorders = true;
    style.borderColour = kRed;
    style.borderWidth = 12;  // 2 pixels
    style.borderGlowSize = 30;
    style.borderGlowGain = 1;
    const uint32_t water = toBl(style.waterColour);
    const uint32_t land = toBl(style.landColour);
    Image f = render(world, flatView(), style, layers);
    EXPECT_EQ(f.pixelAt(10, 89), water);  // the border begins at -100
    EXPECT_EQ(f.pixelAt(100, 89), 0xFFFF0000u);  // over the sea
    EXPECT_EQ(f.pixelAt(180, 89), 0xFFFF0000u);  // over the land
    EXPECT_EQ(f.pixelAt(100, 86), water);
    EXPECT_EQ(f.pixelAt(180, 86), land);

    style.borderGlow = true;
    f = render(world, flatView(), style, layers);
    EXPECT_EQ(f.pixelAt(100, 89), 0xFFFF0000u);
    // The glow adds red beside the line, on the sea and on the land.
    EXPECT_GT(redOf(f.pixelAt(100, 86)), redOf(water));
    EXPECT_EQ(greenOf(f.pixelAt(100, 86)), greenOf(water));
    EXPECT_GT(redOf(f.pixelAt(180, 86)), redOf(land));
    EXPECT_EQ(greenOf(f.pixelAt(180, 86)), greenOf(land));
    EXPECT_EQ(f.pixelAt(100, 40), water);  // far from the line nothing changes

    style.drawBorders = false;
    EXPECT_EQ(render(world, flatView(), style, layers).pixelAt(100, 89), water);
}

TEST(WorldStages, TiltShiftBlursAwayFromTheFocusRowOnly) {
    const Dataset world = test::worldFixture();
    View view = test::frameView(360, 180);
    view.scale = 2;
    view.tiltX = 0.6;
    MapStyle style;
    style.gridMode = 2;  // sharp lines everywhere to show the blur
    style.graticuleColour = Rgba{1, 1, 1, 1};
    const Image sharp = render(world, view, style);
    style.depthBlur = true;
    style.depthBlurAmount = 1;
    const Image blurred = render(world, view, style);
    // Focus row 90: the band of 0.18 of the height to either side stays as it was.
    EXPECT_EQ(differingPixels(sharp, blurred, 62, 118), 0);
    EXPECT_GT(differingPixels(sharp, blurred, 0, 20), 1000);
    EXPECT_GT(differingPixels(sharp, blurred, 160, 180), 1000);
    // With the focus at the top, the top stays and the middle blurs.
    style.focusPlane = -1;
    const Image topFocus = render(world, view, style);
    EXPECT_EQ(differingPixels(sharp, topFocus, 0, 2), 0);
    EXPECT_GT(differingPixels(sharp, topFocus, 80, 100), 500);
}

TEST(WorldStages, VignetteValuesAndShape) {
    const Dataset world = oneBox(-100, -60, -99, -59);
    View view = flatView();  // the gradient's radius is the half diagonal, 201.25 pixels
    MapStyle style;
    style.vignette = true;
    style.vignetteAmount = 1;
    style.vignetteColour = Rgba{0, 0, 0, 1};
    style.vignetteWidth = 0.55;
    style.vignetteSoftness = 0.6;  // inner stop 0.55 + 0.4 × 0.45 × 0.8 = 0.694, middle stop 0.847
    const uint32_t water = toBl(style.waterColour);
    const Image f = render(world, view, style);
    EXPECT_EQ(f.pixelAt(180, 90), water);
    EXPECT_EQ(f.pixelAt(180 + 130, 90), water);  // 0.65 of the radius: inside the clear part
    // At the middle stop the colour covers 0.3 of the water.
    const uint32_t middle = f.pixelAt(180 + 170, 90);
    EXPECT_NEAR(redOf(middle), 0.7 * redOf(water), 2.0);
    EXPECT_NEAR(blueOf(middle), 0.7 * blueOf(water), 2.0);
    EXPECT_LE(redOf(f.pixelAt(0, 0)), 3u);  // the corner is nearly all vignette
    EXPECT_LE(blueOf(f.pixelAt(359, 179)), 3u);

    // Stretched along the angle: along the long axis it stays clear, across it darkens.
    style.vignetteShape = 1;
    style.vignetteLength = 2.5;
    style.vignetteAngle = 0;
    EXPECT_EQ(render(world, view, style).pixelAt(180 + 150, 90), water);
    style.vignetteAngle = 90;
    const Image across = render(world, view, style);
    EXPECT_LE(redOf(across.pixelAt(180 + 150, 90)), 3u);
    EXPECT_EQ(across.pixelAt(180, 90 - 85), water);
}

TEST(WorldStages, SunSitsOnItsPosition) {
    const Dataset world = oneBox(-100, -60, -99, -59);
    View view = test::frameView(400, 400);
    view.projection = kProjectionGlobe;
    view.lon = 20;
    view.lat = 30;
    MapStyle style;
    style.sunShow = true;
    style.sunSize = 108;  // radius 20 pixels
    const Projector p(view);
    double x = 0, y = 0;
    // Without day and night: on the equator below the centre.
    ASSERT_TRUE(p.project(20, 0, &x, &y));
    Image f = render(world, view, style);
    EXPECT_EQ(f.pixelAt(static_cast<int>(x), static_cast<int>(y)), toBl(style.sunColour));
    EXPECT_EQ(f.pixelAt(static_cast<int>(x), static_cast<int>(2 * p.centerY - y)), toBl(style.waterColour));

    // With day and night: at the sub-solar point, over the darkened side.
    style.dayNight = true;
    style.dnMonth = 12;
    style.dnDay = 21;
    style.dnHour = 11;
    const Point sun = subsolarPoint(style.dnYear, style.dnMonth, style.dnDay, style.dnHour);
    ASSERT_TRUE(p.project(sun.lon, sun.lat, &x, &y));
    f = render(world, view, style);
    EXPECT_EQ(f.pixelAt(static_cast<int>(x), static_cast<int>(y)), toBl(style.sunColour));
    style.sunShow = false;
    EXPECT_EQ(render(world, view, style).pixelAt(static_cast<int>(x), static_cast<int>(y)),
              toBl(style.waterColour));
}

TEST(WorldStages, GraticuleUnderOrOverTheLandAndTheScreenGridOnTop) {
    const Dataset world = oneBox(-60, -30, 60, 30);
    MapStyle style;
    style.graticuleColour = kRed;
    style.graticuleWidth = 12;  // 2 pixels: the meridian at 0 covers columns 179 and 180
    const uint32_t land = toBl(style.landColour);
    const struct {
        const char* what;
        int gridMode;
        bool above;
        uint32_t onLand;
    } cases[] = {
        {"graticule under the land", 1, false, land},
        {"graticule over the land", 1, true, 0xFFFF0000u},
        {"screen grid always on top", 2, false, 0xFFFF0000u},
        {"screen grid with the flag", 2, true, 0xFFFF0000u},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        style.gridMode = c.gridMode;
        style.gridAboveLand = c.above;
        const Image f = render(world, flatView(), style);
        EXPECT_EQ(f.pixelAt(180, 90), c.onLand);
        EXPECT_EQ(f.pixelAt(180, 20), 0xFFFF0000u);  // over the sea the grid shows either way
        EXPECT_EQ(f.pixelAt(170, 80), land);
    }
}

TEST(WorldStages, LandGradientRunsFromTopToBottomOfTheFrame) {
    const Dataset world = oneBox(-60, -80, 60, 80);  // rows 10 .. 170
    MapStyle style;
    style.landColour = kRed;
    style.landColour2 = kBlue;
    EXPECT_EQ(render(world, flatView(), style).pixelAt(180, 90), 0xFFFF0000u);
    style.landGradient = true;
    const Image f = render(world, flatView(), style);
    // The gradient spans the frame, not the land: row y is (y + 0.5) / 180 of the way.
    for (const int y : {11, 60, 89, 130, 168}) {
        SCOPED_TRACE(y);
        const uint32_t p = f.pixelAt(180, y);
        EXPECT_NEAR(redOf(p), 255 * (1 - (y + 0.5) / 180), 2.0);
        EXPECT_EQ(greenOf(p), 0u);
        EXPECT_NEAR(blueOf(p), 255 * (y + 0.5) / 180, 2.0);
    }
    EXPECT_EQ(f.pixelAt(300, 90), toBl(style.waterColour));  // the sea keeps its colour
}

TEST(WorldStages, DotsOnTheLandGridInsteadOfAFill) {
    const Dataset world = oneBox(-60, -30, 60, 30);  // columns 120 .. 240, rows 60 .. 120
    MapStyle style;
    style.landStyle = 2;
    style.dotSpacing = 60;  // 10 pixels: centres at 5, 15, 25, ...
    style.dotSize = 24;     // 4 pixels across
    const uint32_t water = toBl(style.waterColour);
    const uint32_t land = toBl(style.landColour);
    const Image f = render(world, flatView(), style);
    EXPECT_EQ(f.pixelAt(184, 94), land);   // a dot's centre on the land
    EXPECT_EQ(f.pixelAt(190, 100), water);  // between dots the land is not filled
    EXPECT_EQ(f.pixelAt(294, 94), water);  // no dot on the sea
}

TEST(WorldStages, MeshRunsFromTheLabelPointWithoutAFill) {
    OtdItem item = test::country("Netz", "Netz", "", "", "", "", {test::box(-60, -30, 60, 30)});
    item.labelLon = 0;
    item.labelLat = 0;
    const Dataset world = test::loadItems({item});
    MapStyle style;
    style.landStyle = 4;
    style.landColour = kRed;
    style.meshDensity = 100;  // only the first vertex, (-60, -30): one spoke, no links
    const uint32_t water = toBl(style.waterColour);
    const Image f = render(world, flatView(), style);
    // The spoke from (180, 90) to (120, 120) crosses column 150 at row 105.
    uint32_t reddest = 0;
    for (int y = 102; y <= 107; ++y) reddest = std::max(reddest, redOf(f.pixelAt(150, y)));
    EXPECT_GT(reddest, redOf(water) + 10);
    EXPECT_EQ(f.pixelAt(200, 80), water);  // inside the country, away from the spoke
    EXPECT_EQ(f.pixelAt(150, 80), water);
}

}  // namespace
}  // namespace ot

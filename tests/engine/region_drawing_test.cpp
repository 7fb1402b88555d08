/*
 * Tests drawRegionalMap on the fixture's packages in a view of the anchor box. It probes pixels
 * picked from the box-to-frame mapping, at 10000 pixels per degree with the north-west corner at
 * (0, 0). It checks the count of drawn items for each layer in the classic and studio looks.
 * Further cases cover road buckets and casings, footway blending, land and land-use fills, the
 * tile-map background, empty and off-frame maps, and keeping the caller's Context state. Each case
 * loads its own package through a temporary folder and draws into a fresh transparent image.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "gfx_test_support.hpp"
#include "ot/context.hpp"
#include "ot/image.hpp"
#include "ot/projector.hpp"
#include "ot/regional_map.hpp"
#include "region_fixture.hpp"

namespace {

using ot::RegionalMap;
using ot::RegionalStyle;
using ot::Rgba;
using ot::test::PackageFiles;

// Writes the files into a fresh folder and loads them as a package or, with tileMap, as a tile
// map. A failed load is reported by the EXPECT but the empty map is still returned.
ot::RegionalMap loadPackage(const PackageFiles& files, bool tileMap = false) {
  ot::test::TempFolder folder;
  files.writeTo(folder);
  RegionalMap map;
  std::string err;
  EXPECT_TRUE(map.load(folder.path(), &err, tileMap)) << err;
  return map;
}

// An equirectangular view of the default box: 0.05 x 0.03 degrees fill 500 x 300 pixels, or
// `pixelsPerDegree` at the box centre.
ot::View boxView(double pixelsPerDegree = 10000.0, int w = 500, int h = 300) {
  ot::View view = ot::test::frameView(w, h);
  view.lon = (ot::test::kWest + ot::test::kEast) / 2;
  view.lat = (ot::test::kSouth + ot::test::kNorth) / 2;
  // For the defaults, 10000 × 360 / 500 gives a scale of 7200.
  view.scale = pixelsPerDegree * 360.0 / w;
  return view;
}

// Every colour opaque, so that probed pixels carry the colour itself.
RegionalStyle opaqueStyle(bool studio) {
  // Every style colour here is opaque, so a pixel painted by a feature carries that feature's
  // colour.
  RegionalStyle style;
  style.studio = studio;
  style.roadColour = {0.4, 0.5, 0.6, 1};
  style.waterColour = {0.1, 0.2, 0.8, 1};
  style.parkColour = {0.1, 0.7, 0.2, 1};
  style.buildingColour = {0.7, 0.3, 0.3, 1};
  style.casingColour = {0, 0, 0, 1};
  style.landColour = {0.9, 0.9, 0.8, 1};
  style.urbanColour = {0.6, 0.6, 0.6, 1};
  style.agriculturalColour = {0.8, 0.7, 0.3, 1};
  return style;
}


// drawn starts at -1, so a call that never writes the count fails every count check.
int draw(ot::Image& image, const RegionalMap& map, const ot::View& view, const RegionalStyle& style) {
  ot::Context ctx(image);
  const ot::Projector projector(view);
  int drawn = -1;
  ot::drawRegionalMap(ctx, map, projector, view, style, &drawn);
  return drawn;
}

TEST(RegionDrawing, ClassicLookFillsAndStrokesEachLayer) {
  const RegionalMap map = loadPackage(ot::test::soundPackage());
  RegionalStyle style = opaqueStyle(false);
  style.roadWidth = 30;  // sw = 8.3 px at 300 lines
  ot::Image image(500, 300);
  EXPECT_EQ(draw(image, map, boxView(), style), 5);  // park, water, building, two roads
  struct Probe {
    const char* what;
    int x, y;
    // A reference into style, which outlives the probe table.
    const Rgba& colour;
  };
  // Pixel (x, y) reads as lon 10.0 + x / 10000 and lat 53.53 - y / 10000. For example, (100, 275)
  // is 10.01 E, 53.5025 N, inside the water box 10.0–10.02 × 53.5–53.505. The other probes sit the
  // same way on the park, the building, and the two road lines.
  const Probe probes[] = {
      {"water", 100, 275, style.waterColour},   {"park", 350, 275, style.parkColour},
      {"building", 205, 195, style.buildingColour}, {"primary road", 250, 150, style.roadColour},
      {"footway", 150, 75, style.roadColour},
  };
  for (const Probe& p : probes) {
    SCOPED_TRACE(p.what);
    EXPECT_TRUE(ot::test::pixelNear(image.pixelAt(p.x, p.y), ot::test::opaquePixel(p.colour)));
  }
  // 10.045 E, 53.528 N holds no feature, so the pixel keeps the image's initial 0.
  EXPECT_EQ(image.pixelAt(450, 20), 0u);
}

TEST(RegionDrawing, StudioRoadsLieInBucketsWithCasingsUnderCores) {
  PackageFiles p = ot::test::soundPackage();
  // A residential street first in the file, crossed by a motorway; an unnamed footway faded out.
  p["roads.otd"] = ot::test::bytesOf({
      ot::test::lineItem("Querweg", "residential", {{10.025, 53.501}, {10.025, 53.529}}),
      ot::test::lineItem("A 7", "motorway", {{10.001, 53.515}, {10.049, 53.515}}),
      ot::test::lineItem("", "footway", {{10.001, 53.502}, {10.049, 53.502}}),
  });
  RegionalStyle style = opaqueStyle(true);
  style.drawParks = style.drawWater = style.drawBuildings = false;
  // The residential street runs down x = 250, the motorway along y = 150, and the footway along y
  // = 280.
  style.roadWidth = 12;  // width factor 10
  const RegionalMap map = loadPackage(p);
  ot::Image image(500, 300);
  EXPECT_EQ(draw(image, map, boxView(), style), 2);
  // The test expects the motorway core 0.1 above the road colour in each channel and the street
  // core 0.03 below it.
  const Rgba motorwayCore{0.5, 0.6, 0.7, 1};
  const Rgba streetCore{0.37, 0.47, 0.57, 1};
  EXPECT_TRUE(ot::test::pixelNear(image.pixelAt(250, 150), ot::test::opaquePixel(motorwayCore)));  // the crossing: the higher bucket on top
  // Nine pixels below the crossing is still motorway core, so the core is at least that wide
  // there.
  EXPECT_TRUE(ot::test::pixelNear(image.pixelAt(250, 150 + 9), ot::test::opaquePixel(motorwayCore)));
  // At y = 60 only the residential street is present, north of the motorway.
  EXPECT_TRUE(ot::test::pixelNear(image.pixelAt(250, 60), ot::test::opaquePixel(streetCore)));
  EXPECT_EQ(image.pixelAt(100, 280), 0u);  // no footway at this zoom
}

TEST(RegionDrawing, StudioFootwayCoreIsThreeQuartersOverItsCasing) {
  PackageFiles p = ot::test::soundPackage();
  p["roads.otd"] = ot::test::bytesOf({ot::test::lineItem("Uferweg", "footway", {{10.001, 53.515}, {10.049, 53.515}})});
  RegionalStyle style = opaqueStyle(true);
  style.drawParks = style.drawWater = style.drawBuildings = false;
  style.roadWidth = 12;
  const RegionalMap map = loadPackage(p);
  ot::Image image(500, 300);
  // At 30000 pixels per degree the view stays centred, so the line at 53.515 N still falls on row
  // 150.
  EXPECT_EQ(draw(image, map, boxView(30000.0), style), 1);  // g = 1.6: fully faded in
  // Core rgb - 0.12 at alpha 0.75 over a black casing.
  const Rgba blended{0.75 * 0.28, 0.75 * 0.38, 0.75 * 0.48, 1};
  // One row above the line's centre row lies inside the core.
  EXPECT_TRUE(ot::test::pixelNear(image.pixelAt(250, 149), ot::test::opaquePixel(blended)));
}

TEST(RegionDrawing, LandPolygonsLieOnTheWaterColouredExtent) {
  PackageFiles p = ot::test::soundPackage();
  p["land.otd"] = ot::test::bytesOf({ot::test::areaItem("Insel", "land", 10.0, 53.515, 10.05, 53.53)});
  // Land covers the northern half, rows 0 to 150. Residential, forest and farmland sit in the top
  // 50 rows at x 0–100, 200–300 and 400–500.
  p["landuse.otd"] = ot::test::bytesOf({
      ot::test::areaItem("", "residential", 10.0, 53.525, 10.01, 53.53),
      ot::test::areaItem("", "farmland", 10.04, 53.525, 10.05, 53.53),
      ot::test::areaItem("", "forest", 10.02, 53.525, 10.03, 53.53),
  });
  for (const bool studio : {false, true}) {
    SCOPED_TRACE(studio ? "studio" : "classic");
    RegionalStyle style = opaqueStyle(studio);
    style.drawRoads = style.drawParks = style.drawBuildings = false;
    const RegionalMap map = loadPackage(p);
    ot::Image image(500, 300);
    // Land, then in the studio look two land-use areas, and the water area.
    EXPECT_EQ(draw(image, map, boxView(), style), studio ? 4 : 2);
    EXPECT_TRUE(ot::test::pixelNear(image.pixelAt(250, 200), ot::test::opaquePixel(style.waterColour)));  // the extent
    EXPECT_TRUE(ot::test::pixelNear(image.pixelAt(250, 100), ot::test::opaquePixel(style.landColour)));
    EXPECT_TRUE(ot::test::pixelNear(image.pixelAt(250, 25), ot::test::opaquePixel(style.landColour)));  // forest is no land-use colour
    // Only the studio look fills land use. Forest is not a land-use colour in either look, so its
    // probe at (250, 25) shows land.
    EXPECT_TRUE(ot::test::pixelNear(image.pixelAt(50, 25), ot::test::opaquePixel(studio ? style.urbanColour : style.landColour)));
    EXPECT_TRUE(ot::test::pixelNear(image.pixelAt(450, 25), ot::test::opaquePixel(studio ? style.agriculturalColour : style.landColour)));
  }
}

TEST(RegionDrawing, BackgroundOnlyWithLandOrAsStudioTileMap) {
  RegionalStyle style = opaqueStyle(true);
  style.drawRoads = style.drawParks = style.drawWater = style.drawBuildings = false;
  style.tileBackground = true;
  struct Case {
    const char* what;
    bool tileMap;
    bool studio;
    int drawn;
  };
  // Only a tile map in the studio look paints the land-coloured background, as one drawn item. The
  // classic tile map and a plain package leave the pixel at 0.
  const Case cases[] = {{"tile map", true, true, 1}, {"tile map, classic look", true, false, 0}, {"package", false, true, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The one style is reused; each case sets studio again before drawing.
    style.studio = c.studio;
    const RegionalMap map = loadPackage(ot::test::soundPackage(), c.tileMap);
    ot::Image image(500, 300);
    EXPECT_EQ(draw(image, map, boxView(), style), c.drawn);
    EXPECT_EQ(image.pixelAt(250, 100), c.drawn ? ot::test::opaquePixel(style.landColour) : 0u);
  }
}

TEST(RegionDrawing, NothingLoadedOrOffTheFrameDrawsNothing) {
  const RegionalMap loaded = loadPackage(ot::test::soundPackage());
  const RegionalMap empty;
  ot::View away = boxView();
  // The box is only 0.05 degrees wide, so 0.2 degrees east puts all of it outside the frame.
  away.lon += 0.2;
  struct Case {
    const char* what;
    const RegionalMap& map;
    ot::View view;
  };
  // A default RegionalMap has never loaded. Both cases must give a count of 0 and cover no pixel,
  // in both looks.
  const Case cases[] = {{"not loaded", empty, boxView()}, {"off the frame", loaded, away}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const bool studio : {false, true}) {
      ot::Image image(500, 300);
      EXPECT_EQ(draw(image, c.map, c.view, opaqueStyle(studio)), 0);
      EXPECT_EQ(ot::test::coveredPixels(image), 0);
    }
  }
}

TEST(RegionDrawing, CallersContextStateIsKept) {
  const RegionalMap map = loadPackage(ot::test::soundPackage());
  // Zoomed in and tilted, so buildings are extruded as well. The drawn > 0 check rules out an
  // empty draw that would keep the state trivially.
  ot::View tilted = boxView(60000.0);
  tilted.tiltX = 0.6;
  for (const bool studio : {false, true}) {
    SCOPED_TRACE(studio ? "studio" : "classic");
    ot::Image image(500, 300);
    ot::Context ctx(image);
    ctx.setGlobalAlpha(0.5);
    ctx.setCompOp(ot::CompOp::Plus);
    ctx.setFillRule(ot::FillRule::EvenOdd);
    ctx.setStrokeWidth(7.0);
    // Each state set here must read back unchanged after drawing, including the translation of the
    // transform.
    ctx.translate(3.0, 4.0);
    int drawn = 0;
    ot::drawRegionalMap(ctx, map, ot::Projector(tilted), tilted, opaqueStyle(studio), &drawn);
    EXPECT_GT(drawn, 0);
    EXPECT_EQ(ctx.globalAlpha(), 0.5);
    EXPECT_EQ(ctx.compOp(), ot::CompOp::Plus);
    EXPECT_EQ(ctx.fillRule(), ot::FillRule::EvenOdd);
    EXPECT_EQ(ctx.strokeWidth(), 7.0);
    EXPECT_EQ(ctx.transform().tx, 3.0);
    EXPECT_EQ(ctx.transform().ty, 4.0);
  }
}

}  // namespace

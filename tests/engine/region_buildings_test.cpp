/*
 * Tests how extruded buildings are drawn on the regional map. Each test puts square footprints
 * with a height into the buildings file of the sound package and loads it. It draws with only
 * buildings switched on through a tilted view. It then probes pixels at points projected by the
 * same Projector, at ground or at roof height. Expected colours come from the style's building
 * colour: roofs lifted by 0.055 a channel, walls scaled by a shade set by the wall's screen
 * direction. The cases cover shading against winding, hidden back walls, far-to-near order, ties
 * in record order, switched-off or transparent styles and the flat fallback.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>

#include "gfx_test_support.hpp"
#include "ot/context.hpp"
#include "ot/image.hpp"
#include "ot/projector.hpp"
#include "ot/regional_map.hpp"
#include "region_fixture.hpp"

namespace {

using ot::OtdItem;
using ot::RegionalMap;
using ot::RegionalStyle;
using ot::Rgba;

constexpr double kLon = 10.025;
constexpr double kLat = 53.515;
constexpr double kMetresLat = 1.0 / 111320.0;
// One metre east in degrees at kLat. A degree of longitude shrinks with the cosine of the
// latitude, so here it is about 0.595 × 111320 metres long.
const double kMetresLon = 1.0 / (111320.0 * std::cos(kLat * M_PI / 180.0));

// A square footprint `side` metres wide whose south-west corner lies `east`, `north` metres from the centre.
OtdItem building(double east, double north, double side, double height, bool clockwise = false) {
  // The footprint runs from (east, north) to (east + side, north + side) metres. For example,
  // building(-10, -10, 20, …) spans -10 to +10 metres both ways, centred on kLon, kLat.
  const double w = kLon + east * kMetresLon;
  const double s = kLat + north * kMetresLat;
  const double e = w + side * kMetresLon;
  const double n = s + side * kMetresLat;
  OtdItem item = ot::test::areaItem("", "building", w, s, e, n);
  // areaItem's box goes south-west, south-east, north-east, north-west. This order goes the other
  // way round over the same four corners.
  if (clockwise) item.rings[0].points = {{w, s}, {w, n}, {e, n}, {e, s}};
  // The height travels as text in the economy field. std::to_string writes six decimals, so a
  // height of 30 gives "ot-height-m:30.000000".
  item.economy = "ot-height-m:" + std::to_string(height);
  return item;
}

// Only buildings.otd is replaced, so the sound package's roads, water and park stay in the map;
// the styles below switch them off. A failed load is reported but still returns the (empty) map.
RegionalMap loadBuildings(const std::vector<OtdItem>& items) {
  ot::test::PackageFiles p = ot::test::soundPackage();
  p["buildings.otd"] = ot::test::bytesOf(items);
  ot::test::TempFolder folder;
  p.writeTo(folder);
  RegionalMap map;
  std::string err;
  EXPECT_TRUE(map.load(folder.path(), &err)) << err;
  return map;
}

// About 5.5 pixels per metre, tilted so that the southern walls face the viewer.
ot::View tiltedView() {
  ot::View view = ot::test::frameView(400, 400);
  view.lon = kLon;
  view.lat = kLat;
  // Scale is pixels per degree × 360 / frame width, as in boxView of the drawing tests, here
  // 600000 pixels per degree.
  view.scale = 600000.0 * 360.0 / 400.0;
  // A nonzero tilt lifts roofs above their footprints on screen; FlatViewDrawsFootprintsInstead
  // sets it back to 0.
  view.tiltX = 0.5;
  return view;
}

// Alpha is the one knob. 1 gives exact colours, 0.5 lets the white background through, and 0 must
// draw nothing at all.
RegionalStyle buildingsOnly(double alpha) {
  RegionalStyle style;
  style.studio = true;
  style.drawRoads = style.drawWater = style.drawParks = false;
  style.buildingColour = {0.6, 0.3, 0.2, alpha};
  style.casingColour = {0, 0, 0, 1};
  return style;
}


// ground and raised put a point given in metres from the centre on screen with the drawing's own
// Projector, so probes land where the engine paints.
ot::Vec2 ground(const ot::Projector& pr, double east, double north) {
  ot::Vec2 v;
  pr.project(kLon + east * kMetresLon, kLat + north * kMetresLat, &v.x, &v.y);
  return v;
}
ot::Vec2 raised(const ot::Projector& pr, double east, double north, double metres) {
  ot::Vec2 v;
  pr.projectElevated(kLon + east * kMetresLon, kLat + north * kMetresLat, metres, &v.x, &v.y, nullptr);
  return v;
}

// drawn starts at -1, so a call that never writes the count fails every count check.
int draw(ot::Image& image, const RegionalMap& map, const ot::View& view, const RegionalStyle& style) {
  ot::Context ctx(image);
  int drawn = -1;
  ot::drawRegionalMap(ctx, map, ot::Projector(view), view, style, &drawn);
  return drawn;
}

// The roof colour the tests expect. With buildingsOnly it is {0.655, 0.355, 0.255}.
Rgba roofColour(const Rgba& c) { return {c.r + 0.055, c.g + 0.055, c.b + 0.055, 1}; }

TEST(RegionBuildings, FrontWallIsShadedByItsDirectionWhateverTheWinding) {
  const ot::View view = tiltedView();
  const ot::Projector pr(view);
  const RegionalStyle style = buildingsOnly(1.0);
  for (const bool clockwise : {false, true}) {
    SCOPED_TRACE(clockwise ? "clockwise" : "counter-clockwise");
    const RegionalMap map = loadBuildings({building(-10, -10, 20, 30, clockwise)});
    ot::Image image(400, 400);
    EXPECT_EQ(draw(image, map, view, style), 1);
    // The middle of the south wall: the ground point and the same point 30 metres up.
    const ot::Vec2 base = ground(pr, 0, -10);
    const ot::Vec2 top = raised(pr, 0, -10, 30);
    ASSERT_GT(base.y - top.y, 20.0);  // the south wall shows as a band under the roof
    // The south edge runs east on screen for a counter-clockwise ring, west for a clockwise one.
    const double shade = 0.58 + 0.15 * std::cos((clockwise ? M_PI : 0.0) + 0.7);
    // Counter-clockwise: cos(0.7) ≈ 0.765, so shade ≈ 0.695. Clockwise: cos(π + 0.7) ≈ -0.765, so
    // shade ≈ 0.465. The two windings must give these different shades.
    const Rgba wall{0.6 * shade, 0.3 * shade, 0.2 * shade, 1};
    // The pixel halfway between base and top lies on the south wall's band.
    EXPECT_TRUE(ot::test::pixelNear(image.pixelAt(static_cast<int>(base.x), static_cast<int>((base.y + top.y) / 2)), ot::test::opaquePixel(wall)));
    const ot::Vec2 middle = raised(pr, 0, 0, 30);
    // Roof centre: the footprint centre raised to the full 30 metres.
    EXPECT_TRUE(ot::test::pixelNear(image.pixelAt(static_cast<int>(middle.x), static_cast<int>(middle.y)), ot::test::opaquePixel(roofColour(style.buildingColour))));
  }
}

// At half alpha over white, each extra layer under the roof would pull the probed pixel further
// from white. A single half-alpha roof over white therefore shows that no back wall was painted
// there.
TEST(RegionBuildings, WallsFacingAwayAreNotDrawn) {
  const ot::View view = tiltedView();
  const ot::Projector pr(view);
  const RegionalStyle style = buildingsOnly(0.5);
  const RegionalMap map = loadBuildings({building(-10, -10, 20, 30)});
  ot::Image image = ot::test::filledImage(400, 400, 0xFFFFFFFFu);
  EXPECT_EQ(draw(image, map, view, style), 1);
  // Just inside the roof's north-west corner: over the north and west walls, west of the shadow.
  const ot::Vec2 corner = raised(pr, -10, 10, 30);
  const ot::Vec2 probe{corner.x + 6, corner.y + 6};
  ASSERT_LT(probe.y, ground(pr, -10, 10).y);
  // The shadow's west edge on the north side lies -10 + 30 × 0.42 = 2.6 metres east of the centre.
  const double shadowWest = ground(pr, -10 + 30 * 0.42, 10).x;  // the shadow falls 0.42 m east per metre of height
  ASSERT_LT(probe.x, shadowWest);
  const Rgba roof = roofColour(style.buildingColour);
  // Half the roof over half white. For red: 0.5 × 0.655 + 0.5 = 0.8275.
  const Rgba overWhite{0.5 * roof.r + 0.5, 0.5 * roof.g + 0.5, 0.5 * roof.b + 0.5, 1};
  EXPECT_TRUE(ot::test::pixelNear(image.pixelAt(static_cast<int>(probe.x), static_cast<int>(probe.y)), ot::test::opaquePixel(overWhite)));
}

// The near block spans -25 to -5 metres north and is 25 metres high. The far block spans -3 to 17
// metres north and is 8 metres high. Drawn in file order, the far wall would cover the near roof.
TEST(RegionBuildings, FarBuildingsAreDrawnFirst) {
  const ot::View view = tiltedView();
  const ot::Projector pr(view);
  const RegionalStyle style = buildingsOnly(1.0);
  // The tall near building comes first in the file; its roof rises over the low far one.
  const RegionalMap map = loadBuildings({building(-10, -25, 20, 25), building(-10, -3, 20, 8)});
  ot::Image image(400, 400);
  EXPECT_EQ(draw(image, map, view, style), 2);
  // A point of the far building's south wall that the near roof hides.
  const double farWallTop = raised(pr, 0, -3, 8).y;
  const double farWallBase = ground(pr, 0, -3).y;
  const ot::Vec2 probe{ground(pr, 0, -3).x, (farWallTop + farWallBase) / 2};
  ASSERT_GT(farWallBase - farWallTop, 8.0);
  // These two checks keep the probe at least 3 pixels inside the near roof's screen span, between
  // its north edge (-5 metres) and its south edge (-25 metres). Screen y grows southward.
  ASSERT_GT(probe.y, raised(pr, 0, -5, 25).y + 3);
  ASSERT_LT(probe.y, raised(pr, 0, -25, 25).y - 3);
  EXPECT_TRUE(ot::test::pixelNear(image.pixelAt(static_cast<int>(probe.x), static_cast<int>(probe.y)), ot::test::opaquePixel(roofColour(style.buildingColour))));
}

TEST(RegionBuildings, EqualDepthsKeepRecordOrder) {
  const ot::View view = tiltedView();
  const ot::Projector pr(view);
  const RegionalStyle style = buildingsOnly(1.0);
  // Two blocks on one footprint: whichever comes later covers the other where they overlap.
  const ot::Vec2 lowRoof = raised(pr, 0, 0, 10);
  // Counter-clockwise shade, as in the winding test: about 0.695.
  const double shade = 0.58 + 0.15 * std::cos(0.7);
  const Rgba tallWall{0.6 * shade, 0.3 * shade, 0.2 * shade, 1};
  struct Case {
    const char* what;
    bool lowFirst;
    Rgba expected;
  };
  // Low first: the tall block's south wall, drawn later, covers the low roof's centre. Tall first:
  // the low roof, drawn later, stays on top.
  const Case cases[] = {{"low first", true, tallWall}, {"tall first", false, roofColour(style.buildingColour)}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const OtdItem low = building(-10, -10, 20, 10);
    const OtdItem tall = building(-10, -10, 20, 40);
    const RegionalMap map = loadBuildings(c.lowFirst ? std::vector<OtdItem>{low, tall} : std::vector<OtdItem>{tall, low});
    ot::Image image(400, 400);
    EXPECT_EQ(draw(image, map, view, style), 2);
    EXPECT_TRUE(ot::test::pixelNear(image.pixelAt(static_cast<int>(lowRoof.x), static_cast<int>(lowRoof.y)), ot::test::opaquePixel(c.expected)));
  }
}

// Both styles must give a count of 0 and leave every pixel uncovered.
TEST(RegionBuildings, SwitchedOffOrTransparentBuildingsDrawNothing) {
  const ot::View view = tiltedView();
  const RegionalMap map = loadBuildings({building(-10, -10, 20, 30)});
  RegionalStyle off = buildingsOnly(1.0);
  off.drawBuildings = false;
  RegionalStyle clear = buildingsOnly(0.0);
  for (const RegionalStyle* style : {&off, &clear}) {
    ot::Image image(400, 400);
    EXPECT_EQ(draw(image, map, view, *style), 0);
    EXPECT_EQ(ot::test::coveredPixels(image), 0);
  }
}

// With tilt 0 the footprint is filled in the plain building colour, not the lifted roof colour.
TEST(RegionBuildings, FlatViewDrawsFootprintsInstead) {
  ot::View view = tiltedView();
  view.tiltX = 0.0;
  const ot::Projector pr(view);
  const RegionalStyle style = buildingsOnly(1.0);
  const RegionalMap map = loadBuildings({building(-10, -10, 20, 30)});
  ot::Image image(400, 400);
  EXPECT_EQ(draw(image, map, view, style), 1);
  const ot::Vec2 middle = ground(pr, 0, 0);
  EXPECT_TRUE(ot::test::pixelNear(image.pixelAt(static_cast<int>(middle.x), static_cast<int>(middle.y)), ot::test::opaquePixel(style.buildingColour)));
}

}  // namespace

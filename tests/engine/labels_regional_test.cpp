/*
 * Checks the regional map's labels end to end and the rules they rest on. End-to-end tests write a
 * package to a temporary folder through loadPackage, view it at a chosen ground scale or tile
 * zoom, and call drawRegionalLabels through drawRegion, which returns the image and the label
 * count. Place names are drawn red and road names blue, so the pixels tell which kind wrote them.
 * The rule tests call tileLabelFade, placeMinZoom, roadMinZoom and bestStretch directly with
 * hand-built records, views and lines.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <string>
#include <vector>

#include "draw/regional/regional_label_rules.hpp"
#include "labels_fixture.hpp"
#include "ot/context.hpp"
#include "ot/labels.hpp"
#include "ot/projector.hpp"
#include "ot/regional_label_style.hpp"
#include "ot/regional_map.hpp"
#include "region_fixture.hpp"
#include "world_fixture.hpp"

namespace ot::test {
namespace {

// Used to test how boxes, opacity and text scale handle a value that is not finite.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
// A record with NaN zooms has none of its own, so tileLabelFade goes by the class default alone.
constexpr float kNoZoom = std::numeric_limits<float>::quiet_NaN();
constexpr double kCentreLon = (kWest + kEast) / 2;
constexpr double kCentreLat = (kSouth + kNorth) / 2;

RegionalMap loadPackage(const PackageFiles& files, bool tileMap = false) {
  TempFolder folder;
  files.writeTo(folder);
  RegionalMap map;
  std::string err;
  // A failed load fails the test and prints the loader's message, but the map is still returned
  // and the test goes on.
  EXPECT_TRUE(map.load(folder.path(), &err, tileMap)) << err;
  return map;
}

OtdItem placeItem(const std::string& name, const std::string& kind, double lon, double lat, double population = 0,
                  float minZoom = kNoZoom, float maxZoom = kNoZoom) {
  OtdItem item;
  item.name = name;
  item.kind = kind;
  item.population = population;
  item.labelLon = static_cast<float>(lon);
  item.labelLat = static_cast<float>(lat);
  // A point item: its bounds shrink to the label point instead of coming from rings.
  item.boundsFromRings = false;
  item.minLon = item.maxLon = item.labelLon;
  item.minLat = item.maxLat = item.labelLat;
  item.minZoom = minZoom;
  item.maxZoom = maxZoom;
  return item;
}

// A package whose places and roads are the given ones.
PackageFiles package(const std::vector<OtdItem>& places, const std::vector<OtdItem>& roads) {
  // Only the places and roads files are replaced; every other file is the one soundPackage gives.
  PackageFiles files = soundPackage();
  files["places.otd"] = bytesOf(places);
  files["roads.otd"] = bytesOf(roads);
  return files;
}

// A flat 1920 x 1080 view on the package centre at ground scale g (pixels per metre).
View viewAtGroundScale(double g) {
  View view = frameView(1920, 1080);
  view.lon = kCentreLon;
  view.lat = kCentreLat;
  // At scale 1 the 1920 px frame spans 360 degrees, 1920/360 px per degree, and a degree of
  // longitude at the centre latitude is 111320 × cos(lat) metres; so g × 111320 × cos(lat) px per
  // degree, times 360 / 1920, is the scale giving g pixels per metre east and west.
  view.scale = g * 111320.0 * std::cos(kCentreLat * std::numbers::pi / 180.0) * 360.0 / 1920.0;
  return view;
}

// A flat view whose tile zoom level is z.
View viewAtZoom(double z) {
  View view = frameView(1920, 1080);
  view.lon = kCentreLon;
  view.lat = kCentreLat;
  // Zoom z shows the world 512 × 2^z px wide, 2^z × 512 / 360 px per degree, divided by the
  // 1920/360 of scale 1. At zoom 11 that is about 2913 px per degree, so 0.01 degree is about 29
  // px.
  view.scale = std::exp2(z) * 512.0 / 360.0 * 360.0 / 1920.0;
  return view;
}

// Place names red, road names blue, halo invisible: each pixel tells which kind drew it, and its
// alpha how strongly it was written.
RegionalLabelStyle colouredStyle() {
  RegionalLabelStyle style;
  style.placeTextColour = {1, 0, 0, 1};
  style.roadTextColour = {0, 0, 1, 1};
  style.haloColour = {0, 0, 0, 0};
  return style;
}

// Any red at all counts as place ink and any blue as road ink; the transparent halo adds neither.
bool isPlaceInk(uint32_t p) { return redOf(p) > 0; }
bool isRoadInk(uint32_t p) { return blueOf(p) > 0; }

// The strongest alpha anywhere in the image, to tell a name written at full strength from a faded
// one.
uint32_t maxAlpha(const Image& image) {
  uint32_t best = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) best = std::max(best, alphaOf(image.row(y)[x]));
  return best;
}

struct Drawn {
  Image image;
  int count = -1;
};

Drawn drawRegion(const RegionalMap& map, const View& view, const RegionalLabelStyle& style) {
  // count starts at -1, so a draw that never writes the counter fails each check on it.
  Drawn out{Image(view.width, view.height), -1};
  const FontFace face = labelFace();
  Context ctx(out.image);
  drawRegionalLabels(ctx, map, Projector(view), view, style, face, &out.count);
  ctx.end();
  return out;
}

OtdItem road(const std::string& name, const std::string& kind, std::vector<Point> points) {
  return lineItem(name, kind, std::move(points));
}

TEST(RegionalLabels, FadeGatesByGroundScale) {
  // The road lies 0.003 degrees south of the place, well apart from it at every scale tried.
  const RegionalMap map = loadPackage(package({placeItem("Altstadt", "suburb", kCentreLon, kCentreLat)},
                                              {road("Hafenstrasse", "primary", {{10.0, 53.512}, {10.05, 53.512}})}));
  struct Case {
    double g;
    int count;
    uint32_t placeAlpha;  // 0: no place label
    bool roadLabel;
  };
  // Places come in from 0.06 to 0.18 pixels per metre, road names from 0.28 to 0.6; a name is
  // written from halfway on, and then at full strength: half faded it could not be read.
  const Case cases[] = {{0.05, 0, 0, false},   {0.11, 0, 0, false},   {0.13, 1, 255, false}, {0.2, 1, 255, false},
                        {0.42, 1, 255, false}, {0.46, 2, 255, true}, {0.6, 2, 255, true}};
  RegionalLabelStyle style = colouredStyle();
  style.textScale = 3;  // thick strokes, so that some pixels are fully covered
  // Worked from the bands: places reach half at 0.12, so 0.11 shows nothing and 0.13 a full name;
  // roads reach half at 0.44, so 0.42 has only the place and 0.46 both.
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "g " << c.g);
    const Drawn d = drawRegion(map, viewAtGroundScale(c.g), style);
    EXPECT_EQ(d.count, c.count);
    const InkBox places = inkWhere(d.image, isPlaceInk);
    EXPECT_EQ(places.isEmpty(), c.placeAlpha == 0);
    if (c.placeAlpha > 0) {
      // Within 2 of 255 even where the scale lies inside the fade band: the name is not drawn
      // faded.
      EXPECT_NEAR(maxAlpha(d.image), c.placeAlpha, 2);
    }
    EXPECT_EQ(!inkWhere(d.image, isRoadInk).isEmpty(), c.roadLabel);
  }
}

TEST(RegionalLabels, PlacesGoByPopulationAndEachTextOnlyOnce) {
  // Two places share the text; a road carries it too. Only the most populous place shows it.
  const RegionalMap map = loadPackage(package(
      {placeItem("Altstadt", "suburb", 10.02, 53.518, 10), placeItem("Altstadt", "suburb", kCentreLon, kCentreLat, 900)},
      {road("Altstadt", "primary", {{10.0, 53.512}, {10.05, 53.512}})}));
  const View view = viewAtGroundScale(0.6);
  const Drawn d = drawRegion(map, view, colouredStyle());
  // Only the 900-person Altstadt is labelled, at (960, 540); the smaller place and the road, which
  // carry the same text, get none.
  EXPECT_EQ(d.count, 1);
  EXPECT_TRUE(inkWhere(d.image, isRoadInk).isEmpty());
  const InkBox place = inkWhere(d.image, isPlaceInk);
  EXPECT_NEAR(place.centreX(), 960, 3);
  EXPECT_NEAR(place.centreY(), 540, 6);
}

TEST(RegionalLabels, RoadNamedSeveralTimesGetsOneLabelOnItsLongestStretch) {
  const View view = viewAtGroundScale(0.6);
  const Projector projector(view);
  const RegionalMap map = loadPackage(package(
      {}, {road("Kaistrasse", "residential", {{10.022, 53.518}, {10.026, 53.518}}),
           road("Kaistrasse", "residential", {{10.010, 53.512}, {10.020, 53.512}, {10.040, 53.512}}),
           road("Kaistrasse", "residential", {{10.024, 53.515}, {10.028, 53.515}})}));
  const Drawn d = drawRegion(map, view, colouredStyle());
  EXPECT_EQ(d.count, 1);
  double x0 = 0, y = 0, x1 = 0;
  projector.project(10.010, 53.512, &x0, &y);
  projector.project(10.040, 53.512, &x1, &y);
  const InkBox ink = inkWhere(d.image, isRoadInk);
  ASSERT_FALSE(ink.isEmpty());
  // The label centres on the middle line, 0.03 degrees long and the longest of the three, with its
  // ends held inside the usable span from x 20 to 1900.
  EXPECT_NEAR(ink.centreX(), (std::max(x0, 20.0) + std::min(x1, 1900.0)) / 2, 3);
  EXPECT_NEAR(ink.centreY(), y, 6);
}

TEST(RegionalLabels, RoadDrawnEitherWayReadsTheSame) {
  const View view = viewAtGroundScale(0.6);
  const std::vector<Point> eastward{{10.015, 53.511}, {10.03, 53.516}};
  const std::vector<Point> westward{eastward.rbegin(), eastward.rend()};
  const Drawn a = drawRegion(loadPackage(package({}, {road("Schraegweg", "secondary", eastward)})), view, colouredStyle());
  const Drawn b = drawRegion(loadPackage(package({}, {road("Schraegweg", "secondary", westward)})), view, colouredStyle());
  EXPECT_EQ(a.count, 1);
  // Reversing the points gives identical pixels, so the label does not depend on the direction the
  // road was drawn in.
  EXPECT_TRUE(sameBytes(a.image, b.image));
}

TEST(RegionalLabels, RoadNameLinesTakeThePlaceOfTheRoads) {
  PackageFiles files = package({}, {road("Strassenlinie", "primary", {{10.0, 53.512}, {10.05, 53.512}})});
  const View view = viewAtGroundScale(0.6);
  const Drawn plain = drawRegion(loadPackage(files), view, colouredStyle());
  EXPECT_EQ(plain.count, 1);
  // Adding roadnames.otd moves the one label from the road onto the name line.
  files["roadnames.otd"] = bytesOf({road("Namenslinie", "primary", {{10.0, 53.518}, {10.05, 53.518}})});
  const Drawn named = drawRegion(loadPackage(files), view, colouredStyle());
  EXPECT_EQ(named.count, 1);
  // The label now lies on the name line, 0.006 degrees (about 238 px) north of the road.
  EXPECT_LT(inkWhere(named.image, isRoadInk).centreY(), inkWhere(plain.image, isRoadInk).centreY() - 200);
}

TEST(RegionalLabels, RoadClassesThatCarryNoName) {
  struct Case {
    const char* kind;
    bool tileMap;
    int count;
  };
  // A footway gets a name on a tile map only (from zoom 16); an unknown class never.
  const Case cases[] = {{"footway", false, 0}, {"footway", true, 1}, {"service", false, 1}, {"canal", true, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.kind << (c.tileMap ? " on a tile map" : ""));
    const RegionalMap map =
        loadPackage(package({}, {road("Uferweg", c.kind, {{10.02, 53.515}, {10.03, 53.515}})}), c.tileMap);
    // Tile maps are viewed at zoom 17, past a footway's 16; the others at 1.2 px per metre, twice
    // the top of the road fade band.
    EXPECT_EQ(drawRegion(map, c.tileMap ? viewAtZoom(17) : viewAtGroundScale(1.2), colouredStyle()).count, c.count);
  }
}

TEST(RegionalLabels, TileMapPlacesFollowTheirClassMinimumZoom) {
  // 0.01 degrees apart in latitude: about 29 px at zoom 11, enough for both labels.
  const RegionalMap map = loadPackage(package({placeItem("Grossstadt", "city", kCentreLon, 53.52),
                                               placeItem("Dorf", "village", kCentreLon, 53.51)},
                                              {}),
                                      true);
  struct Case {
    double zoom;
    int count;
  };
  // By the class minimums, city 6 and village 10: at 5.5 neither has faded in, at 8 only the city
  // has, at 11 both.
  for (const Case& c : {Case{5.5, 0}, Case{8, 1}, Case{11, 2}}) {
    SCOPED_TRACE(c.zoom);
    EXPECT_EQ(drawRegion(map, viewAtZoom(c.zoom), colouredStyle()).count, c.count);
  }
}

TEST(RegionalLabels, KeepOutRejectsAndAvoidMovesALabel) {
  const RegionalMap map = loadPackage(package({placeItem("Altstadt", "suburb", kCentreLon, kCentreLat)}, {}));
  const View view = viewAtGroundScale(0.3);
  const Box centre{900, 500, 1020, 580};
  struct Case {
    const char* what;
    std::vector<Box> keepOut;
    std::vector<Box> avoid;
    int count;
  };
  // A box with a NaN corner and one with x0 above x1 are both ignored, so the label stays.
  const Case cases[] = {
      {"keep-out over the label", {centre}, {}, 0},
      {"keep-out elsewhere", {{0, 0, 100, 100}}, {}, 1},
      {"unusable keep-out boxes", {{kNaN, 500, 1020, 580}, {1020, 500, 900, 580}}, {}, 1},
      {"obstacle over the label", {}, {centre}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RegionalLabelStyle style = colouredStyle();
    style.keepOut = c.keepOut;
    style.avoid = c.avoid;
    const Drawn d = drawRegion(map, view, style);
    EXPECT_EQ(d.count, c.count);
    if (!c.avoid.empty()) {
      const InkBox ink = inkWhere(d.image, isPlaceInk);
      ASSERT_FALSE(ink.isEmpty());
      // The moved label's ink lies wholly left of, right of, above or below the obstacle.
      EXPECT_TRUE(ink.x1 < centre.x0 || ink.x0 > centre.x1 || ink.y1 < centre.y0 || ink.y0 > centre.y1);
    }
  }
}

TEST(RegionalLabels, StyleGatesAndCounter) {
  const RegionalMap map = loadPackage(package({placeItem("Altstadt", "suburb", kCentreLon, kCentreLat)},
                                              {road("Hafenstrasse", "primary", {{10.0, 53.512}, {10.05, 53.512}})}));
  const View view = viewAtGroundScale(0.6);
  struct Case {
    const char* what;
    bool places;
    bool roads;
    double textScale;
    double opacity;
    int count;
  };
  const Case cases[] = {
      {"both kinds", true, true, 1, 1, 2},      {"places only", true, false, 1, 1, 1},
      {"roads only", false, true, 1, 1, 1},     {"neither", false, false, 1, 1, 0},
      {"opacity 0", true, true, 1, 0, 0},       {"opacity not finite", true, true, 1, kNaN, 0},
      {"text scale not finite", true, true, kNaN, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RegionalLabelStyle style = colouredStyle();
    style.placeLabels = c.places;
    style.roadLabels = c.roads;
    style.textScale = c.textScale;
    style.opacity = c.opacity;
    const Drawn d = drawRegion(map, view, style);
    EXPECT_EQ(d.count, c.count);
    // Any drawn label leaves covered pixels, and no label leaves the image empty.
    EXPECT_EQ(coveredPixels(d.image) == 0, c.count == 0);
  }

  // A text scale of 10 draws at 3.
  RegionalLabelStyle big = colouredStyle();
  big.textScale = 10;
  RegionalLabelStyle three = colouredStyle();
  three.textScale = 3;
  // A text scale of 10 gives the same bytes as 3: it is held to 3.
  EXPECT_TRUE(sameBytes(drawRegion(map, view, big).image, drawRegion(map, view, three).image));

  // Without a counter the labels are still drawn.
  Image image(view.width, view.height);
  {
    Context ctx(image);
    drawRegionalLabels(ctx, map, Projector(view), view, colouredStyle(), labelFace(), nullptr);
  }
  EXPECT_GT(coveredPixels(image), 0);
}

TEST(RegionalLabels, NothingForAnUnloadedOrOffScreenMapAndTheContextIsKept) {
  const RegionalMap map = loadPackage(package({placeItem("Altstadt", "suburb", kCentreLon, kCentreLat)}, {}));
  View away = viewAtGroundScale(0.3);
  // One degree east moves the view off the package.
  away.lon += 1;
  EXPECT_EQ(drawRegion(map, away, colouredStyle()).count, 0);
  EXPECT_EQ(drawRegion(RegionalMap{}, viewAtGroundScale(0.3), colouredStyle()).count, 0);

  const View view = viewAtGroundScale(0.3);
  Image image(view.width, view.height);
  Context ctx(image);
  // Transform, composition mode and stroke width set before the call must be the same after it.
  ctx.translate(5, 7);
  ctx.setCompOp(CompOp::Plus);
  ctx.setStrokeWidth(9);
  int count = -1;
  drawRegionalLabels(ctx, map, Projector(view), view, colouredStyle(), labelFace(), &count);
  EXPECT_EQ(count, 1);
  EXPECT_EQ(ctx.transform().tx, 5);
  EXPECT_EQ(ctx.transform().ty, 7);
  EXPECT_EQ(ctx.compOp(), CompOp::Plus);
  EXPECT_EQ(ctx.strokeWidth(), 9);
}

TEST(RegionalLabelRules, TileLabelFade) {
  struct Case {
    const char* what;
    float minZoom;
    float maxZoom;
    double defaultMin;
    double zoom;
    double fade;
  };
  // A village (class default 10) with its own minimum 8 and maximum 12.
  const Case cases[] = {
      {"before the class default", 8, 12, 10, 9.65, 0},
      {"half way in", 8, 12, 10, 9.95, 0.5},
      {"fully in", 8, 12, 10, 10.25, 1},
      {"before the fade-out", 8, 12, 10, 11.75, 1},
      {"half way out", 8, 12, 10, 12.05, 0.5},
      {"out", 8, 12, 10, 12.35, 0},
      {"own minimum above the default", 13, kNoZoom, 10, 12.95, 0.5},
      {"minimum held to 24", 30, kNoZoom, 10, 23.95, 0.5},
      {"no own zooms", kNoZoom, kNoZoom, 6, 6.25, 1},
      {"maximum not above the start is ignored", 8, 9, 10, 12, 1},
      {"maximum above 26 is ignored", 8, 27, 10, 27, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CountryRecord record{};
    record.minZoom = c.minZoom;
    record.maxZoom = c.maxZoom;
    // Read from the cases: the fade starts at the larger of the record's minimum and the class
    // default, held to 24, at half strength 0.05 zoom before it and full by 0.25 after; a maximum
    // ends it the same way, half 0.05 past it, and is ignored if not above the start or above 26.
    EXPECT_NEAR(tileLabelFade(record, c.zoom, c.defaultMin), c.fade, 1e-9);
  }
}

TEST(RegionalLabelRules, ClassMinimumZooms) {
  struct Case {
    const char* kind;
    double zoom;
  };
  // "City" and "" both get 11: matching is case-sensitive and a kind not in the list gets 11.
  for (const Case& c : {Case{"country", 0}, Case{"state", 4}, Case{"city", 6}, Case{"town", 8}, Case{"village", 10},
                        Case{"suburb", 11}, Case{"hamlet", 12}, Case{"isolated_dwelling", 14}, Case{"City", 11},
                        Case{"", 11}}) {
    SCOPED_TRACE(c.kind);
    EXPECT_EQ(placeMinZoom(c.kind), c.zoom);
  }
  // roadMinZoom falls from 16 to 12 to 8.5 as its argument rises from 0 to 3 to 6.
  EXPECT_EQ(roadMinZoom(0), 16);
  EXPECT_EQ(roadMinZoom(3), 12);
  EXPECT_EQ(roadMinZoom(6), 8.5);
}

// Stretches on a flat 1800 x 1080 frame at 5 pixels per degree: (lon, lat) lies at
// (900 + 5 lon, 540 - 5 lat), and the usable area is [20, 1780] x [20, 1060].
Stretch stretchOf(const std::vector<std::vector<Point>>& lines, double minLength) {
  OtdItem item;
  item.name = "Weg";
  // Each line becomes an open ring of the one item, so several lines make one road in several
  // parts.
  for (const auto& line : lines) item.rings.push_back({line, kRingOpen, 0});
  const Dataset roads = loadItems({item});
  View view = frameView(1800, 1080);
  std::vector<Point> scratch;
  return bestStretch(roads, roads.records[0], Projector(view), view, 1.0, minLength, &scratch);
}

TEST(RegionalLabelRules, LongestStraightStretch) {
  constexpr double kPi = std::numbers::pi;
  struct Case {
    const char* what;
    std::vector<std::vector<Point>> lines;
    double minLength;
    Stretch expected;
  };
  // At 5 px per degree the straight line runs from x 400 to 1400, 1000 px centred at 900, its
  // inner points not breaking it; the bend's legs are 200 and 400 px, the longer running from y
  // 540 down to 940, centred at 740; the clipped line counts from the usable edge at 20 to 1000,
  // 980 px centred at 510; 40 degrees is 200 px, taken at 200 and refused above; of two equal 300
  // px lines the first, at y 490, stays.
  const Case cases[] = {
      {"straight with inner points", {{{-100, 0}, {-20, 0}, {50, 0}, {100, 0}}}, 10, {900, 540, 0, 1000}},
      {"drawn westward", {{{100, 0}, {-100, 0}}}, 10, {900, 540, 0, 1000}},
      {"bend: the longer leg", {{{-40, 0}, {0, 0}, {0, -80}}}, 10, {900, 740, kPi / 2, 400}},
      {"upward leg keeps its sign", {{{0, -80}, {0, 0}, {-40, 0}}}, 10, {900, 740, -kPi / 2, 400}},
      {"clipped at the frame", {{{-180, 0}, {20, 0}}}, 10, {510, 540, 0, 980}},
      {"exactly the least length", {{{-100, 0}, {-60, 0}}}, 200, {500, 540, 0, 200}},
      {"shorter than the least length", {{{-100, 0}, {-60, 0}}}, 200.001, {0, 0, 0, 0}},
      {"equal length does not replace", {{{-30, 10}, {30, 10}}, {{-30, -10}, {30, -10}}}, 10, {900, 490, 0, 300}},
      // Each step turns by 0.1 rad: within the tolerance of the last step, but the third step
      // is 0.2 rad off the run's first direction and starts a new run.
      {"gentle curve restarts its run",
       {{{0, 0}, {20, 0}, {20 + 20 * std::cos(0.1), -20 * std::sin(0.1)},
         {20 + 20 * std::cos(0.1) + 20 * std::cos(0.2), -20 * std::sin(0.1) - 20 * std::sin(0.2)}}},
       10, {0, 0, 0.05, 200 * std::cos(0.05)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Stretch s = stretchOf(c.lines, c.minLength);
    EXPECT_NEAR(s.length, c.expected.length, 1e-3);
    EXPECT_NEAR(s.angle, c.expected.angle, 1e-6);
    // A zero expected x means the position is not checked, as for a refused stretch or the curve.
    if (c.expected.x != 0) {
      EXPECT_NEAR(s.x, c.expected.x, 1e-3);
      EXPECT_NEAR(s.y, c.expected.y, 1e-3);
    }
  }
}

TEST(RegionalLabelRules, SharpZigzagTestsEachSegmentAlone) {
  // Segments of 100, 150 and 120 px, turning by 0.5 rad and more at every point.
  const Stretch s = stretchOf({{{0, 0}, {20, 0}, {20, -30}, {44, -30}}}, 10);
  // The segments are 20, 30 and 24 degrees, so 100, 150 and 120 px; the longest runs from (1000,
  // 540) to (1000, 690), centred at y 615.
  EXPECT_NEAR(s.length, 150, 1e-3);
  EXPECT_NEAR(s.x, 1000, 1e-3);
  EXPECT_NEAR(s.y, 615, 1e-3);
}

}  // namespace
}  // namespace ot::test

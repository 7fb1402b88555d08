/*
 * Tests the land shading helpers: numeric and category shade ranges and values, the dot pattern
 * and night lights drawn through a land mask, and the triangulation path from a country's label
 * point to its ring vertices. Each case writes its items with an OtdWriter into a temporary set
 * file and loads them back, so records pass through the real loader. Drawing cases render into an
 * Image through a Context that is ended before any pixel is read.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

#include "draw/map/land_styles_internal.hpp"
#include "gfx_test_support.hpp"
#include "ot/context.hpp"
#include "ot/image.hpp"
#include "ot/land_styles.hpp"
#include "ot/otd_writer.hpp"
#include "ot/path.hpp"
#include "ot/projector.hpp"
#include "ot/rgba.hpp"
#include "ot/view.hpp"
#include "temp_folder.hpp"

namespace ot {
namespace {

// A failed load fails the calling test with the loader's message, but the data is still returned.
Dataset loadItems(const std::vector<OtdItem>& items) {
  OtdWriter writer(1000000, 110);
  for (const OtdItem& item : items) writer.add(item);
  test::TempFolder folder;
  const std::string path = folder.write("set.otd", writer.bytes());
  Dataset data;
  std::string err;
  EXPECT_TRUE(data.load(path, &err)) << err;
  return data;
}

// A three-point ring is enough for the item to carry a shape; between cases only population, gdp,
// continent and region vary.
OtdItem country(double population, double gdp, const std::string& continent, const std::string& region) {
  OtdItem item;
  item.name = "Land";
  item.population = population;
  item.gdp = gdp;
  item.continent = continent;
  item.region = region;
  item.rings.push_back({{{0, 0}, {1, 0}, {1, 1}}});
  return item;
}

TEST(ShadeBy, NumericRanges) {
  struct Case {
    const char* name;
    std::vector<double> populations;
    ShadeBy by;
    ShadeRange expected;
  };
  // Expected ranges are base-10 logarithms of the values: populations 10 to 1000 give 1 to 3, and
  // gdp 100 to 316.2277… gives 2 to 2.5. Two equal values of 100 give 2 to 3, one unit above the
  // minimum. Populations of 0, 0.5 and 1 give 0 to 1, as do the category kinds, and an unknown
  // kind is handled like gdp.
  const Case cases[] = {
      {"all 0 or 1", {0, 1, 0.5}, ShadeBy::Population, {0, 1}},
      {"spread", {10, 1000, 100}, ShadeBy::Population, {1, 3}},
      {"all equal", {100, 100}, ShadeBy::Population, {2, 3}},
      {"category", {10, 1000}, ShadeBy::Region, {0, 1}},
      {"gdp", {10, 1000}, ShadeBy::Gdp, {2, 2.5}},            // gdp = 10 × population² below
      {"unknown acts as gdp", {10, 1000}, static_cast<ShadeBy>(7), {2, 2.5}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<OtdItem> items;
    // A population of 10 gets gdp 100 and every other population gets 10 to the power 2.5, so the
    // gdp cases see exactly two values.
    for (double p : c.populations) items.push_back(country(p, p == 10 ? 100 : 316.2277660168379, "", ""));
    const Dataset data = loadItems(items);
    const ShadeRange range = shadeRangeFor(data, c.by);
    EXPECT_NEAR(range.min, c.expected.min, 1e-9);
    EXPECT_NEAR(range.max, c.expected.max, 1e-9);
  }
  // With no records at all, the population range still ends at 1.
  EXPECT_EQ(shadeRangeFor(Dataset(), ShadeBy::Population).max, 1.0);
}

TEST(ShadeBy, Values) {
  const Dataset data = loadItems({country(1000000, 0, "", "abc"), country(0, 0, "Europa", "abc"),
                                  country(1e12, 0, "Europa", "Westeuropa")});
  const std::vector<CountryRecord>& r = data.records;
  // Against the range 0 to 9, a population of a million sits at log10 6, giving 6/9; zero clamps
  // to 0, and 1e12 (log 12) clamps to 1.
  EXPECT_NEAR(shadeValue(data, r[0], ShadeBy::Population, {0, 9}), 6.0 / 9.0, 1e-12);
  EXPECT_EQ(shadeValue(data, r[1], ShadeBy::Population, {0, 9}), 0.0);
  EXPECT_EQ(shadeValue(data, r[2], ShadeBy::Population, {0, 9}), 1.0);
  // Category shades are pinned to exact numbers; equal continent texts must share a shade, while
  // the two different region texts must not.
  EXPECT_DOUBLE_EQ(shadeValue(data, r[0], ShadeBy::Continent, {}), 0.5043428540229797);
  EXPECT_DOUBLE_EQ(shadeValue(data, r[0], ShadeBy::Region, {}), 0.10265976190567017);
  EXPECT_EQ(shadeValue(data, r[1], ShadeBy::Continent, {}), shadeValue(data, r[2], ShadeBy::Continent, {}));
  EXPECT_NE(shadeValue(data, r[1], ShadeBy::Region, {}), shadeValue(data, r[2], ShadeBy::Region, {}));
}

TEST(DotPattern, GridFollowsTheMask) {
  const View view = test::frameView(200, 100);
  struct Case {
    const char* name;
    uint32_t maskPixel;
    double spacing;
    bool dots;
  };
  // Mask pixels with alpha 129 count as land and alpha 128 does not, so the threshold lies between
  // them.
  const Case cases[] = {
      {"land", 0xFFFFFFFFu, 10, true},
      {"alpha 129", 0x81818181u, 10, true},
      {"alpha 128", 0x80808080u, 10, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Image mask = test::filledImage(200, 100, c.maskPixel);
    Image image(200, 100);
    Context ctx(image);
    // With spacing 10, the centres sit half a spacing in from the edge, at 5, 15, … 195. Diameter
    // 4 leaves (10, 10) and (198, 5) at least 3 pixels from the nearest centre, outside every dot.
    drawDotPattern(ctx, mask, view, c.spacing, 4, Rgba{1, 0, 0, 1});
    ctx.end();
    // Rgba{1, 0, 0, 1} is expected to land as opaque red in the image's ARGB pixels.
    const uint32_t dot = c.dots ? 0xFFFF0000u : 0u;
    EXPECT_EQ(image.pixelAt(5, 5), dot);      // first centre (5, 5)
    EXPECT_EQ(image.pixelAt(195, 95), dot);   // last centre (195, 95)
    EXPECT_EQ(image.pixelAt(10, 10), 0u);     // between dots
    EXPECT_EQ(image.pixelAt(198, 5), 0u);
  }
}

TEST(DotPattern, SpacingBelowTwoActsAsTwo) {
  const Image mask = test::filledImage(20, 20, 0xFFFFFFFFu);
  Image image(20, 20);
  Context ctx(image);
  drawDotPattern(ctx, mask, test::frameView(20, 20), 0.5, 1.0, Rgba{1, 1, 1, 1});
  ctx.end();
  // Dots of diameter 1 centred on the pixel corners 1, 3, 5 …: each pixel holds a quarter of one
  // dot (alpha about 50); a spacing of 0.5 would have covered every pixel fully.
  for (int xy : {0, 1, 2, 19}) {
    SCOPED_TRACE(xy);
    // The top byte is alpha: a dot of diameter 1 covers π/4 of a pixel, a quarter of that is π/16
    // ≈ 0.196, and 0.196 × 255 ≈ 50.
    EXPECT_NEAR(image.pixelAt(xy, xy) >> 24, 50u, 8u);
  }
}

TEST(NightLights, CandidatesAndSeed) {
  // Densities of 0 and -5 give the same 200 candidates; the other rows pin the counts for a 1920 ×
  // 1080 frame at density 10 and for a 3840 × 2160 frame at a very large density.
  EXPECT_EQ(nightLightCandidates(1920, 1080, 10), 248);
  EXPECT_EQ(nightLightCandidates(1920, 1080, 0), 200);
  EXPECT_EQ(nightLightCandidates(1920, 1080, -5), 200);
  EXPECT_EQ(nightLightCandidates(3840, 2160, 100000), 400000);
  // The seed is built from width and height alone, which lets the next test expect identical
  // lights from two draws at one size.
  EXPECT_EQ(nightLightSeed(1920, 1080), 1080u * 104729u + 1920u * 7919u + 17u);
}

TEST(NightLights, SameLightsForTheSameSizeAndOnlyOnLand) {
  const View view = test::frameView(160, 90);
  const Image land = test::filledImage(160, 90, 0xFFFFFFFFu);
  auto draw = [&](const Image& mask, int density) {
    Image image(160, 90);
    Context ctx(image);
    drawNightLights(ctx, mask, view, density, 3.0, Rgba{1, 0.85, 0.55, 1});
    ctx.end();
    return image;
  };
  const Image a = draw(land, 40);
  const Image b = draw(land, 40);
  int lit = 0;
  for (int y = 0; y < 90; ++y) {
    for (int x = 0; x < 160; ++x) {
      // Two draws with the same size, mask and density must agree in every pixel.
      ASSERT_EQ(a.pixelAt(x, y), b.pixelAt(x, y));
      lit += a.pixelAt(x, y) != 0;
    }
  }
  // More than 100 lit pixels shows lights were drawn at all, so the equality above is not between
  // two empty images.
  EXPECT_GT(lit, 100);
  // A mask at alpha 128 is not land, as in the dot pattern cases, so no light may appear anywhere.
  const Image none = draw(test::filledImage(160, 90, 0x80808080u), 40);
  for (int y = 0; y < 90; ++y) {
    for (int x = 0; x < 160; ++x) ASSERT_EQ(none.pixelAt(x, y), 0u);
  }
}

TEST(Triangulation, FanAndChainOverEveryKthVertex) {
  OtdItem square;
  square.labelLon = 0;
  square.labelLat = 0;
  // Eight vertices around a square, with the label point at its centre.
  square.rings.push_back({{{-10, -10}, {0, -10}, {10, -10}, {10, 0}, {10, 10}, {0, 10}, {-10, 10}, {-10, 0}}});
  OtdItem two = square;
  // Rings of two points, open rings and holes are each expected to add nothing.
  two.rings = {{{{-10, -10}, {10, 10}}}};
  OtdItem open = square;
  open.rings[0].flags = kRingOpen;
  OtdItem hole = square;
  hole.rings[0].flags = kRingHole;
  const Dataset data = loadItems({square, two, open, hole});
  View view = test::frameView(360, 180);
  const Projector projector(view);
  // One scratch buffer is reused across all calls.
  std::vector<Point> scratch;
  struct Case {
    const char* name;
    int record;
    int density;
    std::size_t segments;
  };
  const Case cases[] = {
      // Vertices 0, 2, 4, 6: four spokes from the label point and three links between them.
      {"density 2", 0, 2, 7},
      {"density 0 acts as 2", 0, 0, 7},
      {"density 1 acts as 2", 0, 1, 7},
      // Vertices 0, 3, 6.
      {"density 3", 0, 3, 5},
      {"two points", 1, 2, 0},
      {"open polyline", 2, 2, 0},
      {"hole", 3, 2, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Path path;
    appendTriangulation(&path, data, data.records[c.record], projector, c.density, &scratch);
    // Each segment is written as its own move and line, so 7 segments give 14 commands and 5 give
    // 10.
    EXPECT_EQ(path.commandCount(), 2 * c.segments);
  }
  Path path;
  appendTriangulation(&path, data, data.records[0], projector, 2, &scratch);
  double lx = 0, ly = 0;
  // The path starts at the projected label point, where the first spoke begins.
  projector.project(0, 0, &lx, &ly);
  EXPECT_DOUBLE_EQ(path.points()[0].x, lx);
  EXPECT_DOUBLE_EQ(path.points()[0].y, ly);
}

TEST(Triangulation, RingAcrossTheAntimeridianStaysTogether) {
  OtdItem item;
  item.labelLon = 178;
  item.labelLat = 0;
  // Stored longitudes jump from 175 to -175 and back.
  item.rings.push_back({{{172, -5}, {176, -5}, {-176, -5}, {-172, -5}, {-172, 5}, {-176, 5}, {176, 5}, {172, 5}}});
  const Dataset data = loadItems({item});
  struct Case {
    const char* name;
    double centreLon;
  };
  const Case cases[] = {{"centre east of the seam", 178}, {"centre west of the seam", -178}, {"centre on it", 180}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    View view = test::frameView(360, 180);
    view.lon = c.centreLon;
    std::vector<Point> scratch;
    Path path;
    appendTriangulation(&path, data, data.records[0], Projector(view), 2, &scratch);
    ASSERT_FALSE(path.isEmpty());
    const std::optional<Box> box = path.boundingBox();
    ASSERT_TRUE(box.has_value());
    // The ring is 16 degrees wide; one degree is one pixel on this frame, whose centre is 180.
    EXPECT_LE(box->width(), 16.0 + 1e-9);
    // The left edge is expected at the frame centre plus the western vertex's offset from the view
    // centre as unwrapLon returns it around 0. Together with the width bound, this shows the ring
    // was not split apart at the seam.
    EXPECT_NEAR(box->x0, 180 + Projector::unwrapLon(172 - c.centreLon, 0), 1e-6);
    EXPECT_GE(box->x0, 0.0);
    EXPECT_LE(box->x1, 360.0);
  }
}

TEST(Triangulation, HiddenLabelPointAddsNothing) {
  OtdItem item;
  item.labelLon = 180;
  item.labelLat = 0;
  item.rings.push_back({{{170, -5}, {175, -5}, {175, 5}, {170, 5}}});
  const Dataset data = loadItems({item});
  View view = test::frameView(200, 200);
  // On the globe, this view is expected to hide the label point at longitude 180, and a hidden
  // label point leaves the path empty even though the ring itself is valid.
  view.projection = kProjectionGlobe;
  std::vector<Point> scratch;
  Path path;
  appendTriangulation(&path, data, data.records[0], Projector(view), 2, &scratch);
  EXPECT_TRUE(path.isEmpty());
}

}  // namespace
}  // namespace ot

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "draw/text/label_common.hpp"
#include "labels_fixture.hpp"
#include "ot/case_fold.hpp"
#include "ot/context.hpp"
#include "ot/label_style.hpp"
#include "ot/label_space.hpp"
#include "ot/labels.hpp"
#include "ot/projector.hpp"
#include "world_fixture.hpp"

namespace ot::test {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
// A 1920 x 1080 flat frame shows 360 degrees: 16/3 pixels per degree, the centre at (960, 540).
constexpr double kPxPerDegree = 1920.0 / 360.0;

struct Drawn {
  Image image;
  int count = -1;
};

// The country names of `data` on a frame of `view` with nothing else on it, as a frame places them.
Drawn drawCountries(const Dataset& data, const LabelStyle& style, View view = frameView(1920, 1080),
                    const FontFace& face = labelFace()) {
  Drawn out{Image(std::max(view.width, 1), std::max(view.height, 1)), -1};
  LabelSpace space;
  const TextLayer layer = placeWorldNamesOn(&data, nullptr, view, style, PlaceStyle{}, face, space).countries;
  Context ctx(out.image);
  drawTextLayer(ctx, face, layer);
  ctx.end();
  out.count = layer.count;
  return out;
}

TEST(CountryLabels, LowestRankWinsTheSharedPlaceThenTheMostPopulousWhateverTheFileOrder) {
  // Each detail level's data lists the countries in its own order; the winner must not change
  // when a zoom moves from one level to the next.
  struct Case {
    float wideRank;
    float narrowRank;
    double widePopulation;
    double narrowPopulation;
    bool wideWins;
  };
  const Case cases[] = {
      {5, 1, 9e6, 1e6, false},
      {1, 5, 1e6, 9e6, true},
      {3, 3, 9e6, 1e6, true},
      {3, 3, 1e6, 9e6, false},
      // The same rank and population: by name, "Il" before "Mmmm...".
      {3, 3, 1e6, 1e6, false},
  };
  for (const Case& c : cases) {
    for (const bool wideFirst : {true, false}) {
      SCOPED_TRACE(testing::Message() << "ranks " << c.wideRank << " / " << c.narrowRank << ", populations "
                                      << c.widePopulation << " / " << c.narrowPopulation
                                      << (wideFirst ? ", wide first in the file" : ", narrow first in the file"));
      // Two names a degree either side of the border between their lands: they meet.
      OtdItem wide = landItemIn("Mmmmmmmmmmmmmmmm", 0, 1, c.wideRank, -60, 0, 60, 30);
      wide.population = c.widePopulation;
      OtdItem narrow = landItemIn("Il", 0, -1, c.narrowRank, -60, -30, 60, 0);
      narrow.population = c.narrowPopulation;
      const Dataset data = loadItems(wideFirst ? std::vector<OtdItem>{wide, narrow} : std::vector<OtdItem>{narrow, wide});
      const Drawn d = drawCountries(data, LabelStyle{});
      EXPECT_EQ(d.count, 1);
      const InkBox ink = inkOf(d.image);
      ASSERT_FALSE(ink.isEmpty());
      EXPECT_EQ(ink.width() > 100, c.wideWins) << "ink " << ink.width() << " px wide";
    }
  }
}

TEST(CountryLabels, RankLimit) {
  struct Case {
    const char* what;
    float rank;
    double labelRank;
    int expected;
  };
  const Case cases[] = {
      {"rank equal to the limit", 4, 4, 1},
      {"rank above the limit", 4.5f, 4, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LabelStyle style;
    style.labelRank = c.labelRank;
    EXPECT_EQ(drawCountries(loadItems({landItem("Island", 0, 0, c.rank)}), style).count, c.expected);
  }
}

TEST(CountryLabels, SizeLimits) {
  // Rank 7 gives 13 px times the size factor at 1080 lines.
  const Dataset data = loadItems({landItem("H", 0, 0, 7)});
  struct Case {
    double labelSize;
    int height;
    int expected;
  };
  for (const Case& c : {Case{0.38, 1080, 0}, Case{0.4, 1080, 1}, Case{1, 0, 0}}) {
    SCOPED_TRACE(testing::Message() << "size " << c.labelSize << " height " << c.height);
    LabelStyle style;
    style.labelSize = c.labelSize;
    EXPECT_EQ(drawCountries(data, style, frameView(1920, c.height)).count, c.expected);
  }
}

TEST(CountryLabels, OverlappingLabelIsDroppedAndOneThatFitsIsKept) {
  struct Case {
    double latGap;
    int expected;
  };
  // Rank-3 labels are 20.6 px high with a box of about 19 px: 3 degrees (16 px) apart they
  // overlap, 20 degrees (107 px) apart they fit.
  for (const Case& c : {Case{3, 1}, Case{20, 2}}) {
    SCOPED_TRACE(testing::Message() << c.latGap << " degrees apart");
    // The border between their lands runs half-way between their points.
    const double border = -c.latGap / 2;
    const Dataset data = loadItems({landItemIn("Alpha", 0, 0, 3, -20, border, 20, 20),
                                    landItemIn("Beta", 0, -c.latGap, 3, -20, -c.latGap - 20, 20, border)});
    EXPECT_EQ(drawCountries(data, LabelStyle{}).count, c.expected);
  }
}

TEST(CountryLabels, ColoursOutlineAndBoxes) {
  const Dataset data = loadItems({landItem("HHHH", 0, 0, 0)});
  LabelStyle style;
  style.labelSize = 3;
  style.labelColour = {1, 0, 0, 1};
  // Black reads against the red text, so the outline and box keep it as given.
  style.labelOutlineColour = {0, 0, 0, 1};
  const auto isBlack = [](uint32_t p) { return p == 0xFF000000u; };
  const auto isRed = [](uint32_t p) { return p == 0xFFFF0000u; };

  Drawn plain = drawCountries(data, style);
  EXPECT_GT(inkWhere(plain.image, isRed).pixels, 100);
  EXPECT_EQ(inkWhere(plain.image, isBlack).pixels, 0);

  style.labelOutline = 4;
  Drawn outlined = drawCountries(data, style);
  EXPECT_GT(inkWhere(outlined.image, isBlack).pixels, 100);
  EXPECT_GT(inkWhere(outlined.image, isRed).pixels, 100);

  style.labelOutline = 0;
  style.labelBoxes = true;
  Drawn boxed = drawCountries(data, style);
  ASSERT_EQ(boxed.count, 1);
  // The frame is filled with the outline colour; its inside corner is away from the text and the edge.
  const InkBox frame = inkOf(boxed.image);
  EXPECT_EQ(boxed.image.pixelAt(frame.x0 + 3, frame.y0 + 3), 0xFF000000u);
  EXPECT_GT(inkWhere(boxed.image, isRed).pixels, 100);
  // The ink sits centred on the anchor.
  EXPECT_NEAR(frame.centreX(), 960, 2);
  EXPECT_NEAR(frame.centreY(), 540, 2);
}

TEST(CountryLabels, BoxedLabelNearTheEdgeIsDroppedPlainOneIsDrawn) {
  const Dataset data = loadItems({landItem("Rand", (4 - 960) / kPxPerDegree, 0, 3)});
  LabelStyle style;
  EXPECT_EQ(drawCountries(data, style).count, 1);
  style.labelBoxes = true;
  EXPECT_EQ(drawCountries(data, style).count, 0);
}

TEST(CountryLabels, CapitalsOfAsciiAndLatinOneLetters) {
  struct Case {
    const char* in;
    const char* out;
  };
  const Case cases[] = {
      {"abc xyz", "ABC XYZ"},
      {"Rumänien", "RUMÄNIEN"},
      {"Österreich", "ÖSTERREICH"},
      {"São Tomé und Príncipe", "SÃO TOMÉ UND PRÍNCIPE"},
      {"straße", "STRAßE"},        // ß has no capital in use here
      {"1÷2 ÿ", "1÷2 ÿ"},          // the division sign is no letter; ÿ's capital lies elsewhere
      {"Łódź Кипр", "ŁÓDź Кипр"},  // beyond Latin-1 only ASCII letters change
      {"ab\xC3", "AB\xC3"},        // a cut-off sequence at the end stays as it is
      {"", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.in);
    EXPECT_EQ(upperUtf8(c.in), c.out);
  }
  LabelStyle upper;
  upper.labelUpper = true;
  EXPECT_TRUE(sameBytes(drawCountries(loadItems({landItem("Peru", 0, 0, 2)}), upper).image,
                        drawCountries(loadItems({landItem("PERU", 0, 0, 2)}), LabelStyle{}).image));
}

TEST(CountryLabels, GermanNameIsPreferred) {
  OtdItem item = landItem("Germany", 0, 0, 2);
  item.localName = "Deutschland";
  EXPECT_TRUE(sameBytes(drawCountries(loadItems({item}), LabelStyle{}).image,
                        drawCountries(loadItems({landItem("Deutschland", 0, 0, 2)}), LabelStyle{}).image));
}

TEST(CountryLabels, LabelPointAcrossTheAntimeridianShowsOnTheNearCopy) {
  View view = frameView(1920, 1080);
  view.lon = 170;
  const Drawn d = drawCountries(loadItems({landItem("Samoa", -172, 0, 3)}), LabelStyle{}, view);
  EXPECT_EQ(d.count, 1);
  EXPECT_NEAR(inkOf(d.image).centreX(), 960 + 18 * kPxPerDegree, 3);
}

TEST(CountryLabels, NothingWithoutFaceOrWhenSwitchedOff) {
  const Dataset data = loadItems({landItem("Island", 0, 0, 2)});
  const Drawn faceless = drawCountries(data, LabelStyle{}, frameView(1920, 1080), FontFace{});
  EXPECT_EQ(faceless.count, 0);
  EXPECT_EQ(coveredPixels(faceless.image), 0);
  LabelStyle off;
  off.showLabels = false;
  EXPECT_EQ(drawCountries(data, off).count, 0);
}

TEST(LabelSorting, StableWithNaNLastInBothDirections) {
  const std::vector<double> keys{3, kNaN, 1, 3, kNaN, 2};
  std::vector<uint32_t> up = allIndices(keys.size());
  sortIndices(&up, false, [&](uint32_t i) { return keys[i]; });
  EXPECT_EQ(up, (std::vector<uint32_t>{2, 5, 0, 3, 1, 4}));
  std::vector<uint32_t> down = allIndices(keys.size());
  sortIndices(&down, true, [&](uint32_t i) { return keys[i]; });
  EXPECT_EQ(down, (std::vector<uint32_t>{0, 3, 5, 2, 1, 4}));
}

}  // namespace
}  // namespace ot::test

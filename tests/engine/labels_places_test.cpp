/*
 * Checks how placePlaces picks, places and drops a place set's dots and names, and what
 * drawTextLayer then puts in the pixels. Each test loads places, adjusts a PlaceStyle that starts
 * from dotsOnly, and calls drawPlaceSet, which places the set in a fresh LabelSpace, draws the
 * layer and returns the image with the drawn and missing counts. A place at (lon, lat) has its dot
 * at (360 + 2 lon, 540 - 2 lat).
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "labels_fixture.hpp"
#include "ot/context.hpp"
#include "ot/label_space.hpp"
#include "ot/label_style.hpp"
#include "ot/labels.hpp"
#include "ot/name_list.hpp"
#include "ot/projector.hpp"
#include "world_fixture.hpp"

namespace ot::test {
namespace {

// A 720 x 1080 flat frame: 2 pixels per degree, the centre at (360, 540), sizes at 1080 lines.
constexpr int kWidth = 720;
constexpr int kHeight = 1080;

struct Drawn {
  Image image;
  int count = -1;
  // Starts at -1, so a run that never writes the missing count cannot pass for zero.
  int missing = -1;
};

// The places drawn alone on a frame, as a regional map's place names are placed: dots with names.
Drawn drawPlaceSet(const Dataset& places, const PlaceStyle& style, const FontFace& face = labelFace(),
                   const View& view = frameView(kWidth, kHeight)) {
  Drawn out{Image(kWidth, kHeight), -1, -1};
  LabelSpace space;
  const TextLayer layer = placePlaces(places, Projector(view), view, style, face, space, &out.missing);
  Context ctx(out.image);
  drawTextLayer(ctx, face, layer);
  ctx.end();
  out.count = layer.count;
  return out;
}

// Names are off and there is no population floor, so each chosen place shows only as its red dot,
// read back as 0xFFFF0000.
PlaceStyle dotsOnly() {
  PlaceStyle style;
  style.placesNames = false;
  style.placesMinPop = 0;
  style.placesDotColour = {1, 0, 0, 1};
  return style;
}

// Names in blue on a transparent frame, dots in red.
bool isNameInk(uint32_t p) { return blueOf(p) > 100 && redOf(p) == 0; }

TEST(Places, ChosenByListOrByPopulation) {
  const Dataset places = loadItems({place("Berlin", 3.6e6, 0, 0), place("Hamburg", 1.8e6, 40, 60),
                                    place("Uelzen", 3.3e4, -40, -60)});
  struct Case {
    const char* list;
    double minPop;
    int drawn;
    int missing;
  };
  // With an empty list the floor chooses: at 1e6 Berlin (3.6e6) and Hamburg (1.8e6) pass, Uelzen
  // does not. A list overrides the floor even at 1e9; its names are trimmed of spaces, tabs and
  // line ends, empty entries are skipped, and a name with no place counts as missing.
  const Case cases[] = {
      {"", 1e6, 2, 0},
      {"", 5e6, 0, 0},
      {" Berlin ,, \tAtlantis\r\n", 1e9, 1, 1},
      {"Uelzen", 1e9, 1, 0},
      // A name given twice is looked up once, and so is counted missing once.
      {"Berlin,Berlin", 0, 1, 0},
      {"Atlantis, Atlantis,Atlantis", 0, 0, 1},
      {",,", 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.list);
    PlaceStyle style = dotsOnly();
    style.placesOnly = c.list;
    style.placesMinPop = c.minPop;
    const Drawn d = drawPlaceSet(places, style);
    EXPECT_EQ(d.count, c.drawn);
    EXPECT_EQ(d.missing, c.missing);
  }
}

TEST(Places, NamesPastTheListLimitAreLeftOut) {
  const Dataset places = loadItems({place("Berlin", 3.6e6, 0, 0)});
  std::string unknown;
  // Each name ends in a comma, so kMaxListNames unknown names stand before Berlin: first Berlin
  // falls past the limit unread, then as the first name it pushes the last unknown one out.
  for (size_t i = 0; i < kMaxListNames; ++i) unknown += "Ort" + std::to_string(i) + ",";
  PlaceStyle style = dotsOnly();
  style.placesOnly = unknown + "Berlin";
  Drawn d = drawPlaceSet(places, style);
  EXPECT_EQ(d.count, 0);
  EXPECT_EQ(d.missing, static_cast<int>(kMaxListNames));
  style.placesOnly = "Berlin," + unknown;
  d = drawPlaceSet(places, style);
  EXPECT_EQ(d.count, 1);
  EXPECT_EQ(d.missing, static_cast<int>(kMaxListNames) - 1);
}

TEST(Places, LargerPlaceWinsAndSmallerOneIsDroppedWholly) {
  // The small place comes first in the file, 3 px left of the large one.
  const Dataset places = loadItems({place("Klein", 1e5, -1.5, 0), place("Gross", 1e6, 0, 0)});
  PlaceStyle style = dotsOnly();
  style.placesNames = true;
  style.placesTextColour = {0, 0, 1, 1};
  const Drawn d = drawPlaceSet(places, style);
  EXPECT_EQ(d.count, 1);
  // Klein comes first in the file but loses to the larger population, so neither its dot nor its
  // name is drawn.
  EXPECT_EQ(d.image.pixelAt(360, 540), 0xFFFF0000u);
  EXPECT_EQ(d.image.pixelAt(355, 540), 0u);
  // Only one name, beside the large place's dot.
  const InkBox name = inkWhere(d.image, isNameInk);
  ASSERT_FALSE(name.isEmpty());
  EXPECT_GE(name.x0, 360 + 1.75 + 5 - 1);
}

TEST(Places, DotBoxesThatTouchCollide) {
  // Dot diameter 10: each dot claims a box 10 px to every side of its centre.
  struct Case {
    double lon;
    int drawn;
  };
  // At lon 10 B is 20 px from A, so the two 10 px boxes meet at x 370, and touching counts as
  // colliding; at 10.5 they are 21 px apart and both stay.
  for (const Case& c : {Case{10, 1}, Case{10.5, 2}}) {
    SCOPED_TRACE(c.lon);
    PlaceStyle style = dotsOnly();
    style.placesDotSize = 10;
    EXPECT_EQ(drawPlaceSet(loadItems({place("A", 2e6, 0, 0), place("B", 1e6, c.lon, 0)}), style).count, c.drawn);
  }
}

TEST(Places, LargeDotHidesItsOwnName) {
  struct Case {
    double dotSize;
    bool named;
  };
  // At diameter 10 the dot's own box reaches where its name would stand, so the name is dropped
  // while the place is still counted.
  for (const Case& c : {Case{9.9, true}, Case{10, false}}) {
    SCOPED_TRACE(c.dotSize);
    PlaceStyle style = dotsOnly();
    style.placesNames = true;
    style.placesDotSize = c.dotSize;
    style.placesTextColour = {0, 0, 1, 1};
    const Drawn d = drawPlaceSet(loadItems({place("Bremen", 5e5, 0, 0)}), style);
    EXPECT_EQ(d.count, 1);
    EXPECT_EQ(inkWhere(d.image, isNameInk).isEmpty(), !c.named);
  }
}

TEST(Places, OutlineUnderTheName) {
  PlaceStyle style = dotsOnly();
  style.placesNames = true;
  style.placesTextSize = 3;
  style.placesTextColour = {0, 0, 1, 1};
  style.placesOutlineColour = {0, 1, 0, 1};
  const Dataset places = loadItems({place("Lübeck", 2e5, 0, 0)});
  const auto isGreen = [](uint32_t p) { return p == 0xFF00FF00u; };
  EXPECT_EQ(inkWhere(drawPlaceSet(places, style).image, isGreen).pixels, 0);
  style.placesOutline = 3;
  const Drawn d = drawPlaceSet(places, style);
  // The blue count shows the name is still written over its green outline.
  EXPECT_GT(inkWhere(d.image, isGreen).pixels, 50);
  EXPECT_GT(inkWhere(d.image, [](uint32_t p) { return p == 0xFF0000FFu; }).pixels, 50);
}

TEST(Places, DotsWithoutFaceOrNames) {
  const Dataset places = loadItems({place("Rostock", 2e5, 0, 0), place("Wismar", 4e4, 30, 0)});
  PlaceStyle style = dotsOnly();
  style.placesNames = true;
  const Drawn noFace = drawPlaceSet(places, style, FontFace{});
  EXPECT_EQ(noFace.count, 2);
  // With an empty face the names are skipped but both dots are drawn; Wismar, 30 degrees east,
  // sits at x 420.
  EXPECT_EQ(noFace.image.pixelAt(420, 540), 0xFFFF0000u);
  style.placesShow = false;
  const Drawn off = drawPlaceSet(places, style);
  EXPECT_EQ(off.count, 0);
  EXPECT_EQ(off.missing, 0);
  EXPECT_EQ(coveredPixels(off.image), 0);
}

TEST(Places, OffFramePlacesAreSkippedAndTheNearCopyIsUsed) {
  // Scale 4: 8 pixels per degree, so the frame spans 45 degrees east and west of its centre.
  View view = frameView(kWidth, kHeight);
  view.scale = 4;
  const Dataset places = loadItems({place("Ost", 1e6, 60, 0), place("Mitte", 1e6, 40, 0), place("Nord", 1e6, 0, 80)});
  // At 8 px per degree Ost (480 px right) and Nord (640 px up) fall off the frame; only Mitte, at
  // x 680, is drawn.
  EXPECT_EQ(drawPlaceSet(places, dotsOnly(), labelFace(), view).count, 1);

  view.lon = 170;
  const Drawn d = drawPlaceSet(loadItems({place("Apia", 4e4, -172, 0)}), dotsOnly(), labelFace(), view);
  EXPECT_EQ(d.count, 1);
  // From a centre at 170 the place at -172 is taken 18 degrees east rather than 342 degrees west,
  // so its dot lands at 360 + 18 × 8 = 504.
  EXPECT_EQ(d.image.pixelAt(360 + 18 * 8, 540), 0xFFFF0000u);
}

}  // namespace
}  // namespace ot::test

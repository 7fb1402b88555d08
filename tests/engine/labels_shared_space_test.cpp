// The text layers of one frame sharing one taken space: what is placed first keeps its spot, a
// later one never lands on it, a name already standing by a place is not written again, texts
// stay inside the frame, and every halo or box reads against its text.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "labels_fixture.hpp"
#include "ot/contrast.hpp"
#include "ot/context.hpp"
#include "ot/label_space.hpp"
#include "ot/label_style.hpp"
#include "ot/labels.hpp"
#include "ot/projector.hpp"
#include "ot/world_names.hpp"
#include "world_fixture.hpp"

namespace ot::test {
namespace {

// A 1920 x 1080 flat frame shows 360 degrees: 16/3 pixels per degree, the centre at (960, 540).
constexpr double kPxPerDegree = 1920.0 / 360.0;

// Every two boxes of the space apart.
void expectApart(const LabelSpace& space) {
  const std::vector<TakenBox>& taken = space.taken();
  for (size_t i = 0; i < taken.size(); ++i)
    for (size_t j = i + 1; j < taken.size(); ++j)
      EXPECT_FALSE(overlaps(taken[i].box, taken[j].box)) << "'" << taken[i].text << "' and '" << taken[j].text << "'";
}

PlaceStyle namedPlaces() {
  PlaceStyle style;
  style.placesMinPop = 0;
  return style;
}

TEST(SharedLabelSpace, MarkedCountryComesFirstAndIsNotPlacedTwice) {
  const View view = frameView(1920, 1080);
  const FontFace face = labelFace();
  const Dataset places = loadItems({place("Rom", 3e6, 0, 0)});
  const Dataset countries = loadItems({landItem("Vatikanstadt", 3 / kPxPerDegree, 0, 3, 8),
                                       landItem("Italien", 0, 30, 2, 10)});
  ASSERT_EQ(markedCountries(countries, "Vatikanstadt"), std::vector<int>{0});
  LabelSpace space;
  const WorldNameLayers names =
      placeWorldNamesOn(&countries, &places, view, LabelStyle{}, namedPlaces(), face, space, "Vatikanstadt");
  ASSERT_EQ(names.countries.texts.size(), 2u);
  EXPECT_EQ(names.countries.texts[0].text, "Vatikanstadt");
  EXPECT_EQ(names.countries.texts[1].text, "Italien");
  EXPECT_TRUE(names.places.texts.empty()) << "the place's name gives way to the marked country";
  expectApart(space);
}

TEST(SharedLabelSpace, NameStandingBySamePlaceIsWrittenOnce) {
  const View view = frameView(1920, 1080);
  const Projector projector(view);
  const FontFace face = labelFace();
  const Dataset places = loadItems({place("Altona", 3e5, 0, 0)});
  struct Case {
    double stationX;  // the point an earlier text of the same name names
    size_t names;
  };
  // By the place it names the same spot; 100 pixels off it names another.
  for (const Case& c : {Case{965, 0}, Case{1060, 1}}) {
    SCOPED_TRACE(testing::Message() << "station at x = " << c.stationX);
    LabelSpace space;
    space.take({c.stationX + 10, 300, c.stationX + 90, 320}, TakenKind::Text, "Altona", {c.stationX, 540});
    const TextLayer placed = placePlaces(places, projector, view, namedPlaces(), face, space, nullptr);
    EXPECT_EQ(placed.count, 1) << "the dot is still drawn";
    EXPECT_EQ(placed.texts.size(), c.names);
  }
}

TEST(SharedLabelSpace, TextsMoveInsideTheFrame) {
  const View view = frameView(1920, 1080);
  const FontFace face = labelFace();
  // "Portugal" with its point 4 pixels from the left edge; a place 4 pixels from the right edge
  // and one 2 pixels below the top.
  const Dataset countries = loadItems({landItem("Portugal", (4 - 960) / kPxPerDegree, 0, 3)});
  const Dataset places =
      loadItems({place("Ostrand", 1e6, (956) / kPxPerDegree, 0), place("Nordrand", 1e6, 0, (538) / kPxPerDegree)});
  LabelSpace space;
  const WorldNameLayers names = placeWorldNamesOn(&countries, &places, view, LabelStyle{}, namedPlaces(), face, space);
  ASSERT_EQ(names.countries.texts.size(), 1u);
  // Dots with names alone: the eastern name is left out rather than turned left of its dot, where
  // it would take a neighbour's place; its dot stays.
  LabelSpace own;
  const TextLayer placed = placePlaces(places, Projector(view), view, namedPlaces(), face, own, nullptr);
  ASSERT_EQ(placed.texts.size(), 1u);
  EXPECT_EQ(placed.texts[0].text, "Nordrand");
  EXPECT_EQ(placed.dots.size(), 2u);
  for (const TakenBox& t : space.taken()) {
    if (t.kind != TakenKind::Text) continue;
    SCOPED_TRACE(t.text);
    EXPECT_GE(t.box.x0, 0);
    EXPECT_GE(t.box.y0, 0);
    EXPECT_LE(t.box.x1, 1920);
    EXPECT_LE(t.box.y1, 1080);
  }
}

TEST(SharedLabelSpace, SteadyViewPlacesTheSameTexts) {
  const View view = frameView(1920, 1080);
  const Projector projector(view);
  const FontFace face = labelFace();
  std::vector<OtdItem> items;
  for (int i = 0; i < 40; ++i) items.push_back(place("Ort " + std::to_string(i), 1e5 * (i % 7 + 1), i % 8, i / 8));
  const Dataset places = loadItems(items);
  auto once = [&] {
    LabelSpace space;
    placePlaces(places, projector, view, namedPlaces(), face, space, nullptr);
    std::string out;
    for (const TakenBox& t : space.taken()) out += t.text + "@" + std::to_string(t.box.x0) + "," + std::to_string(t.box.y0) + ";";
    return out;
  };
  const std::string first = once();
  EXPECT_FALSE(first.empty());
  EXPECT_EQ(once(), first);
}

// Text and backing colours of the looks: (text, halo or box) as the looks set them.
struct LookColours {
  const char* what;
  Rgba text;
  Rgba backing;
};
const LookColours kLooks[] = {
    {"standard: places over the water halo", {0.09, 0.1, 0.12, 0.95}, {0.118, 0.125, 0.137, 1}},
    {"standard: country label boxes", {0.09, 0.1, 0.12, 0.92}, {0, 0, 0, 0.7}},
    {"atlas: label boxes", {0.15, 0.14, 0.12, 0.95}, {0, 0, 0, 0.7}},
    {"atlas: place outline", {0.15, 0.14, 0.12, 0.95}, {0.97, 0.96, 0.93, 0.9}},
    {"studio map: regional halo", {0.91, 0.94, 0.97, 1}, {0.078, 0.165, 0.227, 1}},
    {"studio night: outline", {0.86, 0.91, 0.96, 1}, {0.012, 0.027, 0.051, 0.95}},
    {"pixel radar: label boxes", {0.35, 0.84, 1, 1}, {0.006, 0.027, 0.055, 0.9}},
    {"night shot: places over the water halo", {0.09, 0.1, 0.12, 0.95}, {0.02, 0.025, 0.04, 1}},
    {"mid grey on mid grey", {0.5, 0.5, 0.5, 1}, {0.45, 0.5, 0.55, 1}},
};

TEST(LabelContrast, EveryLookReadsAtThreeToOne) {
  for (const LookColours& c : kLooks) {
    SCOPED_TRACE(c.what);
    const Rgba backing = readableBacking(c.text, c.backing);
    EXPECT_GE(contrastRatio(c.text, backing), kMinTextContrast);
    EXPECT_EQ(backing.a, c.backing.a);
    // A backing that already reads stays as the look made it.
    if (contrastRatio(c.text, c.backing) >= kMinTextContrast + 0.1) {
      EXPECT_EQ(backing.r, c.backing.r);
      EXPECT_EQ(backing.g, c.backing.g);
      EXPECT_EQ(backing.b, c.backing.b);
    }
  }
  EXPECT_NEAR(contrastRatio({0, 0, 0, 1}, {1, 1, 1, 1}), 21.0, 1e-9);
  EXPECT_NEAR(contrastRatio({0.5, 0.5, 0.5, 1}, {0.5, 0.5, 0.5, 1}), 1.0, 1e-9);
}

TEST(LabelContrast, DarkTextInADarkBoxGetsALightBox) {
  // The atlas look's boxed labels: dark text, a box in the default outline colour.
  const Dataset data = loadItems({landItem("HHHH", 0, 0, 0)});
  LabelStyle style;
  style.labelSize = 3;
  style.labelBoxes = true;
  style.labelColour = {0.15, 0.14, 0.12, 1};
  style.labelOutlineColour = {0, 0, 0, 1};
  Image image(1920, 1080);
  const FontFace face = labelFace();
  LabelSpace space;
  const TextLayer layer =
      placeWorldNamesOn(&data, nullptr, frameView(1920, 1080), style, PlaceStyle{}, face, space).countries;
  ASSERT_EQ(layer.count, 1);
  Context ctx(image);
  drawTextLayer(ctx, face, layer);
  ctx.end();
  const InkBox frame = inkOf(image);
  const uint32_t inside = image.pixelAt(frame.x0 + 3, frame.y0 + 3);
  const Rgba box{redOf(inside) / 255.0, greenOf(inside) / 255.0, blueOf(inside) / 255.0, 1};
  EXPECT_GE(contrastRatio(style.labelColour, box), kMinTextContrast);
}

}  // namespace
}  // namespace ot::test

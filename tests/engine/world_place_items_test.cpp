// The world places' dots and names before their ranges: one place over the levels it is drawn
// from, a coarser level's places first, within a level the largest first; and the same items
// whatever least population was asked for before.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "draw/world_names/name_facts.hpp"
#include "draw/world_names/world_name_items.hpp"
#include "labels_fixture.hpp"
#include "ot/view.hpp"
#include "world_fixture.hpp"

namespace ot::test {
namespace {

// A flat 16:9 map: view scale 1 is map scale 1920.
constexpr double kFineFrom = 1920.0;

// Places on a flat 16:9 map.
WorldNameSettings placeSettings(std::vector<LevelSpan> levels, double minPop, const std::string& only = "",
                                double outline = 0.0, double textSize = 1.0) {
  WorldNameSettings s;
  s.projection = kProjectionEquirectangular;
  s.aspect = 16.0 / 9.0;
  s.placesOn = true;
  s.places.placesMinPop = minPop;
  s.places.placesOnly = only;
  s.places.placesOutline = outline;
  s.places.placesTextSize = textSize;
  s.placeLevels = std::move(levels);
  return s;
}

// Two levels; "Mitte" and "Gross" are in both, "Mitte" with a population under a million in the
// coarse level and over two millions in the fine one. The fine "Alt" lies too far from the coarse
// one to be the same place; "Ost" and "West" are equally large.
struct TwoLevels {
  Dataset coarse = loadItems({place("Alt", 2e6, 0, 0), place("Mitte", 5e5, 10, 0), place("Gross", 3e6, 20, 0)});
  Dataset fine = loadItems({place("Neu", 1.5e6, -20, 0), place("Mitte", 2.2e6, 10.3, 0.2),
                            place("Gross", 2.5e6, 20, 0.5), place("Ost", 8e5, 40, 0), place("West", 8e5, -40, 0),
                            place("Alt", 2e6, 5, 0)});

  WorldNameSettings settings(double minPop, const std::string& only = "", double outline = 0.0,
                             double textSize = 1.0) const {
    return placeSettings({{&coarse, 0.0, 1.0}, {&fine, 1.0, INFINITY}}, minPop, only, outline, textSize);
  }
};

struct Case {
  double minPop;
  std::string only;
  std::vector<std::string> names;  // in order of precedence
  double mitteFrom;                // the least map scale of Mitte's level
};

const std::vector<Case>& cases() {
  static const std::vector<Case> all = {
      // The coarse Mitte is chosen and the fine one joins it, raising its population above Alt's.
      {0, "", {"Gross", "Mitte", "Alt", "Alt", "Neu", "Ost", "West"}, 0.0},
      // Only the fine Mitte is chosen: a place of the fine level.
      {1e6, "", {"Gross", "Alt", "Mitte", "Alt", "Neu"}, kFineFrom},
      {6e5, "", {"Gross", "Alt", "Mitte", "Alt", "Neu", "Ost", "West"}, kFineFrom},
      {5e5, "", {"Gross", "Mitte", "Alt", "Alt", "Neu", "Ost", "West"}, 0.0},
      {2e6, "", {"Gross", "Alt", "Mitte", "Alt"}, kFineFrom},
      // A list: equals stay in the list's order.
      {0, "West, Ost, Mitte", {"Mitte", "West", "Ost"}, 0.0},
  };
  return all;
}

std::vector<std::string> placeNames(const WorldNameItems& items) {
  std::vector<std::string> names;
  for (size_t i = 0; i < items.size(); ++i)
    if (items[i].name.kind == WorldNameKind::PlaceName) names.push_back(items[i].name.text);
  return names;
}

void expectSameBox(const Box& a, const Box& b) {
  EXPECT_EQ(a.x0, b.x0);
  EXPECT_EQ(a.y0, b.y0);
  EXPECT_EQ(a.x1, b.x1);
  EXPECT_EQ(a.y1, b.y1);
}

void expectSameVec(Vec2 a, Vec2 b) {
  EXPECT_EQ(a.x, b.x);
  EXPECT_EQ(a.y, b.y);
}

void expectSameSpot(const NameSpot& a, const NameSpot& b) {
  expectSameVec(a.origin, b.origin);
  expectSameBox(a.box, b.box);
  expectSameBox(a.inkBox, b.inkBox);
}

// Every field of every item, bit for bit.
void expectSameItems(const PlaceNameItems& a, const PlaceNameItems& b) {
  ASSERT_EQ(a.size(), b.size());
  for (size_t i = 0; i < a.size(); ++i) {
    SCOPED_TRACE("item " + std::to_string(i));
    const WorldName& n = a[i].name;
    const WorldName& m = b[i].name;
    EXPECT_EQ(n.kind, m.kind);
    EXPECT_EQ(n.text, m.text);
    EXPECT_EQ(n.lon, m.lon);
    EXPECT_EQ(n.lat, m.lat);
    EXPECT_EQ(n.size, m.size);
    expectSameSpot({n.origin, n.box, n.inkBox}, {m.origin, m.box, m.inkBox});
    expectSameBox(n.frame, m.frame);
    EXPECT_EQ(n.grows, m.grows);
    expectSameVec(n.pad, m.pad);
    EXPECT_EQ(n.lo, m.lo);
    EXPECT_EQ(n.hi, m.hi);
    EXPECT_EQ(n.from, m.from);
    EXPECT_EQ(n.to, m.to);
    EXPECT_EQ(n.dot, m.dot);
    EXPECT_EQ(n.records, m.records);
    EXPECT_EQ(a[i].sameNameKey, b[i].sameNameKey);
    ASSERT_EQ(a[i].spots.size(), b[i].spots.size());
    for (size_t k = 0; k < a[i].spots.size(); ++k) expectSameSpot(a[i].spots[k], b[i].spots[k]);
  }
}

TEST(WorldPlaceItems, ACoarserLevelsPlacesComeFirstThenTheLargest) {
  const TwoLevels levels;
  for (const Case& c : cases()) {
    SCOPED_TRACE("least population " + std::to_string(c.minPop) + ", list \"" + c.only + "\"");
    const WorldNameItems items = worldNameItems(levels.settings(c.minPop, c.only), labelFace());
    EXPECT_EQ(placeNames(items), c.names);
    for (size_t i = 0; i < items.size(); ++i) {
      const WorldName& n = items[i].name;
      if (n.kind != WorldNameKind::PlaceName || n.text != "Mitte") continue;
      EXPECT_EQ(n.lo, c.mitteFrom);
      EXPECT_EQ(items[n.dot].name.lo, c.mitteFrom) << "a name and its dot share their level's scales";
      EXPECT_EQ(n.hi, INFINITY);
    }
  }
}

TEST(WorldPlaceItems, AFinerPlaceNearTwoOfItsNameJoinsTheFirstFound) {
  // Two coarse places of one name 1.6 degrees apart; the fine one lies within a degree of both.
  const Dataset coarse = loadItems({place("Zwilling", 1e6, 0, 0), place("Zwilling", 2e6, 1.6, 0)});
  const Dataset fine = loadItems({place("Zwilling", 1e6, 0.8, 0)});
  const WorldNameItems items =
      worldNameItems(placeSettings({{&coarse, 0.0, 1.0}, {&fine, 1.0, INFINITY}}, 0), labelFace());
  std::vector<double> dotLons;
  std::vector<double> dotEnds;
  for (size_t i = 0; i < items.size(); ++i) {
    if (items[i].name.kind != WorldNameKind::Dot) continue;
    dotLons.push_back(items[i].name.lon);
    dotEnds.push_back(items[i].name.hi);
  }
  // The larger one first; the first found, at 0 degrees, goes on into the fine level.
  EXPECT_EQ(dotLons, std::vector<double>({1.6f, 0.0}));
  EXPECT_EQ(dotEnds, std::vector<double>({kFineFrom, INFINITY}));
}

TEST(WorldPlaceItems, ALeastPopulationAfterAnotherGivesTheItemsBuiltFresh) {
  // Each case after each other: the fine Mitte's population on either side of the threshold, a
  // list between thresholds; then again with another outline, at another text size, in another
  // font and back in the first at yet another size.
  struct Round {
    double outline;
    double textSize;
    const char* font;
  };
  const std::vector<Round> rounds = {{0.0, 1.0, "Inter.ttf"},
                                     {2.0, 1.0, "Inter.ttf"},
                                     {0.0, 1.3, "Inter.ttf"},
                                     {0.0, 1.3, "SourceSerif4.ttf"},
                                     {0.0, 0.8, "Inter.ttf"}};
  const auto faceOf = [](const char* font) {
    FontFace face;
    EXPECT_TRUE(face.createFromFile(sourcePath(std::string("resources/fonts/") + font))) << font;
    return face;
  };
  const TwoLevels kept;
  const FontFace inter = faceOf("Inter.ttf");
  const FontFace serif = faceOf("SourceSerif4.ttf");
  std::vector<WorldNameItems> after;
  for (const Round& round : rounds)
    for (const Case& c : cases())
      after.push_back(worldNameItems(kept.settings(c.minPop, c.only, round.outline, round.textSize),
                                     std::string(round.font) == "Inter.ttf" ? inter : serif));
  // Every fresh build reads its own copy of the levels and of the face, all alive to the end, so
  // that none finds what another build kept.
  std::vector<std::unique_ptr<TwoLevels>> fresh;
  std::vector<FontFace> freshFaces;
  size_t next = 0;
  for (const Round& round : rounds) {
    for (const Case& c : cases()) {
      SCOPED_TRACE(std::string(round.font) + ", outline " + std::to_string(round.outline) + ", text size " +
                   std::to_string(round.textSize) + ", least population " + std::to_string(c.minPop) + ", list \"" +
                   c.only + "\"");
      fresh.push_back(std::make_unique<TwoLevels>());
      freshFaces.push_back(faceOf(round.font));
      const WorldNameItems first =
          worldNameItems(fresh.back()->settings(c.minPop, c.only, round.outline, round.textSize), freshFaces.back());
      expectSameItems(*after[next].places, *first.places);
      EXPECT_EQ(placeNames(after[next]), c.names);
      ++next;
    }
  }
}

TEST(WorldPlaceItems, ThreadsAfterOtherSizesAndFacesAtOnceGetTheItemsBuiltAlone) {
  struct Ask {
    double minPop;
    double textSize;
    bool serif;
  };
  const std::vector<Ask> asks = {{0, 1.0, false}, {0, 1.3, false}, {6e5, 0.8, false}, {0, 1.0, true},
                                 {0, 1.7, true},  {6e5, 1.3, true}, {2e6, 1.1, false}, {5e5, 0.9, true}};
  const auto faceOf = [](bool serif) {
    FontFace face;
    EXPECT_TRUE(face.createFromFile(sourcePath(serif ? "resources/fonts/SourceSerif4.ttf" : "resources/fonts/Inter.ttf")));
    return face;
  };
  // One set of levels and two faces, read by every thread at once.
  const TwoLevels shared;
  const FontFace faces[2] = {faceOf(false), faceOf(true)};
  std::vector<WorldNameItems> together(asks.size());
  std::vector<std::thread> threads;
  std::atomic<int> ready{0};
  for (size_t k = 0; k < asks.size(); ++k) {
    threads.emplace_back([&, k] {
      ++ready;
      while (ready.load() < static_cast<int>(asks.size())) std::this_thread::yield();
      const Ask& a = asks[k];
      together[k] = worldNameItems(shared.settings(a.minPop, "", 0.0, a.textSize), faces[a.serif ? 1 : 0]);
      for (size_t i = 0; i < together[k].places->size(); ++i) (*together[k].places)[i];
    });
  }
  for (std::thread& t : threads) t.join();
  for (size_t k = 0; k < asks.size(); ++k) {
    const Ask& a = asks[k];
    SCOPED_TRACE("ask " + std::to_string(k));
    const TwoLevels alone;
    const FontFace face = faceOf(a.serif);
    const WorldNameItems built = worldNameItems(alone.settings(a.minPop, "", 0.0, a.textSize), face);
    expectSameItems(*together[k].places, *built.places);
  }
}

TEST(WorldPlaceItems, ItemsMadeAsAskedForEqualThoseMadeInOrderAndGiveTheirFacts) {
  // A look other than the default, and a second set of levels read afresh, so that neither build
  // finds the other's items or shapings.
  const TwoLevels asked;
  const TwoLevels inOrder;
  const WorldNameSettings settings = asked.settings(0, "", 2.0, 1.3);
  const WorldNameItems lazy = worldNameItems(settings, labelFace());
  const WorldNameItems eager = worldNameItems(inOrder.settings(0, "", 2.0, 1.3), labelFace());
  ASSERT_NE(lazy.places, eager.places);
  const PlaceNameItems& places = *lazy.places;
  ASSERT_EQ(places.size(), 14u) << "seven places, each a dot and a name";
  // The facts come first, before any item is made: what the ranges read of every place.
  const NameFactTable facts(lazy);
  for (size_t i = 0; i < eager.places->size(); ++i) (*eager.places)[i];
  // Threads ask for the items at once, last first: each item is made once, at one address.
  std::vector<std::vector<const NameItem*>> seen(4);
  std::vector<std::thread> threads;
  for (std::vector<const NameItem*>& addresses : seen) {
    threads.emplace_back([&places, &addresses] {
      for (size_t i = places.size(); i-- > 0;) addresses.push_back(&places[i]);
    });
  }
  for (std::thread& t : threads) t.join();
  for (const std::vector<const NameItem*>& addresses : seen) EXPECT_EQ(addresses, seen.front());
  expectSameItems(places, *eager.places);
  for (size_t i = 0; i < places.size(); ++i) {
    SCOPED_TRACE("item " + std::to_string(i));
    const NameFacts& kept = facts[lazy.countries->size() + i];
    const NameFacts made = factsOf(places[i]);
    EXPECT_EQ(kept.bounds.lon, made.bounds.lon);
    EXPECT_EQ(kept.bounds.lat, made.bounds.lat);
    EXPECT_EQ(kept.bounds.lo, made.bounds.lo);
    EXPECT_EQ(kept.bounds.hi, made.bounds.hi);
    EXPECT_EQ(kept.cosLat, made.cosLat);
    for (size_t k = 0; k < kMostSpots; ++k) expectSameVec(kept.spotReach[k], made.spotReach[k]);
    expectSameVec(kept.farthest, made.farthest);
    EXPECT_EQ(kept.mayShow, made.mayShow);
    EXPECT_EQ(kept.grows, made.grows);
  }
  // A name's text and key come with it; its two spots stand right and left of its dot.
  const NameItem& name = places[1];
  EXPECT_EQ(name.name.kind, WorldNameKind::PlaceName);
  EXPECT_EQ(name.name.text, "Gross");
  EXPECT_EQ(name.sameNameKey, "GROSS");
  EXPECT_EQ(name.name.dot, 0);
  ASSERT_EQ(name.spots.size(), 2u);
  EXPECT_GT(name.spots[0].inkBox.x0, places[0].name.box.x1);
  EXPECT_LT(name.spots[1].inkBox.x1, places[0].name.box.x0);
}

}  // namespace
}  // namespace ot::test

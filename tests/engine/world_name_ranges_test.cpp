// Country names and world places by map scale: each name's range starts where it stands clear of
// every name before it that is shown there, and a frame shows exactly the names whose range holds
// its scale.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <numbers>
#include <string>
#include <thread>
#include <vector>

#include "labels_fixture.hpp"
#include "ot/label_space.hpp"
#include "ot/projector.hpp"
#include "ot/view.hpp"
#include "ot/world_names.hpp"
#include "world_fixture.hpp"
#include "world_names_fixture.hpp"

namespace ot::test {
namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
// A flat 16:9 map: one turn of longitude is 1920 pixels at 1080 lines at view scale 1.
constexpr double kTurnAtScaleOne = 1920.0;

const WorldName& named(const WorldNameRanges& r, const std::string& text) {
  for (const WorldName& n : r.names)
    if (n.text == text) return n;
  ADD_FAILURE() << "no name " << text;
  return r.names.front();
}

// The texts a 1920 x 1080 (or larger) frame over (0, 0) shows at map scale z.
std::vector<std::string> shownAt(const WorldNameRanges& r, double z, int width = 1920, int height = 1080) {
  View view;
  view.width = width;
  view.height = height;
  view.scale = z / kTurnAtScaleOne;
  LabelSpace space;
  int removed = -1;
  const WorldNameLayers layers =
      placeWorldNames(r, Projector(view), view, LabelStyle{}, PlaceStyle{}, labelFace(), space, &removed);
  EXPECT_EQ(removed, 0) << "a flat, unturned frame with nothing else on it takes no name away";
  std::vector<std::string> texts;
  for (const PlacedText& t : layers.countries.texts) texts.push_back(t.text);
  for (const PlacedText& t : layers.places.texts) texts.push_back(t.text);
  return texts;
}

using Texts = std::vector<std::string>;

TEST(WorldNameRanges, TwoPlacesPartAtTheScaleWhereTheLargerOnesNameLeavesTheSmallerOnesDot) {
  const Dataset places = loadItems({place("Alpha", 2e6, 0, 0), place("Beta", 1e6, 1, 0)});
  const auto r = computeWorldNameRanges(placeSettings(places), labelFace());
  ASSERT_EQ(r->names.size(), 4u);
  const WorldName& alpha = named(*r, "Alpha");
  const WorldName& beta = named(*r, "Beta");
  const WorldName& betaDot = r->names[beta.dot];
  EXPECT_EQ(alpha.from, 0.0);
  EXPECT_EQ(alpha.to, kInf);
  // Alpha's name stands east of its dot; Beta's dot, one degree further east, is clear of it once
  // a degree is as long as the reach of Alpha's name to the west edge of Beta's dot.
  EXPECT_GT(alpha.origin.x, 0.0);
  const double parts = 360.0 * (alpha.box.x1 - betaDot.box.x0);
  EXPECT_NEAR(betaDot.from, parts, parts * 1e-6);
  // Beta's name east of its dot, on Alpha's line, waits until its text stands three quarters of
  // the text size clear of Alpha's; west, it would wait longer.
  EXPECT_GT(beta.origin.x, 0.0);
  const double nameParts = 360.0 * (alpha.inkBox.x1 + 0.75 * alpha.size - beta.inkBox.x0);
  ASSERT_GT(nameParts, parts);
  EXPECT_NEAR(beta.from, nameParts, nameParts * 1e-6);
  EXPECT_EQ(shownAt(*r, 0.98 * parts), Texts({"Alpha"}));
  EXPECT_EQ(shownAt(*r, 0.98 * nameParts), Texts({"Alpha"}));
  EXPECT_EQ(shownAt(*r, 1.02 * nameParts), Texts({"Alpha", "Beta"}));
}

TEST(WorldNameRanges, AChainOfThreeShowsTheThirdBeforeTheSecond) {
  // A long name, a short one a degree east of it and a third a degree further, all on one line:
  // the second waits for the first, with the room between two texts; the third meets the second
  // only where the second is not yet shown, so it waits for the first alone, which leaves it at
  // half the scale.
  const Dataset places =
      loadItems({place("Alphabetagamma", 3e6, 0, 0), place("Bo", 2e6, 1, 0), place("Ce", 1e6, 2, 0)});
  const auto r = computeWorldNameRanges(placeSettings(places), labelFace());
  const WorldName& a = named(*r, "Alphabetagamma");
  const WorldName& b = named(*r, "Bo");
  const WorldName& c = named(*r, "Ce");
  const double gap = 0.75 * a.size;
  const double bFrom = 360.0 * (a.inkBox.x1 + gap - b.inkBox.x0);
  const double cFrom = 360.0 * (a.inkBox.x1 + gap - c.inkBox.x0) / 2.0;
  EXPECT_NEAR(b.from, bFrom, bFrom * 1e-6);
  EXPECT_NEAR(c.from, cFrom, cFrom * 1e-6);
  ASSERT_LT(c.from, b.from);
  EXPECT_EQ(shownAt(*r, 0.98 * cFrom), Texts({"Alphabetagamma"}));
  EXPECT_EQ(shownAt(*r, (cFrom + bFrom) / 2), Texts({"Alphabetagamma", "Ce"}));
  EXPECT_EQ(shownAt(*r, 1.02 * bFrom), Texts({"Alphabetagamma", "Bo", "Ce"}));
}

TEST(WorldNameRanges, ACountryNameComesFirstAndACityOnItsPointNeverShows) {
  const Dataset countries = loadItems({landia()});
  // The cities are more populous than the country: precedence still goes to the country.
  const Dataset places = loadItems({place("Stadt", 5e7, 0, 0), place("Ort", 4e7, 0, -2)});
  WorldNameSettings s = placeSettings(places);
  s.labelsOn = true;
  s.countryLevels = {{&countries, 0.0, kInf}};
  const auto r = computeWorldNameRanges(s, labelFace());
  ASSERT_EQ(r->names.front().text, "Landia");
  const WorldName& landia = r->names.front();
  EXPECT_EQ(landia.from, 0.0);
  const WorldName& stadt = named(*r, "Stadt");
  EXPECT_FALSE(r->names[stadt.dot].from < r->names[stadt.dot].to) << "its dot lies under the name at every scale";
  EXPECT_FALSE(stadt.from < stadt.to);
  // Two degrees south, the city's dot and name part from the country's name where the degrees
  // span the country name's lower half and the city's upper reach.
  const WorldName& ort = named(*r, "Ort");
  const double ortFrom = 360.0 * (landia.box.y1 - ort.box.y0) / 2.0;
  EXPECT_NEAR(ort.from, ortFrom, ortFrom * 1e-6);
  EXPECT_EQ(shownAt(*r, 0.98 * ortFrom), Texts({"Landia"}));
  EXPECT_EQ(shownAt(*r, 1.02 * ortFrom), Texts({"Landia", "Ort"}));
}

TEST(WorldNameRanges, OnTheGlobePlacesPartWhereTheirNamesPartAcrossOrUpAndDown) {
  // A smaller place south of a larger one, east of it on the equator, and east of it at 60 degrees
  // north, where a degree of longitude is half as long: each dot waits for the larger name.
  struct Case {
    const char* name;
    Vec2 larger;
    Vec2 smaller;
    bool across;
    double apart;  // degrees on the globe's plane
  };
  const Case cases[] = {{"south", {0, 0}, {0, -0.5}, false, 0.5},
                        {"east", {0, 0}, {1, 0}, true, 1.0},
                        {"east, far north", {0, 60}, {1, 60}, true, std::cos(60.0 * std::numbers::pi / 180.0)}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Dataset places =
        loadItems({place("Alpha", 2e6, c.larger.x, c.larger.y), place("Beta", 1e6, c.smaller.x, c.smaller.y)});
    WorldNameSettings s = placeSettings(places);
    s.projection = kProjectionGlobe;
    const auto r = computeWorldNameRanges(s, labelFace());
    const WorldName& alpha = named(*r, "Alpha");
    const WorldName& betaDot = r->names[named(*r, "Beta").dot];
    const double reach = c.across ? alpha.box.x1 - betaDot.box.x0 : alpha.box.y1 - betaDot.box.y0;
    const double parts = 360.0 * reach / c.apart;
    EXPECT_NEAR(betaDot.from, parts, parts * 1e-6);
  }
}

// The countries' names alone, on a map of the projection.
WorldNameSettings countrySettings(const Dataset& countries, int projection) {
  WorldNameSettings s;
  s.projection = projection;
  s.labelsOn = true;
  s.countryLevels = {{&countries, 0.0, kInf}};
  return s;
}

// The country names a frame of the projection shows about (lon, lat) at view scale `scale`.
Texts countriesShown(const WorldNameRanges& r, int projection, double lon, double lat, double scale) {
  View view;
  view.projection = projection;
  view.width = 1920;
  view.height = 1080;
  view.lon = lon;
  view.lat = lat;
  view.scale = scale;
  LabelSpace space;
  const WorldNameLayers layers =
      placeWorldNames(r, Projector(view), view, LabelStyle{}, PlaceStyle{}, labelFace(), space, nullptr);
  Texts texts;
  for (const PlacedText& t : layers.countries.texts) texts.push_back(t.text);
  return texts;
}

TEST(WorldNameRanges, ACountryAcrossTheAntimeridianIsNamedOnTheGlobeAsOnTheFlatMap) {
  // Most of its land west of 180 degrees, a little east of it: its box of degrees spans the turn.
  OtdItem wide = labelItem("Weitland", 140, 58, 1);
  wide.rings = {box(100, 45, 180, 70), box(-180, 55, -170, 68)};
  const Dataset countries = loadItems({wide});
  for (const int projection : {kProjectionEquirectangular, kProjectionGlobe}) {
    SCOPED_TRACE(projection);
    const auto r = computeWorldNameRanges(countrySettings(countries, projection), labelFace());
    const WorldName& n = named(*r, "Weitland");
    EXPECT_LT(n.from, n.to);
    for (const double scale : {0.5, 1.0, 2.0})
      EXPECT_EQ(countriesShown(*r, projection, 140, 58, scale), Texts({"Weitland"})) << scale;
  }
}

TEST(WorldNameRanges, AnIslandCountryIsNamedFromWhereItsLandNotItsBoxIsLargerThanItsName) {
  // Two islands of a degree, ten degrees apart, the point on the sea between them; and in its
  // place a country of one piece as large as the box around them, named alike.
  OtdItem islands = labelItem("Inseln", 100, -11, 3);
  islands.rings = {box(94.5, -12.5, 95.5, -11.5), box(104.5, -10.5, 105.5, -9.5)};
  OtdItem solid = labelItem("Inseln", 100, -11, 3);
  solid.rings = {box(94.5, -12.5, 105.5, -9.5)};
  const Dataset specks = loadItems({islands});
  const Dataset whole = loadItems({solid});
  for (const int projection : {kProjectionEquirectangular, kProjectionGlobe}) {
    SCOPED_TRACE(projection);
    const auto from = [&](const Dataset& countries) {
      const auto r = computeWorldNameRanges(countrySettings(countries, projection), labelFace());
      const WorldName& n = named(*r, "Inseln");
      EXPECT_LT(n.from, n.to);
      // Just before its range the frame does not name it.
      const double scale = 0.95 * n.from / mapScaleOf(projection, 16.0 / 9.0, 1.0);
      EXPECT_EQ(countriesShown(*r, projection, 100, -11, scale), Texts());
      EXPECT_EQ(countriesShown(*r, projection, 100, -11, 1.2 * scale), Texts({"Inseln"}));
      return n.from;
    };
    // The islands' land is a sixteenth of the box: a name of constant size waits for some four
    // times the scale (the scales are tried a quarter octave apart).
    const double ratio = from(specks) / from(whole);
    EXPECT_GT(ratio, 4.06 / 1.19);
    EXPECT_LT(ratio, 4.06 * 1.19);
  }
}

TEST(WorldNameRanges, ANameKeepsItsPlaceAsAFinerLevelComesIn) {
  // "Alt" is in both levels; the larger "Neu", a degree below it, only in the finer one; "Beide"
  // is in both, a little apart.
  const Dataset coarse = loadItems({place("Alt", 1e6, 0, 0), place("Beide", 2e6, -60, 0)});
  const Dataset fine =
      loadItems({place("Alt", 1e6, 0, 0), place("Neu", 5e6, 0, -1), place("Beide", 2e6, -60.3, 0.2)});
  WorldNameSettings s = placeSettings(coarse);
  s.placeLevels = {{&coarse, 0.0, 1.0}, {&fine, 1.0, kInf}};
  const auto r = computeWorldNameRanges(s, labelFace());
  // Before and after the change of level the same names stand, "Beide" once.
  EXPECT_EQ(shownAt(*r, 0.9 * kTurnAtScaleOne), Texts({"Beide", "Alt"}));
  EXPECT_EQ(shownAt(*r, 1.1 * kTurnAtScaleOne), Texts({"Beide", "Alt"}));
  // The finer level's larger place waits until Alt's name leaves its dot.
  const WorldName& neu = named(*r, "Neu");
  EXPECT_GT(r->names[neu.dot].from, 1.1 * kTurnAtScaleOne);
  // Alone, the finer level gives the larger place the spot.
  s.placeLevels = {{&fine, 0.0, kInf}};
  EXPECT_EQ(shownAt(*computeWorldNameRanges(s, labelFace()), 1.1 * kTurnAtScaleOne), Texts({"Neu", "Beide"}));
}

TEST(WorldNameRanges, AFramesNamesAreWorkedOutWithTheNamesTheyHangOnAsIfAllAtOnce) {
  // The chain of three again, with a place far away. A frame east of the chain shows only "Ce",
  // whose range hangs on the two names off the frame to its west.
  const Dataset places = loadItems({place("Alphabetagamma", 3e6, 0, 0), place("Bo", 2e6, 1, 0), place("Ce", 1e6, 2, 0),
                                    place("Fern", 5e5, 120, 40)});
  // A level shown from view scale 2 on: its names reach a few degrees, so they are worked out as
  // frames ask for them.
  WorldNameSettings s = placeSettings(places);
  s.placeLevels = {{&places, 2.0, kInf}};
  const auto all = computeWorldNameRanges(s, labelFace());
  const WorldName& c = named(*all, "Ce");
  const WorldName& b = named(*all, "Bo");
  ASSERT_LT(c.from, b.from);
  ASSERT_GT(c.from, 2.0 * kTurnAtScaleOne);
  View view;
  view.width = 1920;
  view.height = 1080;
  const double z = (c.from + b.from) / 2;
  view.scale = z / kTurnAtScaleOne;
  // Ce's dot a little inside the frame's west edge.
  view.lon = 2.0 - 0.01 * 360.0 / z + 960.0 * 360.0 / z;
  const auto texts = [&](const WorldNameLayers& layers) {
    Texts t;
    for (const PlacedText& p : layers.places.texts) t.push_back(p.text);
    return t;
  };
  LabelSpace allSpace;
  const Texts fromAll = texts(placeWorldNames(*all, Projector(view), view, LabelStyle{}, PlaceStyle{}, labelFace(),
                                              allSpace, nullptr));
  EXPECT_EQ(fromAll, Texts({"Ce"}));
  WorldNameRangeWork work(s, labelFace());
  LabelSpace space;
  EXPECT_EQ(texts(placeWorldNames(work, Projector(view), view, LabelStyle{}, PlaceStyle{}, labelFace(), space, nullptr)),
            fromAll);
  for (size_t i = 0; i < all->names.size(); ++i) {
    const WorldName* worked = work.name(static_cast<int>(i));
    const WorldName& a = all->names[i];
    SCOPED_TRACE(a.text + (a.kind == WorldNameKind::Dot ? " (dot)" : ""));
    if (a.lon > 100) {
      EXPECT_EQ(worked, nullptr) << "far away, not worked out";
      continue;
    }
    ASSERT_NE(worked, nullptr);
    const WorldName& w = *worked;
    EXPECT_EQ(w.text, a.text);
    EXPECT_EQ(w.from, a.from);
    EXPECT_EQ(w.to, a.to);
    EXPECT_EQ(w.origin.x, a.origin.x);
  }
}

TEST(WorldNameRanges, AFrameFromNamesWorkedOutAsAskedShowsWhatAllRangesShow) {
  // A crowd of places on a level shown from view scale 2 on, and views of it one after another
  // (flat, the globe, a turned and tilted map): each frame's names and their spots, from the
  // names worked out as frames ask for them, are those every name's range gives.
  std::vector<OtdItem> crowd;
  for (int k = 0; k < 60; ++k) {
    const double lon = 5.0 + 0.37 * (k % 10) + 0.05 * k;
    const double lat = 45.0 + 0.29 * (k / 10) - 0.03 * (k % 7);
    crowd.push_back(place("Ort" + std::to_string(k), 1e6 - 1000.0 * k, lon, lat));
  }
  const Dataset places = loadItems(crowd);
  struct Case {
    const char* name;
    int projection;
    double lon, lat, scale, rotation, tiltX;
  };
  const Case cases[] = {{"flat, beside the crowd", kProjectionEquirectangular, 12.0, 46.0, 24.0, 0, 0},
                        {"flat, over it", kProjectionEquirectangular, 7.0, 46.0, 16.0, 0, 0},
                        {"flat, turned and tilted", kProjectionEquirectangular, 7.0, 46.0, 12.0, 20, 0.4},
                        {"globe", kProjectionGlobe, 7.0, 46.0, 30.0, 0, 0},
                        {"globe, the crowd off its middle", kProjectionGlobe, 40.0, 46.0, 2.5, 0, 0}};
  for (const int projection : {kProjectionEquirectangular, kProjectionGlobe}) {
    WorldNameSettings s = placeSettings(places);
    s.projection = projection;
    s.placeLevels = {{&places, 2.0, kInf}};
    const auto all = computeWorldNameRanges(s, labelFace());
    WorldNameRangeWork work(s, labelFace());
    for (const Case& c : cases) {
      if (c.projection != projection) continue;
      SCOPED_TRACE(c.name);
      const View view = hdView(c.projection, c.lon, c.lat, c.scale, c.rotation, c.tiltX);
      const Projector projector(view);
      LabelSpace allSpace;
      LabelSpace workSpace;
      int allRemoved = 0;
      int workRemoved = 0;
      const WorldNameLayers fromAll =
          placeWorldNames(*all, projector, view, LabelStyle{}, PlaceStyle{}, labelFace(), allSpace, &allRemoved);
      const WorldNameLayers fromWork =
          placeWorldNames(work, projector, view, LabelStyle{}, PlaceStyle{}, labelFace(), workSpace, &workRemoved);
      ASSERT_EQ(fromWork.places.texts.size(), fromAll.places.texts.size());
      EXPECT_GT(fromAll.places.texts.size(), 0u);
      for (size_t k = 0; k < fromAll.places.texts.size(); ++k) {
        EXPECT_EQ(fromWork.places.texts[k].text, fromAll.places.texts[k].text);
        EXPECT_EQ(fromWork.places.texts[k].origin.x, fromAll.places.texts[k].origin.x);
        EXPECT_EQ(fromWork.places.texts[k].origin.y, fromAll.places.texts[k].origin.y);
      }
      EXPECT_EQ(fromWork.places.dots.size(), fromAll.places.dots.size());
      EXPECT_EQ(workRemoved, allRemoved);
    }
  }
}

TEST(WorldNameRanges, EveryFrameSizeShowsTheSameNames) {
  const Dataset places = loadItems({place("Alpha", 2e6, 0, 0), place("Beta", 1e6, 1, 0), place("Gamma", 9e5, 0.5, 0.3),
                                    place("Delta", 8e5, -3, 1), place("Epsilon", 7e5, 2, -1)});
  const auto r = computeWorldNameRanges(placeSettings(places), labelFace());
  for (const double z : {2000.0, 8000.0, 20000.0, 60000.0}) {
    SCOPED_TRACE(z);
    const Texts hd = shownAt(*r, z);
    EXPECT_EQ(shownAt(*r, z, 3840, 2160), hd);
    EXPECT_EQ(shownAt(*r, z, 960, 540), hd);
    EXPECT_EQ(shownAt(*r, z, 480, 270), hd);
  }
}

TEST(WorldNameRanges, ThreadsWorkingThemOutAtOnceAgree) {
  const Dataset countries = loadItems({landia()});
  const Dataset places = loadItems({place("Alpha", 2e6, 0, -3), place("Beta", 1e6, 1, -3), place("Gamma", 9e5, 3, 2)});
  WorldNameSettings s = placeSettings(places);
  s.labelsOn = true;
  s.countryLevels = {{&countries, 0.0, kInf}};
  const FontFace face = labelFace();
  const auto serial = computeWorldNameRanges(s, face);
  std::vector<std::shared_ptr<const WorldNameRanges>> found(6);
  std::vector<std::thread> threads;
  for (auto& f : found) threads.emplace_back([&] { f = computeWorldNameRanges(s, face); });
  for (std::thread& t : threads) t.join();
  for (const auto& f : found) {
    ASSERT_EQ(f->names.size(), serial->names.size());
    for (size_t i = 0; i < f->names.size(); ++i) {
      EXPECT_EQ(f->names[i].text, serial->names[i].text);
      EXPECT_EQ(f->names[i].from, serial->names[i].from);
      EXPECT_EQ(f->names[i].to, serial->names[i].to);
    }
  }
}

TEST(WorldNameRanges, ThreadsPlacingFramesFromOneWorkAgree) {
  // One work, frames of different views on several threads at once: each names what every
  // name's range gives for its view.
  std::vector<OtdItem> crowd;
  for (int k = 0; k < 80; ++k)
    crowd.push_back(place("Ort" + std::to_string(k), 1e6 - 1000.0 * k, -20.0 + 0.53 * k, 40.0 + 0.31 * (k % 9)));
  const Dataset places = loadItems(crowd);
  WorldNameSettings s = placeSettings(places);
  s.placeLevels = {{&places, 2.0, kInf}};
  const FontFace face = labelFace();
  const auto all = computeWorldNameRanges(s, face);
  const auto texts = [&](const WorldNameLayers& layers) {
    Texts t;
    for (const PlacedText& p : layers.places.texts) t.push_back(p.text);
    return t;
  };
  const auto viewAt = [](double lon) {
    View view;
    view.width = 960;
    view.height = 540;
    view.lon = lon;
    view.lat = 41.0;
    view.scale = 20.0;
    return view;
  };
  std::vector<Texts> expected;
  for (int t = 0; t < 6; ++t) {
    const View view = viewAt(-18.0 + 4.0 * t);
    LabelSpace space;
    expected.push_back(texts(placeWorldNames(*all, Projector(view), view, LabelStyle{}, PlaceStyle{}, face, space, nullptr)));
    EXPECT_FALSE(expected.back().empty());
  }
  WorldNameRangeWork work(s, face);
  std::vector<Texts> found(expected.size());
  std::vector<std::thread> threads;
  for (size_t t = 0; t < expected.size(); ++t)
    threads.emplace_back([&, t] {
      const View view = viewAt(-18.0 + 4.0 * static_cast<double>(t));
      LabelSpace space;
      found[t] = texts(placeWorldNames(work, Projector(view), view, LabelStyle{}, PlaceStyle{}, face, space, nullptr));
    });
  for (std::thread& t : threads) t.join();
  for (size_t t = 0; t < expected.size(); ++t) EXPECT_EQ(found[t], expected[t]) << "view " << t;
}

TEST(WorldNameRanges, PlacesKeepTheirOwnDotsWhenTheCountriesBeforeThemChange) {
  // The places' dots and names outlive a change of the countries, and the countries' names a change
  // of the places: each name must still point to its own dot when fewer or more countries come
  // before the places.
  OtdItem far = labelItem("Fernland", 100, 40, 5);
  far.boundsFromRings = false;
  far.minLon = 70;
  far.maxLon = 130;
  far.minLat = 20;
  far.maxLat = 60;
  const Dataset countries = loadItems({landia(), far});
  const Dataset places = loadItems({place("Alpha", 2e6, 0, -3), place("Beta", 1e6, 1, -3), place("Gamma", 9e5, 3, 2)});
  WorldNameSettings s = placeSettings(places);
  s.labelsOn = true;
  s.countryLevels = {{&countries, 0.0, kInf}};
  struct Step {
    double rank;
    double leastPopulation;
    size_t countries;
    size_t places;
  };
  // Fewer countries, then as many as before, then fewer places: each half is kept while the other changes.
  const Step steps[] = {{10, 0, 2, 3}, {3, 0, 1, 3}, {10, 0, 2, 3}, {10, 1.5e6, 2, 1}, {3, 1.5e6, 1, 1}};
  for (const Step& step : steps) {
    SCOPED_TRACE(std::to_string(step.rank) + " " + std::to_string(step.leastPopulation));
    s.labels.labelRank = step.rank;
    s.places.placesMinPop = step.leastPopulation;
    const auto r = computeWorldNameRanges(s, labelFace());
    ASSERT_EQ(r->names.size(), step.countries + 2 * step.places);
    for (size_t i = 0; i < step.countries; ++i) EXPECT_EQ(r->names[i].kind, WorldNameKind::Country);
    for (const WorldName& n : r->names) {
      if (n.kind != WorldNameKind::PlaceName) continue;
      SCOPED_TRACE(n.text);
      ASSERT_GE(n.dot, 0);
      ASSERT_LT(static_cast<size_t>(n.dot), r->names.size());
      const WorldName& dot = r->names[static_cast<size_t>(n.dot)];
      EXPECT_EQ(dot.kind, WorldNameKind::Dot);
      EXPECT_EQ(dot.lon, n.lon);
      EXPECT_EQ(dot.lat, n.lat);
    }
  }
}

TEST(WorldNameRanges, SettingsThatMoveNoNameGiveTheSameRanges) {
  const Dataset places = loadItems({place("Alpha", 2e6, 0, 0)});
  const WorldNameSettings base = placeSettings(places);
  struct Case {
    const char* name;
    void (*change)(WorldNameSettings*);
    bool same;
  };
  const Case cases[] = {
      {"text colour", [](WorldNameSettings* s) { s->places.placesTextColour = {1, 0, 0, 1}; }, true},
      {"dot colour", [](WorldNameSettings* s) { s->labels.labelColour = {0, 1, 0, 1}; }, true},
      {"least population", [](WorldNameSettings* s) { s->places.placesMinPop = 5; }, false},
      {"text size", [](WorldNameSettings* s) { s->places.placesTextSize = 2; }, false},
      {"frame shape", [](WorldNameSettings* s) { s->aspect = 9.0 / 16.0; }, false},
      {"projection", [](WorldNameSettings* s) { s->projection = kProjectionGlobe; }, false},
      {"marked country", [](WorldNameSettings* s) { s->markCountry = "Italien"; }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WorldNameSettings changed = base;
    c.change(&changed);
    EXPECT_EQ(giveSameRanges(base, changed), c.same);
  }
}

}  // namespace
}  // namespace ot::test

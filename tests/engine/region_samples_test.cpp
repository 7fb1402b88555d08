/*
 * Loads the two bundled sample maps and checks their content and drawing. Both must carry example
 * markings and fill every layer, and their building tags and road kinds must fit the paint rules.
 * The village sample must sit at its real coordinates, and a tilted studio frame must render
 * identically on two threads at once. loadSample reports a load failure with its message but still
 * returns the map, so callers assert loaded before use.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <thread>

#include "draw/regional/regional_common.hpp"
#include "draw/regional/studio_buildings.hpp"
#include "gfx_test_support.hpp"
#include "ot/context.hpp"
#include "ot/image.hpp"
#include "ot/projector.hpp"
#include "ot/regional_map.hpp"

namespace {

ot::RegionalMap loadSample(const std::string& name) {
  ot::RegionalMap map;
  std::string err;
  EXPECT_TRUE(map.load(ot::test::sourcePath("resources/maps/" + name), &err)) << err;
  return map;
}

TEST(RegionSamples, BothLoadAsExamplesWithEveryLayer) {
  for (const char* name : {"hamburg", "vitte"}) {
    SCOPED_TRACE(name);
    const ot::RegionalMap map = loadSample(name);
    ASSERT_TRUE(map.loaded);
    const ot::CountryRecord& origin = map.origin.records.front();
    EXPECT_NE(std::string(map.origin.str(origin.localName)).find("Beispiel"), std::string::npos);
    EXPECT_NE(std::string(map.origin.str(origin.name)).find("example"), std::string::npos);
    for (const ot::Dataset& layer : map.layers) EXPECT_FALSE(layer.records.empty());
    EXPECT_FALSE(map.land.records.empty());
    EXPECT_FALSE(map.landuse.records.empty());
    EXPECT_FALSE(map.roadNames.records.empty());
    // Every building says how high it is, within the height rule's bounds.
    for (const ot::CountryRecord& b : map.buildings().records) {
      const std::string tag = map.buildings().str(b.economy);
      // rfind at position 0 is a starts-with check, and 12 is the length of the prefix, so the
      // tail is the number; every sample tag must parse to exactly its own value.
      ASSERT_EQ(tag.rfind("ot-height-m:", 0), 0u) << tag;
      EXPECT_NEAR(ot::buildingHeight(tag.c_str()), std::stod(tag.substr(12)), 1e-9) << tag;
    }
  }
}

TEST(RegionSamples, HamburgHasEveryPaintedRoadClassAndVitteItsVillage) {
  const ot::RegionalMap hamburg = loadSample("hamburg");
  std::set<int> buckets;
  for (const ot::CountryRecord& r : hamburg.roads().records)
    buckets.insert(ot::roadPaint(hamburg.roads().str(r.kind), true, {1.0, 1.0}, 1.0, 1.0).bucket);
  EXPECT_EQ(buckets, (std::set<int>{0, 1, 2, 3, 4, 5, 6}));

  const ot::RegionalMap vitte = loadSample("vitte");
  bool village = false;
  for (const ot::CountryRecord& p : vitte.places().records)
    village |= std::string(vitte.places().str(p.name)) == "Vitte";
  EXPECT_TRUE(village);
  // The village lies at its real place on the island.
  EXPECT_NEAR(vitte.centerLon(), 13.115, 0.01);
  EXPECT_NEAR(vitte.centerLat(), 54.557, 0.01);
}

// A tilted studio frame of the sample, fitted as the plug-in fits it.
ot::Image renderStudio(const ot::RegionalMap& map, int* drawn) {
  // fitView fills the small frame before the fourfold zoom and tilt are applied, and the image is
  // returned only after ctx.end().
  ot::View view = ot::test::frameView(320, 180);
  view.projection = ot::kProjectionMercator;
  map.fitView(&view, 0.08, true);
  view.scale *= 4.0;
  view.tiltX = 0.6;
  ot::RegionalStyle style;
  style.studio = true;
  ot::Image image(view.width, view.height);
  ot::Context ctx(image);
  ot::drawRegionalMap(ctx, map, ot::Projector(view), view, style, drawn);
  ctx.end();
  return image;
}

TEST(RegionSamples, TiltedStudioFramesAreTheSameOnEveryThread) {
  for (const char* name : {"hamburg", "vitte"}) {
    SCOPED_TRACE(name);
    const ot::RegionalMap map = loadSample(name);
    int drawnHere = 0;
    int drawnThere = 0;
    ot::Image there;
    // The worker and this thread render the same const map at the same time, so shared mutable
    // state in the drawing path would show as differing pixels or counts; join comes before
    // anything reads there.
    std::thread worker([&] { there = renderStudio(map, &drawnThere); });
    const ot::Image here = renderStudio(map, &drawnHere);
    worker.join();
    EXPECT_GT(drawnHere, 10);
    EXPECT_EQ(drawnHere, drawnThere);
    ASSERT_EQ(here.height(), there.height());
    bool same = true;
    for (int y = 0; y < here.height(); ++y)
      same &= std::memcmp(here.row(y), there.row(y), sizeof(uint32_t) * here.width()) == 0;
    EXPECT_TRUE(same);
  }
}

}  // namespace

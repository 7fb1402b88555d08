/*
 * Checks two per-feature rules of the regional map drawing. roadPaint turns a road kind, a named
 * flag and a scale pair into a paint bucket, a line width and a fade alpha. buildingHeight reads a
 * height in metres from a building's tag string. Each test walks a table of cases, and its trace
 * label names any failing row.
 */
#include <gtest/gtest.h>

#include <string>

#include "draw/regional/regional_common.hpp"
#include "draw/regional/studio_buildings.hpp"

namespace {

TEST(RegionRoadPaint, ClassesBucketsWidthsAndFades) {
  struct Case {
    const char* kind;
    bool named;
    double g;
    int bucket;
    double width;  // at size factor 2 and width factor 1.5
    double alpha;
  };
  // Every expected width is the width at unit factors times this product, 2.0 × 1.5 = 3, matching
  // the factors passed to roadPaint below.
  const double k = 2.0 * 1.5;
  const Case cases[] = {
      {"motorway", true, 1.0, 6, k * 12, 1},          // 15 m at 1 px/m, held at 12
      {"trunk", false, 0.1, 6, k * 4.5, 1},           // 1.5 px raised to 4.5
      {"motorway_link", true, 0.5, 6, k * 7.5, 1},    // the link is the road
      {"primary", true, 0.5, 5, k * 5.5, 1},
      {"secondary", true, 0.5, 4, k * 4, 1},
      {"tertiary", true, 0.5, 3, k * 3, 1},
      {"living_street", true, 0.5, 2, k * 2.3, 1},
      {"road", true, 0.15, 2, k * 1.6, 0.5},          // half way through its fade
      {"service", true, 0.32, 1, k * 1.1, 0},         // fade starts
      {"service", true, 0.78, 1, k * 2.496, 1},
      {"footway", true, 0.55, 0, k * 0.65, 0},
      {"footway", true, 1.35, 0, k * 1.35, 1},
      {"footway", false, 1.35, 0, k * 1.35, -1},  // its own fade: computed below
      {"cycleway", false, 1.8, 0, k * 1.4, 1},
      {"steps", true, 1.0, 0, k * 1.0, 0},
      {"steps", false, 1.9, 0, k * 1.4, 1},
      {"_link", true, 1.0, -1, 0, 0},                 // nothing is left to shorten
      {"Motorway", true, 1.0, -1, 0, 0},              // case matters
      {"track", true, 1.0, -1, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.kind) + (c.named ? " named" : " unnamed") + " at " + std::to_string(c.g));
    // The scale pair is passed as {g, g}, so both of its parts vary together in every row.
    const ot::RoadPaint p = ot::roadPaint(c.kind, c.named, {c.g, c.g}, 2.0, 1.5);
    EXPECT_EQ(p.bucket, c.bucket);
    EXPECT_NEAR(p.width, c.width, 1e-9);
    // A negative alpha marks the row whose fade is a smoothstep: t = (1.35 − 0.85) / (1.8 − 0.85)
    // ≈ 0.526 gives t²(3 − 2t) ≈ 0.539.
    if (c.alpha < 0) {
      const double t = (1.35 - 0.85) / (1.8 - 0.85);
      EXPECT_NEAR(p.alpha, t * t * (3 - 2 * t), 1e-9);
    } else {
      EXPECT_NEAR(p.alpha, c.alpha, 1e-9);
    }
  }
}

TEST(RegionBuildingHeight, TagRuleBoundsAndDefault) {
  struct Case {
    const char* economy;
    double metres;
  };
  // Anything but the prefix followed by a plain decimal in 0.5 .. 1200 gives 6 m: a sign, a space,
  // trailing text or a second point all do. The number part may be at most 32 characters, leading
  // zeros included.
  const Case cases[] = {
      {"", 6},
      {"height:20", 6},
      {"ot-height-m:", 6},
      {"ot-height-m:.", 6},
      {"ot-height-m:0.4", 6},
      {"ot-height-m:0.5", 0.5},
      {"ot-height-m:5.", 5},
      {"ot-height-m:.5", 0.5},
      {"ot-height-m:12.25", 12.25},
      {"ot-height-m:1200", 1200},
      {"ot-height-m:1200.5", 6},
      {"ot-height-m:99999", 6},
      {"ot-height-m:12a", 6},
      {"ot-height-m:1.2.3", 6},
      {"ot-height-m:-5", 6},
      {"ot-height-m: 5", 6},
      {"ot-height-m:00000000000000000000000000000012", 12},   // 32 characters
      {"ot-height-m:000000000000000000000000000000012", 6},   // 33 characters
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.economy);
    EXPECT_NEAR(ot::buildingHeight(c.economy), c.metres, 1e-9);
  }
}

}  // namespace

#include <gtest/gtest.h>

#include <limits>

#include "gfx_test_support.hpp"
#include "ot/label_placement.hpp"
#include "ot/view.hpp"

namespace ot {
namespace {

TEST(LabelPlacement, Cases) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  std::vector<Box> strips;
  for (double x = 0; x < 100; x += 4)
    if (x < 64 || x > 76) strips.push_back({x, 0, x + 2, 100});
  struct Case {
    const char* name;
    Box box;
    std::vector<Box> obstacles;
    std::vector<Box> placed;
    double margin;
    double minMargin;
    Vec2 expected;
  };
  const Case cases[] = {
      {"no obstacles", {10, 10, 20, 20}, {}, {}, 2, 0, {0, 0}},
      {"touching only", {10, 10, 20, 20}, {{20, 10, 30, 20}}, {}, 2, 0, {0, 0}},
      {"invalid obstacle ignored", {10, 10, 20, 20}, {{nan, 0, 50, 50}, {15, 15, 12, 30}}, {}, 2, 0, {0, 0}},
      // Overlapping by 2 on the right: 4 to the left is shortest.
      {"shortest move", {10, 40, 20, 50}, {{18, 30, 60, 60}}, {}, 2, 0, {-4, 0}},
      // Near the right edge moving right would leave the frame; up (14) beats left (27).
      {"stays in the frame", {80, 40, 95, 50}, {{70, 38, 100, 52}}, {}, 2, 0, {0, -14}},
      // Straight left would land on the placed box; left and up past its top edge is next.
      {"avoids placed boxes", {10, 40, 20, 50}, {{18, 30, 60, 60}}, {{0, 35, 9, 55}}, 2, 0, {-4, -17}},
      {"negative margin counts 0", {10, 40, 20, 50}, {{18, 30, 60, 60}}, {}, -5, 0, {-2, 0}},
      // minMargin 9 keeps the box 9 px from every edge: left (to x0 = 6) fails, up is 22.
      {"frame margin", {10, 40, 20, 50}, {{18, 30, 60, 60}}, {}, 2, 9, {0, -22}},
      {"nothing fits", {10, 10, 90, 90}, {{0, 0, 100, 100}}, {}, 2, 0, {0, 0}},
      // Strips 2 px wide every 4 px leave one gap, from x 62 to 80: the box's left edge goes 2 px past 62.
      {"the one gap among many", {45, 45, 55, 55}, strips, {}, 2, 0, {19, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Vec2 d = labelOffsetAroundBoxes(c.box, c.obstacles, test::frameView(100, 100), c.margin, c.placed, c.minMargin);
    EXPECT_DOUBLE_EQ(d.x, c.expected.x);
    EXPECT_DOUBLE_EQ(d.y, c.expected.y);
  }
}

TEST(LabelPlacement, NeverLandsOnASecondObstacle) {
  // Clearing the first obstacle to the left (dx -7, the shortest) would hit the second; the move goes up.
  const Box box{40, 40, 50, 50};
  const std::vector<Box> obstacles = {{45, 35, 60, 55}, {25, 30, 39, 60}};
  const Vec2 d = labelOffsetAroundBoxes(box, obstacles, test::frameView(100, 100), 2, {}, 0);
  const Box moved{box.x0 + d.x, box.y0 + d.y, box.x1 + d.x, box.y1 + d.y};
  for (const Box& o : obstacles) {
    EXPECT_FALSE(moved.x0 < o.x1 && o.x0 < moved.x1 && moved.y0 < o.y1 && o.y0 < moved.y1);
  }
  EXPECT_DOUBLE_EQ(d.x, 0);
  EXPECT_DOUBLE_EQ(d.y, -17);
}

}  // namespace
}  // namespace ot

// The box helpers every layer shares: whether two boxes meet (a shared edge counts) or overlap (it
// does not), whether a box is usable, growing a box by a point, clipping a segment to a box; at the
// border and with NaN.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "ot/geometry2d.hpp"

namespace ot {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// A box given as x0, y0, x1, y1 touches another when they share only an edge or a corner. It
// overlaps only when their interiors meet. Each case is checked in both orders.
TEST(Boxes, ASharedEdgeTouchesButDoesNotOverlapAndNaNMeetsNothing) {
  const Box a{10, 10, 20, 20};
  struct Case {
    const char* what;
    Box b;
    bool touches;
    bool overlaps;
  };
  const Case cases[] = {
      {"sharing the right edge", {20, 10, 30, 20}, true, false},
      {"sharing the bottom edge", {10, 20, 20, 30}, true, false},
      {"sharing a corner", {20, 20, 30, 30}, true, false},
      {"just right of it", {20.001, 10, 30, 20}, false, false},
      {"just left of it", {0, 0, 9.999, 30}, false, false},
      {"inside it", {12, 12, 14, 14}, true, true},
      {"a NaN side", {kNaN, 12, 14, 14}, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(touchesOrOverlaps(a, c.b), c.touches);
    EXPECT_EQ(touchesOrOverlaps(c.b, a), c.touches);
    EXPECT_EQ(overlaps(a, c.b), c.overlaps);
    EXPECT_EQ(overlaps(c.b, a), c.overlaps);
  }
  EXPECT_TRUE(isUsableBox(a));
  // A usable box needs finite sides with x0 < x1 and y0 < y1. Zero width, inverted sides, NaN and
  // infinity all fail.
  for (const Box& b : {Box{10, 10, 10, 20}, Box{10, 20, 20, 10}, Box{kNaN, 10, 20, 20}, Box{10, 10, 20, INFINITY}})
    EXPECT_FALSE(isUsableBox(b));
}

TEST(Boxes, ExtendingByAPointLeavesANaNCoordinateOut) {
  Box b{10, 10, 20, 20};
  // Only the x coordinate 5 widens the box. The NaN y leaves y0 and y1 unchanged.
  extend(&b, 5, kNaN);
  EXPECT_EQ(b.x0, 5);
  EXPECT_EQ(b.y0, 10);
  EXPECT_EQ(b.y1, 20);
  extend(&b, Vec2{30, 40});
  EXPECT_EQ(b.x1, 30);
  EXPECT_EQ(b.y1, 40);
}

// The segment is a + t·d for t in 0 … 1, and t0 and t1 bound the part of it on the box. Across the
// box: x = −5 + 20t reaches 0 at t = 0.25 and 10 at t = 0.75.
TEST(Boxes, ClippingASegmentKeepsWhatLiesOnTheBoxIncludingItsEdges) {
  const Box box{0, 0, 10, 10};
  struct Case {
    const char* what;
    Vec2 a;
    Vec2 d;
    bool inside;
    double t0;
    double t1;
  };
  const Case cases[] = {
      {"across the box", {-5, 5}, {20, 0}, true, 0.25, 0.75},
      {"along its top edge", {-5, 0}, {20, 0}, true, 0.25, 0.75},
      {"parallel above it", {-5, -1}, {20, 0}, false, 0, 0},
      {"ending on its left edge", {-5, 5}, {5, 0}, true, 1, 1},
      {"a point inside", {5, 5}, {0, 0}, true, 0, 1},
      {"past a corner", {-5, 6}, {6, 6}, false, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    double t0 = -1;
    double t1 = -1;
    ASSERT_EQ(clipSegment(c.a, c.d, box, &t0, &t1), c.inside);
    if (!c.inside) continue;
    EXPECT_DOUBLE_EQ(t0, c.t0);
    EXPECT_DOUBLE_EQ(t1, c.t1);
  }
}

}  // namespace
}  // namespace ot

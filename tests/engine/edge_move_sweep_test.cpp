// The way of a name moved inside the frame at its edge: slid back to its own spot along a pan, and
// along a zoom out about the frame's centre until it needs no move, meeting the names that move
// out with their points only where they stand.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "draw/world_names/edge_move_sweep.hpp"

namespace ot {
namespace {

// A frame of 1000 × 500: a name's point at (990, 250), its box 100 × 20 about it, moved 40 to the
// left to keep to the right edge. Zooming out, its point reaches x = 950, where the box fits, at
// g = 450 / 490 − 1.
constexpr double kWidth = 1000;
constexpr double kHeight = 500;
constexpr Vec2 kCentre{500, 250};
const EdgeMove kMoved{{900, 240, 1000, 260}, {-40, 0}, {990, 250}, 0.0};

TEST(EdgeMoveSweep, APanSlidesTheBoxBackToItsOwnSpot) {
  const Box slid = panSweep(kMoved);
  EXPECT_DOUBLE_EQ(slid.x0, 900);
  EXPECT_DOUBLE_EQ(slid.x1, 1040);
  EXPECT_DOUBLE_EQ(slid.y0, 240);
  EXPECT_DOUBLE_EQ(slid.y1, 260);
}

TEST(EdgeMoveSweep, AZoomMeetsOnlyNamesInTheWayWhereBothStand) {
  const double fits = 450.0 / 490.0 - 1.0;  // about −0.082
  // A name just off the frame, at (1030, 250): zooming out, it touches the moved box from
  // g = −10 / 530 (about −0.019) down, and is clear of it again below g = −150 / 530.
  const PointedBox offFrame{{1010, 245, 1050, 255}, {1030, 250}};
  struct Case {
    const char* what;
    PointedBox other;
    double ownSince;
    bool meets;
  };
  const double always = -std::numeric_limits<double>::infinity();
  const Case cases[] = {
      {"a name further in moves away from the box", {{830, 245, 870, 255}, {850, 250}}, always, false},
      {"a name off the frame comes into its way", offFrame, always, true},
      {"that name shows only where it has not yet come to the box", {offFrame.box, offFrame.point, -0.01}, always,
       false},
      {"that name shows from where it touches the box", {offFrame.box, offFrame.point, -10.0 / 530}, always, true},
      {"the moved name shows only where the other has not yet come", offFrame, -0.01, false},
      {"the moved name's own range starts once they meet", offFrame, fits + 0.01, true},
      {"a name below stays below all the way", {{1010, 290, 1050, 310}, {1030, 300}}, always, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EdgeMove moved = kMoved;
    moved.since = c.ownSince;
    EXPECT_EQ(meetsAlongZoom(moved, {c.other}, kCentre, kWidth, kHeight), c.meets);
  }
}

TEST(EdgeMoveSweep, ABoxNotMovedHasNoWay) {
  const EdgeMove standing{{400, 240, 500, 260}, {0, 0}, {450, 250}, 0.0};
  EXPECT_FALSE(meetsAlongZoom(standing, {{{390, 235, 510, 265}, {450, 250}}}, kCentre, kWidth, kHeight));
}

}  // namespace
}  // namespace ot

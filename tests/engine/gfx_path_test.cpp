/*
 * Checks Path's own bookkeeping without drawing anything. It covers four things: boxes that hug
 * curves rather than their control points, non-finite coordinates being dropped, drawing after
 * close reopening at the figure's start, and combining, moving and clearing paths. Each test
 * builds a path through the public calls and reads back its commands, points or bounding box.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "ot/path.hpp"

namespace ot {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

TEST(GfxPath, BoundingBoxIsTightAroundCurves) {
  struct Case {
    const char* name;
    Path path;
    Box expected;
  };
  Path circle;
  circle.addCircle(50, 40, 10);
  Path quad;
  quad.moveTo(0, 0);
  quad.quadTo(10, 20, 20, 0);  // peak at y = 10
  Path cubic;
  cubic.moveTo(0, 0);
  cubic.cubicTo(0, -30, 30, -30, 30, 0);  // peak at y = -22.5
  Path round;
  round.addRoundRect(5, 6, 20, 10, 4);
  // The expected boxes follow the curves, not their control points. The quad's control point at y
  // = 20 yields a top of 10, half of 20 at t = 0.5. The cubic's two control points at y = -30
  // yield three quarters of -30.
  const Case cases[] = {
      {"circle", circle, {40, 30, 60, 50}},
      {"quad", quad, {0, 0, 20, 10}},
      {"cubic", cubic, {0, -22.5, 30, 0}},
      {"round rect", round, {5, 6, 25, 16}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::optional<Box> box = c.path.boundingBox();
    ASSERT_TRUE(box.has_value());
    EXPECT_NEAR(box->x0, c.expected.x0, 1e-6);
    EXPECT_NEAR(box->y0, c.expected.y0, 1e-6);
    EXPECT_NEAR(box->x1, c.expected.x1, 1e-6);
    EXPECT_NEAR(box->y1, c.expected.y1, 1e-6);
  }
  // An empty path gives no box at all, not a zero-sized one.
  EXPECT_FALSE(Path().boundingBox().has_value());
}

TEST(GfxPath, NonFinitePointsAreDropped) {
  Path p;
  p.moveTo(0, 0);
  p.lineTo(kNaN, 5);              // dropped
  p.lineTo(10, 0);
  p.moveTo(kNaN, 0);              // ends the figure
  p.lineTo(20, 20);               // starts a new one
  p.cubicTo(kNaN, 0, 0, 0, 30, 30);  // becomes a line
  p.quadTo(1, 1, kNaN, 2);        // dropped
  const std::vector<PathCommand> expected = {PathCommand::Move, PathCommand::Line, PathCommand::Move,
                                             PathCommand::Line};
  EXPECT_EQ(p.commands(), expected);
  // The kept points are (0,0), (10,0), (20,20) and (30,30), so a box reaching 30 shows that no NaN
  // leaked in.
  ASSERT_EQ(p.points().size(), 4u);
  EXPECT_EQ(p.points()[3].x, 30);
  const Box box = *p.boundingBox();
  EXPECT_EQ(box.x1, 30);
  EXPECT_EQ(box.y1, 30);
}

TEST(GfxPath, LineAfterCloseRestartsAtTheFigureStart) {
  Path p;
  p.moveTo(1, 2);
  p.lineTo(5, 2);
  p.close();
  p.lineTo(7, 7);
  const std::vector<PathCommand> expected = {PathCommand::Move, PathCommand::Line, PathCommand::Close,
                                             PathCommand::Move, PathCommand::Line};
  EXPECT_EQ(p.commands(), expected);
  // The inserted Move's point, the third one, is the closed figure's start (1, 2).
  EXPECT_EQ(p.points()[2].x, 1);
  EXPECT_EQ(p.points()[2].y, 2);
}

TEST(GfxPath, EmptinessAndCombining) {
  Path a;
  EXPECT_TRUE(a.isEmpty());
  a.addRect(0, 0, 2, 2);
  EXPECT_FALSE(a.isEmpty());
  Path b;
  b.addPath(a, 10, 20);
  // Appending b to itself doubles it. Both copies sit at a's rectangle moved to 10..12 by 20..22.
  b.addPath(b);
  EXPECT_EQ(b.commandCount(), 2 * a.commandCount());
  EXPECT_EQ(b.boundingBox()->x0, 10);
  EXPECT_EQ(b.boundingBox()->y1, 22);
  b.translate(-10, -20);
  EXPECT_EQ(b.boundingBox()->x0, 0);
  b.clear();
  EXPECT_TRUE(b.isEmpty());
}

}  // namespace
}  // namespace ot

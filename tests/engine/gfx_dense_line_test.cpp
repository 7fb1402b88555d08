// Round-capped lines: an ordinary one keeps the pixels Cairo's stroker gives it; one that crosses
// the rows many times over (a zigzag) covers each pixel once, however often it passes, and a
// figure of no length in it still shows as a dot.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include "ot/context.hpp"
#include "ot/image.hpp"
#include "ot/path.hpp"

namespace ot {
namespace {

constexpr int kWidth = 200;
constexpr int kHeight = 100;
constexpr double kPenWidth = 5.0;
// Half opaque, so that a pixel covered twice would show darker.
constexpr uint32_t kColour = 0x80FF0000u;

// With `throughCairo`, a clip off the pixel grid, wider than the frame, leaves the whole line to
// Cairo's stroker, as every round-capped line was drawn before.
void stroke(Image& image, const Path& path, bool throughCairo = false) {
  Context ctx(image);
  if (throughCairo) ctx.clipToRect(-0.5, -0.5, kWidth + 1.0, kHeight + 1.0);
  ctx.setStrokeWidth(kPenWidth);
  ctx.setStrokeCaps(StrokeCap::Round);
  ctx.setStrokeJoin(StrokeJoin::Round);
  ctx.strokePath(path, kColour);
}

// A road winding across the frame, a loop where it crosses itself, and a figure of no length.
TEST(DenseLine, AnOrdinaryLineKeepsCairosPixels) {
  Path path;
  for (int i = 0; i <= 60; ++i) {
    const double t = i / 60.0;
    const double x = 10.0 + 180.0 * t + 25.0 * std::sin(t * 9.0);
    const double y = 50.0 + 30.0 * std::sin(t * 5.0);
    if (i == 0) {
      path.moveTo(x, y);
    } else {
      path.lineTo(x, y);
    }
  }
  path.moveTo(30.0, 85.0);
  path.lineTo(30.0, 85.0);
  Image drawn(kWidth, kHeight);
  Image before(kWidth, kHeight);
  stroke(drawn, path);
  stroke(before, path, true);
  int differing = 0;
  int covered = 0;
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      differing += drawn.pixelAt(x, y) != before.pixelAt(x, y);
      covered += drawn.pixelAt(x, y) != 0;
    }
  }
  EXPECT_EQ(differing, 0);
  EXPECT_GT(covered, 1000);
}

// 400 legs from the bottom of a band to its top and back, 0.4 px apart: all but the band's edges
// is covered once, in the colour's own alpha; beside it a figure of no length is a dot.
TEST(DenseLine, AZigzagCoversEachPixelOnceAndKeepsItsDots) {
  Path path;
  for (int i = 0; i < 400; ++i) path.lineTo(20.0 + 0.4 * i, i % 2 ? 80.0 : 20.0);
  path.moveTo(190.0, 50.0);
  path.lineTo(190.0, 50.0);
  Image image(kWidth, kHeight);
  stroke(image, path);
  int darker = 0;
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) darker += (image.pixelAt(x, y) >> 24) > 0x80u;
  }
  EXPECT_EQ(darker, 0);
  struct Probe {
    int x, y;
    uint32_t alpha;
  };
  const Probe probes[] = {{25, 22, 0x80}, {100, 50, 0x80}, {175, 78, 0x80}, {100, 12, 0},
                          {100, 88, 0},   {190, 50, 0x80}, {186, 50, 0},    {190, 46, 0}};
  for (const Probe& p : probes) {
    SCOPED_TRACE(testing::Message() << p.x << "," << p.y);
    EXPECT_EQ(image.pixelAt(p.x, p.y) >> 24, p.alpha);
  }
}

}  // namespace
}  // namespace ot

// Straight lines stroked one by one into a coverage plane, those sharing no pixel in one
// converter pass: every pixel must still be covered as if by each line independently.

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "coverage_sampler.hpp"
#include "gfx/coverage_plane.hpp"
#include "gfx/coverage_raster.hpp"
#include "gfx/line_batches.hpp"
#include "ot/image.hpp"

namespace ot {
namespace {

using test::Polygon;
using test::sampled;

constexpr int kW = 40;
constexpr int kH = 32;

struct Segment {
  Vec2 a, b;
};

Polygon outlineOf(const Segment& s, double halfWidth) {
  const double length = std::hypot(s.b.x - s.a.x, s.b.y - s.a.y);
  const double nx = -(s.b.y - s.a.y) / length * halfWidth;
  const double ny = (s.b.x - s.a.x) / length * halfWidth;
  return {{s.a.x + nx, s.a.y + ny}, {s.b.x + nx, s.b.y + ny}, {s.b.x - nx, s.b.y - ny}, {s.a.x - nx, s.a.y - ny}};
}

// The lines drawn through the batches in white on transparent; the passes they took.
int drawn(const std::vector<Segment>& lines, double halfWidth, const PixelClip& clip, Image* image) {
  CoverageRaster raster;
  CoveragePlane plane;
  LineBatches batches;
  plane.reset(clip);
  batches.reset(clip, halfWidth);
  for (const Segment& s : lines) batches.add(s.a, s.b);
  const int passes = batches.coverToo(&raster, &plane);
  ImagePixels pixels(*image);
  const PixelTarget target{reinterpret_cast<unsigned char*>(pixels.row(0)), kW, kH,
                           static_cast<int>(reinterpret_cast<unsigned char*>(pixels.row(1)) -
                                            reinterpret_cast<unsigned char*>(pixels.row(0)))};
  plane.paint(target, 0xFFFFFFFFu);
  return passes;
}

struct Case {
  std::string name;
  std::vector<Segment> lines;
  double halfWidth;
  std::optional<int> passes;  // the converter's passes they must take, where known
};

std::vector<Case> cases() {
  // Parallel lines ever closer together, across the tiles' borders: the first pairs share no
  // pixel, the last ones overlap.
  std::vector<Segment> closing;
  double x = 1.3;
  for (int i = 0; i < 12; ++i) {
    closing.push_back({{x, 2.2}, {x + 3.1, 29.6}});
    x += 5.0 - 0.4 * i;
  }
  // Short lines meeting in one point, as at a mesh's fan centre: each needs a pass of its own.
  std::vector<Segment> fan;
  for (int i = 0; i < 9; ++i) {
    const double angle = 0.15 + i * 0.17;
    fan.push_back({{3.4, 3.6}, {3.4 + 13.0 * std::cos(angle), 3.6 + 12.0 * std::sin(angle)}});
  }
  // Long lines crossing go through the converter one by one, each covering the pixels they share.
  const std::vector<Segment> crossing = {{{1.2, 2.4}, {38.6, 29.1}}, {{2.7, 30.2}, {37.1, 1.6}}, {{19.6, 0.4}, {20.9, 31.5}}};
  std::vector<Segment> apart;
  for (int i = 0; i < 6; ++i) apart.push_back({{2.5 + 6.0 * i, 4.5 + i}, {5.5 + 6.0 * i, 7.25 + 2.0 * i}});
  // Beyond the clip on every side, or of no length: nothing to draw.
  const std::vector<Segment> outside = {{{-9.0, 3.0}, {-0.5, 20.0}}, {{41.0, 2.0}, {55.0, 30.0}}, {{4.0, -6.0}, {30.0, -0.6}},
                                        {{4.0, 32.6}, {30.0, 44.0}}, {{12.0, 12.0}, {12.0, 12.0}}};
  return {
      {"lines closing in", closing, 0.45, std::nullopt},
      {"a fan", fan, 0.6, 9},
      {"long lines crossing", crossing, 0.5, 3},
      {"lines apart", apart, 0.45, 1},
      {"nothing inside", outside, 0.45, 0},
  };
}

TEST(LineBatches, LinesCoverIndependentlyInFewPasses) {
  const PixelClip clip{0, 0, kW, kH};
  for (const Case& c : cases()) {
    SCOPED_TRACE(c.name);
    std::vector<double> uncovered(static_cast<std::size_t>(kW) * kH, 1.0);
    for (const Segment& s : c.lines) {
      if (s.a.x == s.b.x && s.a.y == s.b.y) continue;
      const std::vector<double> line = sampled({outlineOf(s, c.halfWidth)}, FillRule::NonZero, kW, kH);
      for (std::size_t i = 0; i < uncovered.size(); ++i) uncovered[i] *= 1.0 - line[i];
    }
    std::vector<double> expected(uncovered.size());
    for (std::size_t i = 0; i < expected.size(); ++i) expected[i] = 1.0 - uncovered[i];
    Image image(kW, kH);
    const int passes = drawn(c.lines, c.halfWidth, clip, &image);
    if (c.passes) {
      EXPECT_EQ(passes, *c.passes);
    }
    const test::Worst worst = test::worstAgainst(image, expected);
    EXPECT_LE(worst.difference, 3) << "at " << worst.x << ", " << worst.y;
  }
}

// Only the clip changes: lines reaching beyond it are cut at its sides.
TEST(LineBatches, LinesStayInsideTheClip) {
  const PixelClip clip{6, 5, 30, 24};
  const std::vector<Segment> lines = {{{1.0, 2.0}, {38.0, 30.0}}, {{20.5, -3.0}, {21.5, 35.0}}};
  Image image(kW, kH);
  EXPECT_EQ(drawn(lines, 0.5, clip, &image), 2);
  int lit = 0;
  for (int y = 0; y < kH; ++y) {
    for (int x = 0; x < kW; ++x) {
      const bool inside = x >= clip.x0 && x < clip.x1 && y >= clip.y0 && y < clip.y1;
      if (!inside) {
        EXPECT_EQ(image.pixelAt(x, y), 0u) << x << ", " << y;
      }
      lit += inside && image.pixelAt(x, y) != 0;
    }
  }
  EXPECT_GT(lit, 40);
}

}  // namespace
}  // namespace ot

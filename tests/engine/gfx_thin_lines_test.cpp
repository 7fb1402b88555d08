// Straight butt-capped lines covering a plane one by one, each in cells of its own: every pixel
// must be covered as if by each line independently, and only inside the clip.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "coverage_sampler.hpp"
#include "gfx/coverage_plane.hpp"
#include "gfx/thin_lines.hpp"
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

PixelTarget targetOf(ImagePixels& pixels) {
  return PixelTarget{reinterpret_cast<unsigned char*>(pixels.row(0)), kW, kH,
                     static_cast<int>(reinterpret_cast<unsigned char*>(pixels.row(1)) -
                                      reinterpret_cast<unsigned char*>(pixels.row(0)))};
}

// The lines drawn in white on transparent, through a plane.
Image drawn(const std::vector<Segment>& lines, double halfWidth, const PixelClip& clip) {
  Image image(kW, kH);
  CoveragePlane plane;
  ThinLines thin;
  plane.reset(clip);
  thin.reset(clip, halfWidth);
  for (const Segment& s : lines) thin.add(s.a, s.b);
  thin.coverToo(&plane);
  ImagePixels pixels(image);
  plane.paint(targetOf(pixels), 0xFFFFFFFFu);
  return image;
}

// What the sampler gives each pixel inside the clip when every line covers it independently.
std::vector<double> expectedOf(const std::vector<Segment>& lines, double halfWidth, const PixelClip& clip) {
  std::vector<double> uncovered(static_cast<std::size_t>(kW) * kH, 1.0);
  for (const Segment& s : lines) {
    if (s.a.x == s.b.x && s.a.y == s.b.y) continue;
    const std::vector<double> line = sampled({outlineOf(s, halfWidth)}, FillRule::NonZero, kW, kH);
    for (std::size_t i = 0; i < uncovered.size(); ++i) uncovered[i] *= 1.0 - line[i];
  }
  std::vector<double> expected(uncovered.size(), 0.0);
  for (int y = clip.y0; y < clip.y1; ++y)
    for (int x = clip.x0; x < clip.x1; ++x) {
      const std::size_t i = static_cast<std::size_t>(y) * kW + x;
      expected[i] = 1.0 - uncovered[i];
    }
  return expected;
}

struct Case {
  std::string name;
  std::vector<Segment> lines;
  double halfWidth;
  PixelClip clip;
};

std::vector<Case> cases() {
  const PixelClip whole{0, 0, kW, kH};
  // Parallel lines ever closer together: the first pairs share no pixel, the last ones overlap.
  std::vector<Segment> closing;
  double x = 1.3;
  for (int i = 0; i < 12; ++i) {
    closing.push_back({{x, 2.2}, {x + 3.1, 29.6}});
    x += 5.0 - 0.4 * i;
  }
  // Short lines meeting in one point, as at a mesh's fan centre.
  std::vector<Segment> fan;
  for (int i = 0; i < 9; ++i) {
    const double angle = 0.15 + i * 0.17;
    fan.push_back({{3.4, 3.6}, {3.4 + 13.0 * std::cos(angle), 3.6 + 12.0 * std::sin(angle)}});
  }
  const std::vector<Segment> crossing = {{{1.2, 2.4}, {38.6, 29.1}}, {{2.7, 30.2}, {37.1, 1.6}}, {{19.6, 0.4}, {20.9, 31.5}}};
  std::vector<Segment> apart;
  for (int i = 0; i < 6; ++i) apart.push_back({{2.5 + 6.0 * i, 4.5 + i}, {5.5 + 6.0 * i, 7.25 + 2.0 * i}});
  // Level, upright, shorter than a pixel and ending on pixel corners: rows and columns the
  // outline's edges only touch.
  const std::vector<Segment> aligned = {{{2.0, 4.5}, {30.0, 4.5}}, {{6.5, 8.0}, {6.5, 27.0}}, {{12.0, 10.0}, {20.0, 18.0}},
                                        {{25.3, 20.6}, {25.55, 20.8}}, {{31.0, 11.0}, {31.0, 11.2}}};
  // Beyond the clip on every side, or of no length: nothing to draw.
  const std::vector<Segment> outside = {{{-9.0, 3.0}, {-0.5, 20.0}}, {{41.0, 2.0}, {55.0, 30.0}}, {{4.0, -6.0}, {30.0, -0.6}},
                                        {{4.0, 32.6}, {30.0, 44.0}}, {{12.0, 12.0}, {12.0, 12.0}}};
  // Across the sides of a clip inside the image, steep and flat, cut within a row.
  const std::vector<Segment> cut = {{{1.0, 2.0}, {38.0, 30.0}}, {{20.5, -3.0}, {21.5, 35.0}}, {{0.5, 14.3}, {39.5, 16.9}},
                                    {{4.0, 23.0}, {9.0, 20.0}}};
  return {
      {"lines closing in", closing, 0.45, whole},
      {"a fan", fan, 0.6, whole},
      {"long lines crossing", crossing, 0.5, whole},
      {"lines apart", apart, 0.45, whole},
      {"level, upright and short lines", aligned, 0.45, whole},
      {"nothing inside", outside, 0.45, whole},
      {"lines cut by the clip", cut, 0.5, PixelClip{6, 5, 30, 24}},
  };
}

TEST(ThinLines, LinesCoverIndependently) {
  for (const Case& c : cases()) {
    SCOPED_TRACE(c.name);
    const Image image = drawn(c.lines, c.halfWidth, c.clip);
    const test::Worst worst = test::worstAgainst(image, expectedOf(c.lines, c.halfWidth, c.clip));
    EXPECT_LE(worst.difference, 3) << "at " << worst.x << ", " << worst.y;
  }
}

// An opaque colour goes straight into the pixels, line after line, over a ground of many colours:
// each channel must still be the ground's and the colour's mixed by the lines' joint coverage.
TEST(ThinLines, OpaqueLinesPaintAsTheirJointCoverage) {
  constexpr uint32_t kColour = 0xFF3080C0u;
  const auto groundAt = [](int x, int y) {
    return 0xFF000000u | static_cast<uint32_t>(x * 6) << 16 | static_cast<uint32_t>(y * 7) << 8 | static_cast<uint32_t>(200 - x - y);
  };
  const auto channel = [](uint32_t p, int shift) { return static_cast<int>((p >> shift) & 0xFFu); };
  for (const Case& c : cases()) {
    SCOPED_TRACE(c.name);
    Image image(kW, kH);
    {
      ImagePixels pixels(image);
      for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) pixels.row(y)[x] = groundAt(x, y);
      ThinLines thin;
      thin.reset(c.clip, c.halfWidth);
      for (const Segment& s : c.lines) thin.add(s.a, s.b);
      thin.paint(targetOf(pixels), kColour);
    }
    const std::vector<double> coverage = expectedOf(c.lines, c.halfWidth, c.clip);
    int worst = 0;
    int solid = 0;
    for (int y = 0; y < kH; ++y) {
      for (int x = 0; x < kW; ++x) {
        const double a = coverage[static_cast<std::size_t>(y) * kW + x];
        const uint32_t got = image.pixelAt(x, y);
        solid += a > 0.999 && got == kColour;
        for (const int shift : {0, 8, 16, 24}) {
          const double want = channel(kColour, shift) * a + channel(groundAt(x, y), shift) * (1.0 - a);
          worst = std::max(worst, std::abs(channel(got, shift) - static_cast<int>(std::lround(want))));
        }
      }
    }
    EXPECT_LE(worst, 3);
    if (c.name == "a fan") {
      EXPECT_GT(solid, 0) << "where lines meet, the pixels are the colour itself";
    }
  }
}

// Only the clip changes: lines reaching beyond it are cut at its sides.
TEST(ThinLines, LinesStayInsideTheClip) {
  const PixelClip clip{6, 5, 30, 24};
  const std::vector<Segment> lines = {{{1.0, 2.0}, {38.0, 30.0}}, {{20.5, -3.0}, {21.5, 35.0}}};
  const Image image = drawn(lines, 0.5, clip);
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

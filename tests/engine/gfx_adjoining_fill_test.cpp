// Figures that tile a region, each in its own colour: where two meet inside a pixel they share it
// by their coverage, and the ground shows only as far as none covers the pixel. Filled one after
// another, the later figure would cover a pixel in which the ground still shows through the
// earlier one's edge: a line darker than both along every shared border.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "coverage_sampler.hpp"
#include "gfx_test_support.hpp"
#include "ot/context.hpp"
#include "ot/image.hpp"
#include "ot/path.hpp"

namespace ot {
namespace {

using test::Polygon;

constexpr int kW = 32;
constexpr int kH = 30;
constexpr uint32_t kGround = 0xFF203040u;

struct Case {
  std::string name;
  std::vector<std::vector<Polygon>> tiles;  // the figures of each path
  std::vector<uint32_t> colours;
};

Polygon rectangle(double x, double y, double w, double h) { return {{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}}; }

std::vector<Case> cases() {
  const Vec2 centre{15.45, 14.3};
  const Polygon frameOuter = rectangle(2.35, 2.6, 26.2, 24.9);
  const Polygon hole = {{9.3, 8.45}, {9.3, 21.15}, {22.7, 21.15}, {22.7, 8.45}};  // wound against the outer ring
  return {
      {"two boxes sharing an upright edge", {{rectangle(3.3, 2.6, 10.45, 11.8)}, {rectangle(13.75, 2.6, 9.1, 11.8)}},
       {0xFFFF0000u, 0xFF00FF00u}},
      {"two triangles sharing a slanted edge",
       {{{{4.1, 3.3}, {24.6, 25.2}, {3.8, 24.9}}}, {{{4.1, 3.3}, {25.3, 4.05}, {24.6, 25.2}}}},
       {0xFFFFFFFFu, 0xFF0000FFu}},
      {"three meeting in a point",
       {{{centre, {3.2, 3.9}, {27.6, 2.8}}}, {{centre, {27.6, 2.8}, {21.3, 27.1}}}, {{centre, {21.3, 27.1}, {3.2, 3.9}}}},
       {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu}},
      {"a country inside a ring-shaped neighbour", {{frameOuter, hole}, {{{9.3, 8.45}, {22.7, 8.45}, {22.7, 21.15}, {9.3, 21.15}}}},
       {0xFFE0E0E0u, 0xFF802000u}},
  };
}

Image filledTogether(const std::vector<Path>& paths, const std::vector<uint32_t>& colours) {
  Image image = test::filledImage(kW, kH, kGround);
  Context ctx(image);
  std::vector<const Path*> pointers;
  for (const Path& p : paths) pointers.push_back(&p);
  ctx.fillAdjoining(pointers, colours);
  ctx.end();
  return image;
}

Image filledOneByOne(const std::vector<Path>& paths, const std::vector<uint32_t>& colours) {
  Image image = test::filledImage(kW, kH, kGround);
  Context ctx(image);
  for (std::size_t i = 0; i < paths.size(); ++i) ctx.fillPath(paths[i], colours[i]);
  ctx.end();
  return image;
}

TEST(AdjoiningFill, NeighboursShareTheirBorderPixels) {
  for (const Case& c : cases()) {
    SCOPED_TRACE(c.name);
    std::vector<Path> paths;
    std::vector<std::vector<double>> coverage;
    for (const std::vector<Polygon>& tile : c.tiles) {
      paths.push_back(test::pathOf(tile));
      coverage.push_back(test::sampled(tile, FillRule::NonZero, kW, kH));
    }
    const Image together = filledTogether(paths, c.colours);
    const Image oneByOne = filledOneByOne(paths, c.colours);
    int worst = 0;
    int worstOneByOne = 0;
    int shared = 0;
    for (int y = 0; y < kH; ++y) {
      for (int x = 0; x < kW; ++x) {
        const std::size_t i = static_cast<std::size_t>(y) * kW + x;
        double ground = 1.0;
        int covering = 0;
        for (const std::vector<double>& cov : coverage) {
          ground -= cov[i];
          covering += cov[i] > 0.02;
        }
        shared += covering > 1;
        for (int shift : {0, 8, 16, 24}) {
          double want = std::max(ground, 0.0) * ((kGround >> shift) & 0xFFu);
          for (std::size_t t = 0; t < coverage.size(); ++t) want += coverage[t][i] * ((c.colours[t] >> shift) & 0xFFu);
          const int got = static_cast<int>((together.pixelAt(x, y) >> shift) & 0xFFu);
          const int old = static_cast<int>((oneByOne.pixelAt(x, y) >> shift) & 0xFFu);
          worst = std::max(worst, std::abs(got - static_cast<int>(std::lround(want))));
          worstOneByOne = std::max(worstOneByOne, std::abs(old - static_cast<int>(std::lround(want))));
        }
      }
    }
    EXPECT_GT(shared, 10);
    EXPECT_LE(worst, 3);
    // The cases are ones where the ground would show between neighbours.
    EXPECT_GT(worstOneByOne, 32);
  }
}

// With a colour that is not opaque, the ground must show through each figure: the figures are
// filled one after another; one figure alone is an ordinary fill.
TEST(AdjoiningFill, FillsOneByOneWhereSharingCannotHold) {
  const std::vector<Path> paths = {test::pathOf({rectangle(3.3, 2.6, 10.45, 11.8)}),
                                    test::pathOf({rectangle(13.75, 2.6, 9.1, 11.8)})};
  const std::vector<uint32_t> seeThrough = {0x80FF0000u, 0xFF00FF00u};
  EXPECT_TRUE(test::sameBytes(filledTogether(paths, seeThrough), filledOneByOne(paths, seeThrough)));
  const std::vector<Path> one = {paths[0]};
  EXPECT_TRUE(test::sameBytes(filledTogether(one, {0xFFFF0000u}), filledOneByOne(one, {0xFFFF0000u})));
}

}  // namespace
}  // namespace ot

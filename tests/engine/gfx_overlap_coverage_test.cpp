// Where a fill's figures overlap, or a figure overlaps itself, a pixel's coverage must follow the
// fill rule: what a winding-rule sampler of the same path gives, not the windings summed. The
// sampler (coverage_sampler.hpp) takes many rows per pixel and, in each, the exact spans where the rule holds.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "ot/context.hpp"
#include "ot/image.hpp"
#include "ot/path.hpp"
#include "coverage_sampler.hpp"

namespace ot {
namespace {

using test::Polygon;
using test::Worst;
using test::pathOf;
using test::sampled;
using test::worstAgainst;

struct Case {
  std::string name;
  std::vector<Polygon> figures;
  // Within 3 / 255 where the edges are followed exactly. Where dozens of edges cross within a
  // few pixels, the converter samples rows a sixteenth of a pixel apart instead, each off by up
  // to half that where an edge runs level.
  int tolerance = 3;
};

Polygon rectangle(double x, double y, double w, double h) { return {{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}}; }

Polygon mirroredInX(const Polygon& figure, double axis) {
  Polygon out;
  for (const Vec2& p : figure) out.push_back({2 * axis - p.x, p.y});
  return out;
}

Polygon star(int points, int step, Vec2 centre, double radius, double turn) {
  Polygon out;
  for (int i = 0; i < points; ++i) {
    const double angle = turn + i * step * 2 * M_PI / points;
    out.push_back({centre.x + radius * std::cos(angle), centre.y + radius * std::sin(angle)});
  }
  return out;
}

std::vector<Case> cases() {
  const Polygon box = rectangle(3.3, 2.6, 17.45, 11.8);
  const Polygon slanted = {{4.2, 3.1}, {27.7, 6.35}, {19.4, 25.8}, {2.9, 17.05}};
  const Polygon triangle = {{6.3, 4.4}, {21.8, 9.15}, {9.6, 26.3}};
  return {
      {"a box twice", {box, box}},
      {"a slanted figure twice", {slanted, slanted}},
      {"a figure three times", {triangle, triangle, triangle}},
      {"a self-overlapping star", {star(5, 2, {16.2, 15.3}, 12.4, -M_PI / 2)}},
      {"a seven-pointed star turned", {star(7, 3, {15.7, 16.1}, 13.1, 0.37)}},
      {"two boxes sharing an edge", {rectangle(3.3, 2.6, 10.45, 11.8), rectangle(13.75, 2.6, 9.1, 11.8)}},
      {"two triangles sharing a slanted edge", {{{4.1, 3.3}, {24.6, 25.2}, {3.8, 24.9}}, {{4.1, 3.3}, {25.3, 4.05}, {24.6, 25.2}}}},
      {"a figure and its mirror image", {triangle, mirroredInX(triangle, 14.35)}},
      {"boxes crossing, one turned the other way",
       {rectangle(3.3, 8.2, 24.1, 6.7), mirroredInX(rectangle(10.15, 2.45, 6.6, 24.2), 13.45)}},
      {"a star of 97 points crossing itself in every pixel", {star(97, 48, {16.1, 15.2}, 13.6, 0.05)}, 12},
      {"a star of 97 points over the left edge", {star(97, 48, {3.1, 15.2}, 13.6, 0.05)}, 12},
  };
}

TEST(OverlapCoverage, FollowsTheFillRuleAsASamplerDoes) {
  constexpr int kW = 32;
  constexpr int kH = 30;
  for (const Case& c : cases()) {
    for (const FillRule rule : {FillRule::NonZero, FillRule::EvenOdd}) {
      SCOPED_TRACE(c.name + (rule == FillRule::NonZero ? ", non-zero" : ", even-odd"));
      Image image(kW, kH);
      Context ctx(image);
      ctx.setFillRule(rule);
      ctx.fillPath(pathOf(c.figures), 0xFFFFFFFFu);
      ctx.end();
      const Worst worst = worstAgainst(image, sampled(c.figures, rule, kW, kH));
      EXPECT_LE(worst.difference, c.tolerance) << "at " << worst.x << ", " << worst.y;
    }
  }
}

// Thin lines fanning out from one point, as the mesh look's spokes do. In pairs a quarter of a
// pixel apart, their outlines overlap along their whole length, with gaps between the pairs in the
// same pixels; eighty of them, all overlap round the point they start from. A stroke that asks for
// it covers the lines' union; summed, it covers more.
struct Fan {
  std::string name;
  Path lines;
  std::vector<Polygon> outlines;  // each line's area, butt-ended
  int tolerance;                  // for the union, as for the fills above
};

constexpr int kFanW = 48;
constexpr int kFanH = 40;
constexpr double kFanLineWidth = 0.5;

std::vector<Fan> fans() {
  std::vector<Vec2> pairs;
  for (int i = 0; i < 16; ++i) pairs.push_back({45.6, 1.4 * (3.1 + 1.45 * (i / 2) + 0.25 * (i % 2))});
  std::vector<Vec2> dense;
  for (int i = 0; i < 80; ++i) {
    const double angle = 0.021 + i * 1.3 / 80;
    dense.push_back({2.3 + 44.0 * std::cos(angle), 1.7 + 44.0 * std::sin(angle)});
  }
  const Vec2 from{2.3, 1.7};
  std::vector<Fan> out;
  for (auto& [name, ends, tolerance] :
       {std::tuple{"lines in pairs", pairs, 3}, std::tuple{"eighty lines from one point", dense, 12}}) {
    Fan fan{name, {}, {}, tolerance};
    for (const Vec2& to : ends) {
      fan.lines.moveTo(from.x, from.y);
      fan.lines.lineTo(to.x, to.y);
      const double length = std::hypot(to.x - from.x, to.y - from.y);
      const Vec2 side{-(to.y - from.y) / length * kFanLineWidth / 2, (to.x - from.x) / length * kFanLineWidth / 2};
      fan.outlines.push_back({{from.x + side.x, from.y + side.y},
                              {to.x + side.x, to.y + side.y},
                              {to.x - side.x, to.y - side.y},
                              {from.x - side.x, from.y - side.y}});
    }
    out.push_back(std::move(fan));
  }
  return out;
}

Image strokedFan(const Path& lines) {
  Image image(kFanW, kFanH);
  Context ctx(image);
  ctx.setStrokeWidth(kFanLineWidth);
  ctx.strokePath(lines, 0xFFFFFFFFu);
  ctx.end();
  return image;
}

TEST(OverlapCoverage, StrokedLinesThatAskForItCoverTheirUnion) {
  for (Fan& fan : fans()) {
    const std::vector<double> expected = sampled(fan.outlines, FillRule::NonZero, kFanW, kFanH);
    for (const bool resolved : {true, false}) {
      SCOPED_TRACE(fan.name + (resolved ? ", resolved" : ", summed"));
      fan.lines.setStrokeOverlapsResolved(resolved);
      const Worst worst = worstAgainst(strokedFan(fan.lines), expected);
      if (resolved) {
        EXPECT_LE(worst.difference, fan.tolerance) << "at " << worst.x << ", " << worst.y;
      } else {
        EXPECT_GT(worst.difference, 32);
      }
    }
  }
}

// Stroked figure by figure, each line covers a pixel as if independently of the others: the part
// left uncovered is the product of what each line leaves. Summed, the pixels where lines meet
// turn solid; here no more pixels are solid than in the lines' union.
TEST(OverlapCoverage, StrokedFigureByFigureLinesCoverIndependently) {
  const auto solidPixels = [](const std::vector<double>& coverage) {
    return std::count_if(coverage.begin(), coverage.end(), [](double c) { return c >= 250.0 / 255.0; });
  };
  for (Fan& fan : fans()) {
    SCOPED_TRACE(fan.name);
    std::vector<double> uncovered(static_cast<std::size_t>(kFanW) * kFanH, 1.0);
    for (const Polygon& outline : fan.outlines) {
      const std::vector<double> line = sampled({outline}, FillRule::NonZero, kFanW, kFanH);
      for (std::size_t i = 0; i < uncovered.size(); ++i) uncovered[i] *= 1.0 - line[i];
    }
    std::vector<double> expected(uncovered.size());
    for (std::size_t i = 0; i < expected.size(); ++i) expected[i] = 1.0 - uncovered[i];
    fan.lines.setStrokeCoverageByFigure(true);
    const Image image = strokedFan(fan.lines);
    const Worst worst = worstAgainst(image, expected);
    EXPECT_LE(worst.difference, 3) << "at " << worst.x << ", " << worst.y;
    std::vector<double> got(expected.size());
    for (int y = 0; y < kFanH; ++y)
      for (int x = 0; x < kFanW; ++x) got[static_cast<std::size_t>(y) * kFanW + x] = (image.pixelAt(x, y) >> 24) / 255.0;
    const std::vector<double> united = sampled(fan.outlines, FillRule::NonZero, kFanW, kFanH);
    EXPECT_LE(solidPixels(got), solidPixels(united));
    fan.lines.setStrokeCoverageByFigure(false);
    EXPECT_GT(worstAgainst(strokedFan(fan.lines), expected).difference, 32) << "summed";
  }
}

// Filled twice, a figure is the figure once under the non-zero rule and nothing under even-odd.
TEST(OverlapCoverage, TwiceIsOnceOrNothing) {
  constexpr int kW = 24;
  constexpr int kH = 20;
  const Polygon figure = {{2.35, 3.7}, {21.4, 1.9}, {17.25, 18.6}, {5.05, 15.15}};
  const auto fill = [&](int times, FillRule rule) {
    Image image(kW, kH);
    Context ctx(image);
    ctx.setFillRule(rule);
    ctx.fillPath(pathOf(std::vector<Polygon>(static_cast<std::size_t>(times), figure)), 0xFFFFFFFFu);
    ctx.end();
    return image;
  };
  const Image once = fill(1, FillRule::NonZero);
  const Image twice = fill(2, FillRule::NonZero);
  const Image twiceEvenOdd = fill(2, FillRule::EvenOdd);
  int partial = 0;
  for (int y = 0; y < kH; ++y) {
    for (int x = 0; x < kW; ++x) {
      const int a = static_cast<int>(once.pixelAt(x, y) >> 24);
      partial += a > 0 && a < 255;
      EXPECT_NEAR(static_cast<int>(twice.pixelAt(x, y) >> 24), a, 1) << x << ", " << y;
      EXPECT_LE(static_cast<int>(twiceEvenOdd.pixelAt(x, y) >> 24), 1) << x << ", " << y;
    }
  }
  EXPECT_GT(partial, 40);
}

// Figures of random corners, some beyond the image's sides, under both rules: a few corners each,
// which the converter resolves from the exact boundary, or one of many corners in a few pixels,
// whose rows it resolves column by column, sampling the densest columns.
TEST(OverlapCoverage, RandomFiguresFollowTheSampler) {
  constexpr int kW = 24;
  constexpr int kH = 20;
  uint32_t state = 12345u;
  const auto next = [&state](double lo, double hi) {
    state = state * 1664525u + 1013904223u;
    return lo + (hi - lo) * (state >> 8) / 16777216.0;
  };
  for (int round = 0; round < 40; ++round) {
    const bool dense = round % 4 == 3;
    std::vector<Polygon> figures;
    const int count = dense ? 1 : 1 + round % 3;
    for (int f = 0; f < count; ++f) {
      Polygon figure;
      const int corners = dense ? 240 : 3 + (round + f) % 6;
      for (int i = 0; i < corners; ++i) {
        figure.push_back(dense ? Vec2{next(4.0, 16.0), next(3.0, 14.0)} : Vec2{next(-4.0, 28.0), next(-3.0, 23.0)});
      }
      figures.push_back(figure);
    }
    for (const FillRule rule : {FillRule::NonZero, FillRule::EvenOdd}) {
      SCOPED_TRACE(std::to_string(round) + (rule == FillRule::NonZero ? ", non-zero" : ", even-odd"));
      Image image(kW, kH);
      Context ctx(image);
      ctx.setFillRule(rule);
      ctx.fillPath(pathOf(figures), 0xFFFFFFFFu);
      ctx.end();
      const Worst worst = worstAgainst(image, sampled(figures, rule, kW, kH));
      EXPECT_LE(worst.difference, dense ? 12 : 3) << "at " << worst.x << ", " << worst.y;
    }
  }
}

}  // namespace
}  // namespace ot

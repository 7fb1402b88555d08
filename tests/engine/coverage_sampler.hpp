/*
 * Computes reference coverage for test polygons by sampling many scanlines per pixel row and
 * measuring the exact inside spans on each, then finds the largest alpha mismatch between that
 * coverage and a rendered image. pathOf turns the same polygons into the Path the renderer fills,
 * sampled turns them into per-pixel coverage under a fill rule, and worstAgainst compares the two.
 * The polygons and the width and height given to sampled must be the ones used to render the
 * image.
 */
#pragma once
// A winding-rule sampler to hold the scan converter's coverage against: many rows per pixel and,
// in each, the exact spans where the rule holds.

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>
#include <vector>

#include "ot/context.hpp"
#include "ot/image.hpp"
#include "ot/path.hpp"

namespace ot::test {

using Polygon = std::vector<Vec2>;

// Each polygon becomes one closed figure; figure[0] is read unchecked, so every polygon needs at
// least one point.
inline Path pathOf(const std::vector<Polygon>& figures) {
  Path path;
  for (const Polygon& figure : figures) {
    path.moveTo(figure[0].x, figure[0].y);
    for (std::size_t i = 1; i < figure.size(); ++i) path.lineTo(figure[i].x, figure[i].y);
    path.close();
  }
  return path;
}

// Coverage in 0 … 1 of every pixel by the sampler.
inline std::vector<double> sampled(const std::vector<Polygon>& figures, FillRule rule, int w, int h) {
  constexpr int kRowsPerPixel = 64;
  std::vector<double> coverage(static_cast<std::size_t>(w) * h, 0.0);
  std::vector<std::pair<double, int>> crossings;
  for (int s = 0; s < h * kRowsPerPixel; ++s) {
    // Each sample row sits in the middle of its strip: s = 0 samples y = 0.5/64, and s = 64 begins
    // pixel row 1.
    const double y = (s + 0.5) / kRowsPerPixel;
    crossings.clear();
    for (const Polygon& figure : figures) {
      for (std::size_t i = 0; i < figure.size(); ++i) {
        const Vec2 a = figure[i];
        const Vec2 b = figure[(i + 1) % figure.size()];
        // Half-open test: a vertex exactly on y counts as below, so two edges meeting there give a
        // single crossing, and horizontal edges give none.
        if ((a.y <= y) == (b.y <= y)) continue;
        crossings.emplace_back(a.x + (y - a.y) / (b.y - a.y) * (b.x - a.x), b.y > a.y ? 1 : -1);
      }
    }
    std::sort(crossings.begin(), crossings.end());
    int winding = 0;
    // The winding after crossing i holds over the span up to crossing i+1; the last crossing opens
    // no span, so the loop stops one short.
    for (std::size_t i = 0; i + 1 < crossings.size(); ++i) {
      winding += crossings[i].second;
      const bool inside = rule == FillRule::EvenOdd ? (winding & 1) != 0 : winding != 0;
      if (!inside) continue;
      const double x0 = std::clamp(crossings[i].first, 0.0, static_cast<double>(w));
      const double x1 = std::clamp(crossings[i + 1].first, 0.0, static_cast<double>(w));
      const int row = s / kRowsPerPixel;
      // Spans are clamped to [0, w] first; each pixel gets its overlap with the span divided by
      // 64, so a span covering a whole pixel in all 64 rows adds exactly 1.
      for (int c = static_cast<int>(x0); c < w && c < x1; ++c) {
        const double part = std::min<double>(x1, c + 1) - std::max<double>(x0, c);
        coverage[static_cast<std::size_t>(row) * w + c] += part / kRowsPerPixel;
      }
    }
  }
  return coverage;
}

// The largest difference between the image's alpha and the sampler's coverage, and where.
struct Worst {
  int difference = 0;
  int x = 0;
  int y = 0;
};

inline Worst worstAgainst(const Image& image, const std::vector<double>& expected) {
  Worst worst;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      const int want = static_cast<int>(std::lround(expected[static_cast<std::size_t>(y) * image.width() + x] * 255.0));
      // Alpha is the pixel's top byte; the expected coverage is scaled to 0…255 and rounded to
      // compare in the same units.
      const int got = static_cast<int>(image.pixelAt(x, y) >> 24);
      if (std::abs(got - want) > worst.difference) worst = {std::abs(got - want), x, y};
    }
  }
  return worst;
}

}  // namespace ot::test

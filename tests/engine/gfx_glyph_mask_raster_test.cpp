// The glyph mask raster against a plain reading of its rule, byte for byte: the exact area of each
// pixel, except in rows where one of four probe lines finds a column both outside every figure and
// covered twice; those are covered on eight lines across instead. Here every sample line goes
// through every edge and every row, with none of the raster's shortcuts.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "gfx/glyph_mask_raster.hpp"
#include "gfx/glyph_placement.hpp"
#include "gfx/row_area.hpp"
#include "gfx_test_support.hpp"
#include "ot/font.hpp"
#include "ot/path.hpp"

namespace ot {
namespace {

struct Line {
  double x0, y0, x1, y1;
};

// The lines figures hand a rasteriser, each figure closed.
class LineRecorder : public FigureLines<LineRecorder> {
 public:
  std::vector<Line> lines;

 private:
  friend class FigureLines<LineRecorder>;
  void addFigureLine(double xa, double ya, double xb, double yb) {
    if (ya != yb) lines.push_back(Line{xa, ya, xb, yb});
  }
};

using Polygon = std::vector<Vec2>;

// The outline's figures with each curve cut into eight lines.
std::vector<Polygon> flattened(const Path& path) {
  std::vector<Polygon> figures;
  const std::vector<Vec2>& points = path.points();
  std::size_t at = 0;
  for (const PathCommand command : path.commands()) {
    const Vec2* p = points.data() + at;
    at += pointsOf(command);
    if (command == PathCommand::Move) figures.emplace_back();
    if (command == PathCommand::Close || figures.empty()) continue;
    Polygon& figure = figures.back();
    if (command != PathCommand::Quad && command != PathCommand::Cubic) {
      figure.push_back(p[0]);
      continue;
    }
    const Vec2 a = figure.back();
    for (int i = 1; i <= 8; ++i) {
      const double t = i / 8.0, u = 1.0 - t;
      if (command == PathCommand::Quad) {
        figure.push_back({u * u * a.x + 2 * u * t * p[0].x + t * t * p[1].x, u * u * a.y + 2 * u * t * p[0].y + t * t * p[1].y});
      } else {
        figure.push_back({u * u * u * a.x + 3 * u * u * t * p[0].x + 3 * u * t * t * p[1].x + t * t * t * p[2].x,
                          u * u * u * a.y + 3 * u * u * t * p[0].y + 3 * u * t * t * p[1].y + t * t * t * p[2].y});
      }
    }
  }
  return figures;
}

// A crude pen of the half width around the figures, folding over itself everywhere as a halo's
// outline does: a band along each line and a square at each corner, all wound alike.
std::vector<Polygon> penAround(const std::vector<Polygon>& figures, double half) {
  std::vector<Polygon> pen;
  for (const Polygon& f : figures) {
    for (std::size_t i = 0; i < f.size(); ++i) {
      const Vec2 a = f[i], b = f[(i + 1) % f.size()];
      pen.push_back({{a.x - half, a.y - half}, {a.x + half, a.y - half}, {a.x + half, a.y + half}, {a.x - half, a.y + half}});
      const double length = std::hypot(b.x - a.x, b.y - a.y);
      if (length == 0.0) continue;
      const double nx = (a.y - b.y) / length * half, ny = (b.x - a.x) / length * half;
      pen.push_back({{a.x - nx, a.y - ny}, {b.x - nx, b.y - ny}, {b.x + nx, b.y + ny}, {a.x + nx, a.y + ny}});
    }
  }
  return pen;
}

template <class Raster>
void addFigures(const std::vector<Polygon>& figures, Raster& r) {
  for (const Polygon& f : figures) {
    r.moveTo(f[0].x, f[0].y);
    for (std::size_t i = 1; i < f.size(); ++i) r.lineTo(f[i].x, f[i].y);
  }
  r.closeFigure();
}

struct Crossing {
  float x;
  float direction;
};

// Where sample line s of perRow a row crosses the lines, left to right.
std::vector<Crossing> crossingsOf(const std::vector<Line>& lines, int s, int perRow, int width) {
  std::vector<Crossing> crossings;
  for (const Line& l : lines) {
    const bool down = l.y1 > l.y0;
    const float top = static_cast<float>(down ? l.y0 : l.y1);
    const float bottom = static_cast<float>(down ? l.y1 : l.y0);
    const float xTop = static_cast<float>(down ? l.x0 : l.x1);
    const auto dxdy = static_cast<float>((l.x1 - l.x0) / (l.y1 - l.y0));
    const float p = static_cast<float>(perRow);
    if (static_cast<float>(s) < std::ceil(top * p - 0.5f) || static_cast<float>(s) >= std::ceil(bottom * p - 0.5f))
      continue;
    const float x = xTop + ((static_cast<float>(s) + 0.5f) * (1.0f / perRow) - top) * dxdy;
    crossings.push_back(Crossing{std::clamp(x, 0.0f, static_cast<float>(width)), down ? 1.0f : -1.0f});
  }
  std::stable_sort(crossings.begin(), crossings.end(), [](const Crossing& a, const Crossing& b) { return a.x < b.x; });
  return crossings;
}

// Whether some column of the row lies both outside every figure and where the windings reach two,
// on any of its probe lines, give or take a column.
bool rowOverlaps(const std::vector<Line>& lines, int row, int width) {
  std::vector<bool> outside(static_cast<std::size_t>(width) + 2), twice(static_cast<std::size_t>(width) + 2);
  const auto mark = [](std::vector<bool>& columns, float x0, float x1) {
    for (int c = std::max(static_cast<int>(x0) - 1, 0); c <= static_cast<int>(x1) + 1; ++c)
      columns[static_cast<std::size_t>(c)] = true;
  };
  for (int s = row * 4; s < row * 4 + 4; ++s) {
    float winding = 0.0f;
    float from = 0.0f;
    for (const Crossing& c : crossingsOf(lines, s, 4, width)) {
      if (winding == 0.0f) mark(outside, from, c.x);
      if (std::abs(winding) > 1.5f) mark(twice, from, c.x);
      winding += c.direction;
      from = c.x;
    }
    mark(outside, from, static_cast<float>(width));
  }
  for (int c = 0; c < width; ++c)
    if (outside[static_cast<std::size_t>(c)] && twice[static_cast<std::size_t>(c)]) return true;
  return false;
}

// The mask of the lines, and how many of its rows were covered on sample lines.
GlyphMask referenceMask(std::vector<Line> lines, int* flagged) {
  GlyphMask mask;
  if (lines.empty()) return mask;
  double minX = lines[0].x0, maxX = minX, minY = lines[0].y0, maxY = minY;
  for (const Line& l : lines) {
    for (const double x : {l.x0, l.x1}) minX = std::min(minX, x), maxX = std::max(maxX, x);
    for (const double y : {l.y0, l.y1}) minY = std::min(minY, y), maxY = std::max(maxY, y);
  }
  const double left = std::floor(minX);
  const double top = std::floor(minY);
  mask.left = static_cast<int>(left);
  mask.top = static_cast<int>(top);
  mask.width = std::max(1, static_cast<int>(std::ceil(maxX) - left));
  mask.height = static_cast<int>(std::ceil(maxY) - top);
  const int width = mask.width;
  for (Line& l : lines) l = Line{l.x0 - left, l.y0 - top, l.x1 - left, l.y1 - top};
  std::vector<std::vector<float>> cells(static_cast<std::size_t>(mask.height),
                                        std::vector<float>(static_cast<std::size_t>(width) + 2, 0.0f));
  for (int row = 0; row < mask.height; ++row) {
    std::vector<float>& cell = cells[static_cast<std::size_t>(row)];
    const bool overlaps = rowOverlaps(lines, row, width);
    *flagged += overlaps;
    if (!overlaps) {
      for (const Line& l : lines) {
        const bool down = l.y1 > l.y0;
        const double ya = down ? l.y0 : l.y1, yb = down ? l.y1 : l.y0;
        const double xa = down ? l.x0 : l.x1, xb = down ? l.x1 : l.x0;
        const double dxdy = (xb - xa) / (yb - ya);
        const double y0 = std::max(ya, static_cast<double>(row));
        const double y1 = std::min(yb, row + 1.0);
        if (y1 <= y0) continue;
        const auto xAt = [&](double y) { return std::clamp(y >= yb ? xb : xa + (y - ya) * dxdy, 0.0, double(width)); };
        spreadArea(cell.data(), xAt(y0), xAt(y1), (down ? 1.0 : -1.0) * (y1 - y0));
      }
      continue;
    }
    const auto step = [&](float x, float w) {
      const int c = static_cast<int>(x);
      cell[static_cast<std::size_t>(c)] += w * (1.0f - (x - static_cast<float>(c)));
      cell[static_cast<std::size_t>(c) + 1] += w * (x - static_cast<float>(c));
    };
    for (int s = row * 8; s < row * 8 + 8; ++s) {
      float winding = 0.0f;
      float start = 0.0f;
      for (const Crossing& c : crossingsOf(lines, s, 8, width)) {
        const float before = winding;
        winding += c.direction;
        if (before == 0.0f && winding != 0.0f) start = c.x;
        if (before != 0.0f && winding == 0.0f && c.x > start) {
          step(start, 1.0f / 8);
          step(c.x, -1.0f / 8);
        }
      }
    }
  }
  for (int y = 0; y < mask.height; ++y) {
    float sum = 0.0f;
    for (int x = 0; x < width; ++x) {
      sum += cells[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)];
      mask.coverage.push_back(static_cast<uint8_t>(std::min(std::abs(sum), 1.0f) * 255.0f + 0.5f));
    }
  }
  return mask;
}

// Whether the raster gives the figures the reference mask, byte for byte; the rows the reference
// covered on sample lines, and the mask's height.
testing::AssertionResult isPlainReadingsMask(GlyphMaskRaster& raster, const std::vector<Polygon>& figures, int* flagged,
                                             int* height) {
  raster.reset();
  addFigures(figures, raster);
  GlyphMask mask;
  raster.rasterise(&mask);
  LineRecorder recorder;
  addFigures(figures, recorder);
  const GlyphMask expected = referenceMask(recorder.lines, flagged);
  *height = mask.height;
  if (mask.left != expected.left || mask.top != expected.top || mask.width != expected.width ||
      mask.height != expected.height)
    return testing::AssertionFailure() << "box " << mask.left << "," << mask.top << " " << mask.width << "x"
                                       << mask.height << " instead of " << expected.left << "," << expected.top << " "
                                       << expected.width << "x" << expected.height;
  for (std::size_t i = 0; i < mask.coverage.size(); ++i) {
    if (mask.coverage[i] != expected.coverage[i])
      return testing::AssertionFailure() << "byte " << i << ": " << int(mask.coverage[i]) << " instead of "
                                         << int(expected.coverage[i]);
  }
  return testing::AssertionSuccess();
}

// Letters with bowls, crossing strokes and overlapping contours, filled and with pens that fold
// over themselves, at sizes and parts of a pixel a name may take.
TEST(GlyphMaskRaster, MasksAreThoseOfEverySampleLineThroughEveryEdge) {
  FontFace face;
  ASSERT_TRUE(face.createFromFile(test::interFontPath()));
  GlyphMaskRaster raster;
  int masks = 0, sampled = 0, exact = 0;
  for (const double weight : {400.0, 800.0}) {
    for (const double size : {9.5, 15.0}) {
      Font font;
      ASSERT_TRUE(font.create(face, size, weight));
      GlyphRun run;
      ASSERT_TRUE(font.shape("Øgå&WßQ8%", &run));
      for (const GlyphPlacement& g : run.glyphs) {
        for (const int phase : {0, 30}) {
          GlyphRun one;
          one.glyphs.push_back(GlyphPlacement{g.glyph, 0.0, 0.0});
          Path outline;
          font.appendOutlines(one, double(phase % kPhasesX) / kPhasesX, double(phase / kPhasesX) / kPhasesY, &outline);
          const std::vector<Polygon> letter = flattened(outline);
          for (const double half : {0.0, 0.75, 1.1, 1.6}) {
            SCOPED_TRACE(testing::Message() << "weight " << weight << " size " << size << " glyph " << g.glyph
                                            << " phase " << phase << " pen " << half);
            int flagged = 0;
            int height = 0;
            ASSERT_TRUE(isPlainReadingsMask(raster, half > 0.0 ? penAround(letter, half) : letter, &flagged, &height));
            ++masks;
            sampled += flagged;
            exact += height - flagged;
          }
        }
      }
    }
  }
  // Both ways of covering a row are put to the test.
  EXPECT_GT(masks, 250);
  EXPECT_GT(sampled, 2000);
  EXPECT_GT(exact, 500);
}

// A font may hold a glyph of a great many thin bars, given in any order: the mask stays that of
// the plain reading, filled and with a pen folding over the bars, whichever way they come.
TEST(GlyphMaskRaster, ManyBarsInEitherOrderGiveThePlainReadingsMask) {
  GlyphMaskRaster raster;
  struct Case {
    int bars;
    bool rightToLeft;
    double half;
  };
  const Case cases[] = {{300, true, 0.0}, {300, false, 0.0}, {120, true, 0.3}, {120, false, 0.3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.bars << " bars " << (c.rightToLeft ? "right to left" : "left to right")
                                    << " pen " << c.half);
    std::vector<Polygon> bars;
    const double step = 12.0 / c.bars;
    for (int k = 0; k < c.bars; ++k) {
      const double x = 0.3 + (c.rightToLeft ? c.bars - 1 - k : k) * step;
      bars.push_back({{x, 0.2}, {x + 0.5 * step, 0.2}, {x + 0.5 * step, 6.7}, {x, 6.7}});
    }
    int flagged = 0;
    int height = 0;
    EXPECT_TRUE(isPlainReadingsMask(raster, c.half > 0.0 ? penAround(bars, c.half) : bars, &flagged, &height));
    // The pen's rows are covered on sample lines, the bars' exactly.
    EXPECT_EQ(flagged > 0, c.half > 0.0);
  }
}

}  // namespace
}  // namespace ot

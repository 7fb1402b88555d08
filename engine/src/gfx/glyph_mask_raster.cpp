#include "gfx/glyph_mask_raster.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "gfx/row_area.hpp"

namespace ot {

namespace {

// A glyph box beyond this many pixels a side is no name's letter; such a mask is left empty
// rather than allocated.
constexpr double kMaxSidePx = 4096.0;

// The smallest whole number not below v, for v > −1 (std::ceil is a library call on this target).
inline int ceilAbove(float v) {
  const int c = static_cast<int>(v);
  return c + (static_cast<float>(c) < v);
}

}  // namespace

void GlyphMaskRaster::reset() {
  lines_.clear();
  forgetFigure();
}

void GlyphMaskRaster::addFigureLine(double xa, double ya, double xb, double yb) {
  // Level lines add no area.
  if (ya != yb) lines_.push_back(Line{xa, ya, xb, yb});
}

void GlyphMaskRaster::accumulateLine(const Line& line) {
  const bool down = line.y1 > line.y0;
  const double xa = down ? line.x0 : line.x1;
  const double ya = down ? line.y0 : line.y1;
  const double xb = down ? line.x1 : line.x0;
  const double yb = down ? line.y1 : line.y0;
  const double direction = down ? 1.0 : -1.0;
  const double dxdy = (xb - xa) / (yb - ya);
  const auto xAt = [&](double y) { return y >= yb ? xb : xa + (y - ya) * dxdy; };
  const int lastRow = std::min(static_cast<int>(std::ceil(yb)), height_) - 1;
  for (int row = std::max(static_cast<int>(std::floor(ya)), 0); row <= lastRow; ++row) {
    const double y0 = std::max(ya, static_cast<double>(row));
    const double y1 = std::min(yb, row + 1.0);
    if (y1 <= y0) continue;
    // Rounding may put an end a hair outside the box; the cells take it at its border.
    const double x0 = std::clamp(xAt(y0), 0.0, static_cast<double>(width_));
    const double x1 = std::clamp(xAt(y1), 0.0, static_cast<double>(width_));
    spreadArea(rowCells(row), x0, x1, direction * (y1 - y0));
  }
}

template <int perRow>
void GlyphMaskRaster::gatherCrossings(const std::vector<uint8_t>& rows) {
  const int samples = height_ * perRow;
  firstCrossing_.assign(static_cast<std::size_t>(samples) + 1, 0);
  // Sample s lies at y = (s + 0.5) / perRow; an edge crosses those within [top, bottom), and
  // `visit` sees those of the rows marked in `rows`.
  const auto forSamples = [&](const Edge& e, const auto& visit) {
    int s = ceilAbove(e.top * perRow - 0.5f);
    const int end = std::min(ceilAbove(e.bottom * perRow - 0.5f), samples);
    while (s < end) {
      const int rowEnd = std::min((s / perRow + 1) * perRow, end);
      if (rows[static_cast<std::size_t>(s / perRow)]) {
        for (; s < rowEnd; ++s) visit(s);
      }
      s = rowEnd;
    }
  };
  std::size_t* counts = firstCrossing_.data() + 1;
  for (const Edge& e : edges_) forSamples(e, [&](int s) { ++counts[s]; });
  for (int s = 0; s < samples; ++s) counts[s] += counts[s - 1];
  crossings_.resize(firstCrossing_.back());
  fill_.assign(firstCrossing_.begin(), firstCrossing_.end() - 1);
  for (const Edge& e : edges_) {
    forSamples(e, [&](int s) {
      const float x = e.xTop + ((static_cast<float>(s) + 0.5f) * (1.0f / perRow) - e.top) * e.dxdy;
      crossings_[fill_[static_cast<std::size_t>(s)]++] = Crossing{std::clamp(x, 0.0f, static_cast<float>(width_)), e.direction};
    });
  }
  // A sample line's crossings from left to right; a glyph's lines cross it a few times only.
  for (int s = 0; s < samples; ++s) {
    Crossing* b = crossings_.data() + firstCrossing_[static_cast<std::size_t>(s)];
    Crossing* e = crossings_.data() + firstCrossing_[static_cast<std::size_t>(s) + 1];
    for (Crossing* i = b + 1; i < e; ++i) {
      const Crossing c = *i;
      Crossing* j = i;
      for (; j > b && (j - 1)->x > c.x; --j) *j = *(j - 1);
      *j = c;
    }
  }
}

// The running sum gives a pixel's coverage unless part of it lies outside every figure and part
// where windings reach two or more: there the parts covered twice count twice. Each probe line
// marks the columns its spans of either kind reach, in difference form, and a row is flagged where
// a column has both.
void GlyphMaskRaster::flagOverlappingRows() {
  rowFlagged_.assign(static_cast<std::size_t>(height_), 0);
  everyRow_.assign(static_cast<std::size_t>(height_), 1);
  gatherCrossings<kProbesPerRow>(everyRow_);
  const std::size_t columns = static_cast<std::size_t>(width_) + 3;
  outside_.assign(columns, 0);
  twice_.assign(columns, 0);
  // The columns [x0, x1] reaches and one more on either side: the probes see a few lines of the
  // row only, and a span's end may lean into the next column between them.
  const auto mark = [](std::vector<int>& spans, float x0, float x1) {
    ++spans[static_cast<std::size_t>(std::max(static_cast<int>(x0) - 1, 0))];
    --spans[static_cast<std::size_t>(static_cast<int>(x1)) + 2];
  };
  for (int row = 0; row < height_; ++row) {
    bool anyTwice = false;
    for (int s = row * kProbesPerRow; s < (row + 1) * kProbesPerRow; ++s) {
      float winding = 0.0f;
      float from = 0.0f;
      const std::size_t end = firstCrossing_[static_cast<std::size_t>(s) + 1];
      for (std::size_t i = firstCrossing_[static_cast<std::size_t>(s)]; i < end; ++i) {
        const float to = crossings_[i].x;
        if (winding == 0.0f) mark(outside_, from, to);
        if (std::abs(winding) > 1.5f) {
          mark(twice_, from, to);
          anyTwice = true;
        }
        winding += crossings_[i].direction;
        from = to;
      }
      mark(outside_, from, static_cast<float>(width_));
    }
    if (anyTwice) {
      int outside = 0, twice = 0;
      for (int c = 0; c < width_ && !rowFlagged_[static_cast<std::size_t>(row)]; ++c) {
        outside += outside_[static_cast<std::size_t>(c)];
        twice += twice_[static_cast<std::size_t>(c)];
        if (outside > 0 && twice > 0) rowFlagged_[static_cast<std::size_t>(row)] = 1;
      }
    }
    std::fill(outside_.begin(), outside_.end(), 0);
    std::fill(twice_.begin(), twice_.end(), 0);
  }
}

void GlyphMaskRaster::resolveFlaggedRows() {
  gatherCrossings<kSamplesPerRow>(rowFlagged_);
  constexpr float weight = 1.0f / kSamplesPerRow;
  // Adds the weight to every column from x on, in difference form: the column x lies in takes
  // the part right of x.
  const auto step = [](float* cells, float x, float w) {
    const int c = static_cast<int>(x);
    const float part = x - static_cast<float>(c);
    cells[c] += w * (1.0f - part);
    cells[c + 1] += w * part;
  };
  for (int row = 0; row < height_; ++row) {
    if (!rowFlagged_[static_cast<std::size_t>(row)]) continue;
    float* cells = rowCells(row);
    std::fill(cells, cells + width_ + 2, 0.0f);
    for (int s = row * kSamplesPerRow; s < (row + 1) * kSamplesPerRow; ++s) {
      float winding = 0.0f;
      float start = 0.0f;
      for (std::size_t i = firstCrossing_[static_cast<std::size_t>(s)]; i < firstCrossing_[static_cast<std::size_t>(s) + 1]; ++i) {
        const Crossing& c = crossings_[i];
        const bool wasInside = winding != 0.0f;
        winding += c.direction;
        const bool isInside = winding != 0.0f;
        if (!wasInside && isInside) start = c.x;
        if (wasInside && !isInside && c.x > start) {
          step(cells, start, weight);
          step(cells, c.x, -weight);
        }
      }
    }
  }
}

void GlyphMaskRaster::rasterise(GlyphMask* mask) {
  closeFigure();
  forgetFigure();
  *mask = GlyphMask{};
  if (lines_.empty()) return;
  double minX = std::numeric_limits<double>::infinity(), minY = minX;
  double maxX = -minX, maxY = -minX;
  for (const Line& l : lines_) {
    minX = std::min({minX, l.x0, l.x1});
    maxX = std::max({maxX, l.x0, l.x1});
    minY = std::min({minY, l.y0, l.y1});
    maxY = std::max({maxY, l.y0, l.y1});
  }
  if (!(maxX - minX <= kMaxSidePx) || !(maxY - minY <= kMaxSidePx)) return;
  const double left = std::floor(minX);
  const double top = std::floor(minY);
  width_ = std::max(1, static_cast<int>(std::ceil(maxX) - left));
  height_ = static_cast<int>(std::ceil(maxY) - top);
  for (Line& l : lines_) l = Line{l.x0 - left, l.y0 - top, l.x1 - left, l.y1 - top};
  // Two spare columns on the right take what a line's last column passes on.
  cells_.assign(static_cast<std::size_t>(width_ + 2) * height_, 0.0f);
  edges_.clear();
  for (const Line& l : lines_) {
    accumulateLine(l);
    const bool down = l.y1 > l.y0;
    const double dxdy = (l.x1 - l.x0) / (l.y1 - l.y0);
    edges_.push_back(Edge{static_cast<float>(down ? l.y0 : l.y1), static_cast<float>(down ? l.y1 : l.y0),
                          static_cast<float>(down ? l.x0 : l.x1), static_cast<float>(dxdy), down ? 1.0f : -1.0f});
  }
  flagOverlappingRows();
  resolveFlaggedRows();
  mask->left = static_cast<int>(left);
  mask->top = static_cast<int>(top);
  mask->width = width_;
  mask->height = height_;
  mask->coverage.resize(static_cast<std::size_t>(width_) * height_);
  for (int y = 0; y < height_; ++y) {
    const float* cells = rowCells(y);
    uint8_t* out = &mask->coverage[static_cast<std::size_t>(y) * width_];
    float sum = 0.0f;
    for (int x = 0; x < width_; ++x) {
      sum += cells[x];
      out[x] = static_cast<uint8_t>(std::min(std::abs(sum), 1.0f) * 255.0f + 0.5f);
    }
  }
}

}  // namespace ot

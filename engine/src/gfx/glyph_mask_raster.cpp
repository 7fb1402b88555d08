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

// Up to this many crossings a sample line's are sorted by insertion, quickest for the few a
// letter's lines make.
constexpr int kInsertedCrossings = 32;

}  // namespace

// Left to right, those at one x in the order gathered. A font may hold a glyph of thousands of
// bars in any order: insertion would then cost the square of their number.
void GlyphMaskRaster::sortCrossings(Crossing* line, int count) {
  if (count > kInsertedCrossings) {
    const auto byX = [](const Crossing& a, const Crossing& b) { return a.x < b.x; };
    if (!std::is_sorted(line, line + count, byX)) std::stable_sort(line, line + count, byX);
    return;
  }
  for (int i = 1; i < count; ++i) {
    const Crossing c = line[i];
    int j = i;
    for (; j > 0 && line[j - 1].x > c.x; --j) line[j] = line[j - 1];
    line[j] = c;
  }
}

void GlyphMaskRaster::reset() {
  lines_.clear();
  forgetFigure();
}

void GlyphMaskRaster::addFigureLine(double xa, double ya, double xb, double yb) {
  // Level lines add no area.
  if (ya != yb) lines_.push_back(Line{xa, ya, xb, yb});
}

// Rows covered span by span take nothing from the lines' areas.
void GlyphMaskRaster::accumulateLine(const Line& line, const Edge& edge) {
  const bool down = line.y1 > line.y0;
  const double xa = down ? line.x0 : line.x1;
  const double ya = down ? line.y0 : line.y1;
  const double xb = down ? line.x1 : line.x0;
  const double yb = down ? line.y1 : line.y0;
  const double direction = down ? 1.0 : -1.0;
  const double dxdy = (xb - xa) / (yb - ya);
  const auto xAt = [&](double y) { return y >= yb ? xb : xa + (y - ya) * dxdy; };
  for (int row = edge.rows[0]; row < edge.rows[1]; ++row) {
    if (rowFlagged_[static_cast<std::size_t>(row)]) continue;
    const double y0 = std::max(ya, static_cast<double>(row));
    const double y1 = std::min(yb, row + 1.0);
    if (y1 <= y0) continue;
    // Rounding may put an end a hair outside the box; the cells take it at its border.
    const double x0 = std::clamp(xAt(y0), 0.0, static_cast<double>(width_));
    const double x1 = std::clamp(xAt(y1), 0.0, static_cast<double>(width_));
    spreadArea(rowCells(row), x0, x1, direction * (y1 - y0));
  }
}

void GlyphMaskRaster::listRowEdges() {
  // Counted at each row's end, then filled backwards from there.
  rowEdgesFrom_.assign(static_cast<std::size_t>(height_) + 1, 0);
  uint32_t* from = rowEdgesFrom_.data();
  for (const Edge& e : edges_) {
    for (int row = e.rows[0]; row < e.rows[1]; ++row) ++from[row];
  }
  for (int row = 1; row < height_; ++row) from[row] += from[row - 1];
  from[height_] = from[height_ - 1];
  rowEdges_.resize(from[height_]);
  for (auto i = static_cast<uint32_t>(edges_.size()); i-- > 0;) {
    for (int row = edges_[i].rows[0]; row < edges_[i].rows[1]; ++row) rowEdges_[--from[row]] = i;
  }
}

template <int perRow>
void GlyphMaskRaster::gatherCrossings(int row) {
  const uint32_t* from = rowEdges_.data() + rowEdgesFrom_[static_cast<std::size_t>(row)];
  const uint32_t* end = rowEdges_.data() + rowEdgesFrom_[static_cast<std::size_t>(row) + 1];
  // No line crosses more of the row's edges than there are.
  rowRoom_ = static_cast<std::size_t>(end - from);
  if (crossings_.size() < rowRoom_ * perRow) crossings_.resize(rowRoom_ * perRow);
  const int first = row * perRow;
  float ys[perRow];
  Crossing* lines[perRow];
  int counts[perRow];
  for (int k = 0; k < perRow; ++k) {
    ys[k] = (static_cast<float>(first + k) + 0.5f) * (1.0f / perRow);
    lines[k] = crossings_.data() + static_cast<std::size_t>(k) * rowRoom_;
    counts[k] = 0;
  }
  const float right = static_cast<float>(width_);
  for (; from < end; ++from) {
    const Edge& e = edges_[*from];
    const int* crossed = perRow == kSamplesPerRow ? e.samples : e.probes;
    const int k1 = std::min(crossed[1] - first, perRow);
    for (int k = std::max(crossed[0] - first, 0); k < k1; ++k) {
      const float x = e.xTop + (ys[k] - e.top) * e.dxdy;
      lines[k][counts[k]++] = Crossing{std::clamp(x, 0.0f, right), e.direction};
    }
  }
  for (int k = 0; k < perRow; ++k) sortCrossings(lines[k], counts[k]);
  std::copy(counts, counts + perRow, lineCrossings_);
}

int GlyphMaskRaster::gatherProbe(int row, int probe) {
  const uint32_t* from = rowEdges_.data() + rowEdgesFrom_[static_cast<std::size_t>(row)];
  const uint32_t* end = rowEdges_.data() + rowEdgesFrom_[static_cast<std::size_t>(row) + 1];
  rowRoom_ = static_cast<std::size_t>(end - from);
  if (crossings_.size() < rowRoom_ * kProbesPerRow) crossings_.resize(rowRoom_ * kProbesPerRow);
  Crossing* b = crossings_.data() + static_cast<std::size_t>(probe % kProbesPerRow) * rowRoom_;
  const float y = (static_cast<float>(probe) + 0.5f) * (1.0f / kProbesPerRow);
  const float right = static_cast<float>(width_);
  int n = 0;
  // Every edge of the row takes the next place, and keeps it where it crosses the line.
  for (; from < end; ++from) {
    const Edge& e = edges_[*from];
    const float x = e.xTop + (y - e.top) * e.dxdy;
    b[n] = Crossing{std::clamp(x, 0.0f, right), e.direction};
    n += e.probes[0] <= probe && probe < e.probes[1];
  }
  sortCrossings(b, n);
  return n;
}

// The running sum gives a pixel's coverage unless part of it lies outside every figure and part
// where windings reach two or more: there the parts covered twice count twice. Each probe line
// marks the columns its spans of either kind reach, in difference form, and a row is flagged where
// a column has both. Lines only add marks, so the first line that makes a column both ends the
// row's probing.
void GlyphMaskRaster::flagOverlappingRows() {
  rowFlagged_.assign(static_cast<std::size_t>(height_), 0);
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
    uint8_t& flagged = rowFlagged_[static_cast<std::size_t>(row)];
    // Next to a flagged row the first line mostly flags a row too: the lines are then gathered one
    // by one, else all at once.
    const bool oneByOne = row > 0 && rowFlagged_[static_cast<std::size_t>(row) - 1];
    if (!oneByOne) gatherCrossings<kProbesPerRow>(row);
    // Most rows of a filled glyph never wind beyond one: those need no marks.
    int marked = 0;
    for (int k = 0; k < kProbesPerRow && !flagged; ++k) {
      if (oneByOne) lineCrossings_[k] = gatherProbe(row, row * kProbesPerRow + k);
      if (!marked) {
        const Crossing* c = crossings_.data() + static_cast<std::size_t>(k) * rowRoom_;
        float winding = 0.0f;
        bool twice = false;
        for (int i = 0; i < lineCrossings_[k]; ++i) {
          twice = twice || std::abs(winding) > 1.5f;
          winding += c[i].direction;
        }
        if (!twice) continue;
      }
      for (; marked <= k; ++marked) {
        const Crossing* c = crossings_.data() + static_cast<std::size_t>(marked) * rowRoom_;
        float winding = 0.0f;
        float from = 0.0f;
        for (int i = 0; i < lineCrossings_[marked]; ++i) {
          const float to = c[i].x;
          if (winding == 0.0f) mark(outside_, from, to);
          if (std::abs(winding) > 1.5f) mark(twice_, from, to);
          winding += c[i].direction;
          from = to;
        }
        mark(outside_, from, static_cast<float>(width_));
      }
      int outside = 0, twice = 0;
      for (int x = 0; x < width_ && !flagged; ++x) {
        outside += outside_[static_cast<std::size_t>(x)];
        twice += twice_[static_cast<std::size_t>(x)];
        if (outside > 0 && twice > 0) flagged = 1;
      }
    }
    if (marked) {
      std::fill(outside_.begin(), outside_.end(), 0);
      std::fill(twice_.begin(), twice_.end(), 0);
    }
  }
}

void GlyphMaskRaster::resolveFlaggedRows() {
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
    gatherCrossings<kSamplesPerRow>(row);
    float* cells = rowCells(row);
    for (int k = 0; k < kSamplesPerRow; ++k) {
      const Crossing* line = crossings_.data() + static_cast<std::size_t>(k) * rowRoom_;
      float winding = 0.0f;
      float start = 0.0f;
      for (int i = 0; i < lineCrossings_[k]; ++i) {
        const Crossing& c = line[i];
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
  // Sample s of perRow a row lies at y = (s + 0.5) / perRow; an edge crosses those within
  // [top, bottom).
  const auto linesWithin = [&](float top, float bottom, int perRow, int* lines) {
    lines[0] = ceilOf(top * static_cast<float>(perRow) - 0.5f);
    lines[1] = std::min(ceilOf(bottom * static_cast<float>(perRow) - 0.5f), height_ * perRow);
  };
  for (const Line& l : lines_) {
    const bool down = l.y1 > l.y0;
    const double dxdy = (l.x1 - l.x0) / (l.y1 - l.y0);
    Edge e{static_cast<float>(down ? l.y0 : l.y1), static_cast<float>(down ? l.y1 : l.y0),
           static_cast<float>(down ? l.x0 : l.x1), static_cast<float>(dxdy), down ? 1.0f : -1.0f, {}, {}, {}};
    // The rows of the line's area; its probe and sample lines lie within them.
    e.rows[0] = std::max(floorOf(std::min(l.y0, l.y1)), 0);
    e.rows[1] = std::min(ceilOf(std::max(l.y0, l.y1)), height_);
    linesWithin(e.top, e.bottom, kProbesPerRow, e.probes);
    linesWithin(e.top, e.bottom, kSamplesPerRow, e.samples);
    edges_.push_back(e);
  }
  listRowEdges();
  flagOverlappingRows();
  for (std::size_t i = 0; i < lines_.size(); ++i) accumulateLine(lines_[i], edges_[i]);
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

#include "gfx/dense_stroke.hpp"

#include <algorithm>
#include <climits>
#include <cmath>
#include <limits>

#include "gfx/agg_device_path.hpp"
#include "gfx/pixel_ops.hpp"
#include "gfx/row_area.hpp"

namespace ot {

namespace {

// Tiles of pixels passed over together once all are fully covered: 8 columns by 64 rows, each
// made of four tiles 16 rows high, each of those of four 4 rows high, so that a long leg is
// passed over in few steps and one that ends beside covered pixels only meets the rows around
// its end. Narrow tiles leave few open pixels beside the ends of legs that all end alike.
constexpr int kTileColumns = 8;
constexpr int kLevelRows[DenseStroke::kLevels] = {64, 16, 4};
constexpr int kFinest = DenseStroke::kLevels - 1;

// A thinner pen is drawn this wide with its colour thinned in proportion: the same ink along a
// single leg, and pixels that many legs pass close by still reach full coverage.
constexpr double kThinPen = 1.5;
// Up to this many legs' room is kept for the next line.
constexpr std::size_t kKeptLegs = std::size_t{1} << 16;
// The distances of at most this many pixels are kept at once; a taller clip is drawn in chunks of rows.
constexpr std::size_t kChunkPixels = std::size_t{1} << 22;
// The distance of a pixel no leg reaches.
constexpr float kBare = std::numeric_limits<float>::infinity();

}  // namespace

void DenseStroke::draw(const PixelTarget& target, const PixelClip& clip, const Path& path, const Matrix2D& m,
                       const std::vector<DensePen>& pens) {
  if (!target.data || clip.x1 <= clip.x0 || clip.y1 <= clip.y0 || path.isEmpty()) return;
  pens_.clear();
  reach_ = 0.0;
  inner2_ = std::numeric_limits<double>::infinity();
  for (const DensePen& pen : pens) {
    if (!(pen.widthPx > 0.0)) continue;
    uint32_t colour = pen.premultiplied;
    double radius = 0.5 * pen.widthPx;
    if (pen.widthPx < kThinPen) {
      colour = scalePixel(pen.premultiplied, static_cast<uint32_t>(std::lround(255.0 * pen.widthPx / kThinPen)));
      radius = 0.5 * kThinPen;
    }
    if ((colour >> 24) == 0) continue;
    // The reach is at least 1.25, so the inner distance is never negative.
    const double reach = radius + 0.5;
    pens_.push_back(PenReach{colour, reach, (reach - 1.0) * (reach - 1.0)});
    reach_ = std::max(reach_, reach);
    inner2_ = std::min(inner2_, pens_.back().inner2);
  }
  if (pens_.empty()) return;
  // The float nearest below: a kept distance is full exactly when it is at most this.
  fullBelow_ = static_cast<float>(inner2_);
  if (fullBelow_ > inner2_) fullBelow_ = std::nextafter(fullBelow_, 0.0f);
  clip_ = clip;
  width_ = clip.x1 - clip.x0;
  legs_.clear();
  collectLegs(path, m);
  if (legs_.empty()) return;
  const int height = clip.y1 - clip.y0;
  const int chunkRows = std::min(height, std::max(kLevelRows[0], static_cast<int>(kChunkPixels / static_cast<std::size_t>(width_)) / kLevelRows[0] * kLevelRows[0]));
  const std::size_t cells = static_cast<std::size_t>(width_) * static_cast<std::size_t>(chunkRows);
  // Cells are left infinite after each paint, so only growth needs clearing.
  if (distance2_.size() < cells) distance2_.assign(cells, kBare);
  tilesPerRow_ = (width_ + kTileColumns - 1) / kTileColumns;
  for (chunkTop_ = 0; chunkTop_ < height; chunkTop_ += chunkRows) {
    chunkBottom_ = std::min(height, chunkTop_ + chunkRows);
    rowFirst_.assign(static_cast<std::size_t>(chunkRows), INT_MAX);
    rowLast_.assign(static_cast<std::size_t>(chunkRows), -1);
    for (int level = 0; level < kLevels; ++level) {
      const std::size_t tiles = static_cast<std::size_t>(tilesPerRow_) *
                                static_cast<std::size_t>((chunkRows + kLevelRows[level] - 1) / kLevelRows[level]);
      full_[level].assign(tiles, 0);
      filled_[level].assign(tiles, 0);
    }
    // Coarse to fine: every 2^k-th leg first, then those halfway between, and so on. Neighbouring
    // legs lie close together, so the early, sparse ones cover the tiles between them, and most of
    // the later ones pass only over full tiles.
    const std::size_t n = legs_.size();
    std::size_t step = 1;
    while (step * 2 < n) step *= 2;
    for (std::size_t i = 0; i < n; i += step) coverLegInChunk(legs_[i]);
    for (std::size_t stride = step; stride > 1; stride /= 2) {
      for (std::size_t i = stride / 2; i < n; i += stride) coverLegInChunk(legs_[i]);
    }
    paintChunk(target);
  }
  // A line of very many legs does not keep its memory with the thread.
  if (legs_.capacity() > kKeptLegs) std::vector<Leg>().swap(legs_);
}

// The path flattened in device space, relative to the clip's corner; a closed figure gains the
// leg back to its start. A figure that goes nowhere is a leg of no length: a dot.
void DenseStroke::collectLegs(const Path& path, const Matrix2D& m) {
  DevicePath source(path, m, true);
  agg::conv_curve<DevicePath> curves(source);
  curves.approximation_scale(kCurveApproximationScale);
  curves.rewind(0);
  double x = 0.0, y = 0.0, startX = 0.0, startY = 0.0, lastX = 0.0, lastY = 0.0;
  bool inFigure = false;
  for (unsigned cmd = curves.vertex(&x, &y); !agg::is_stop(cmd); cmd = curves.vertex(&x, &y)) {
    x -= clip_.x0;
    y -= clip_.y0;
    if (agg::is_move_to(cmd) || (agg::is_vertex(cmd) && !inFigure)) {
      startX = lastX = x;
      startY = lastY = y;
      inFigure = true;
    } else if (agg::is_vertex(cmd)) {
      addLeg(lastX, lastY, x, y);
      lastX = x;
      lastY = y;
    } else if (agg::is_close(cmd) && inFigure) {
      if (lastX != startX || lastY != startY) addLeg(lastX, lastY, startX, startY);
      lastX = startX;
      lastY = startY;
    }
  }
}

void DenseStroke::addLeg(double ax, double ay, double bx, double by) {
  const double height = clip_.y1 - clip_.y0;
  if (std::max(ax, bx) + reach_ < 0.0 || std::min(ax, bx) - reach_ > width_ || std::max(ay, by) + reach_ < 0.0 ||
      std::min(ay, by) - reach_ > height)
    return;
  legs_.push_back(Leg{ax, ay, bx, by});
}

void DenseStroke::coverLegInChunk(const Leg& leg) {
  if (std::max(leg.ay, leg.by) + reach_ >= chunkTop_ && std::min(leg.ay, leg.by) - reach_ <= chunkBottom_) coverLeg(leg);
}

// The leg is met band by band of the largest tiles' rows, and within a band that is not passed
// over, band by band of the next tiles' rows, down to single rows: where every tile its part of
// the rows reaches is fully covered, those rows are passed over at once.
void DenseStroke::coverLeg(const Leg& leg) {
  LegShape shape;
  shape.ax = leg.ax;
  shape.ay = leg.ay;
  shape.dx = leg.bx - leg.ax;
  shape.dy = leg.by - leg.ay;
  shape.perDy = shape.dy != 0.0 ? 1.0 / shape.dy : 0.0;
  const double length2 = shape.dx * shape.dx + shape.dy * shape.dy;
  shape.perLength2 = length2 > 0.0 ? 1.0 / length2 : 0.0;
  const int firstRow = std::max(chunkTop_, floorOf(std::max(std::min(leg.ay, leg.by) - reach_, -1.0)));
  const int lastRow = std::min(chunkBottom_ - 1, ceilOf(std::min(std::max(leg.ay, leg.by) + reach_, chunkBottom_ + 1.0)));
  coverRows(shape, 0, firstRow, lastRow);
}

// The columns whose centres may lie within reach of the leg's part between heights lo and hi
// (widened by the reach): false when there are none.
[[gnu::always_inline]] inline bool DenseStroke::columns(const LegShape& leg, double lo, double hi, int* first, int* last) const {
  double t0 = 0.0;
  double t1 = 1.0;
  if (leg.dy != 0.0) {
    t0 = (lo - leg.ay) * leg.perDy;
    t1 = (hi - leg.ay) * leg.perDy;
    if (t0 > t1) std::swap(t0, t1);
    t0 = std::max(t0, 0.0);
    t1 = std::min(t1, 1.0);
    if (t0 > t1) return false;
  } else if (leg.ay < lo || leg.ay > hi) {
    return false;
  }
  const double xa = leg.ax + t0 * leg.dx;
  const double xb = leg.ax + t1 * leg.dx;
  const double left = std::max(std::min(xa, xb) - reach_, -1.0);
  const double right = std::min(std::max(xa, xb) + reach_, width_ + 1.0);
  *first = std::max(0, ceilOf(left - 0.5));
  *last = std::min(width_ - 1, floorOf(right - 0.5));
  return *first <= *last;
}

[[gnu::always_inline]] inline bool DenseStroke::allFull(const uint8_t* full, int first, int last) const {
  for (int t = first / kTileColumns; t <= last / kTileColumns; ++t) {
    if (!full[t]) return false;
  }
  return true;
}

// Each open pixel of the row's columns takes the leg's distance to its centre, when less. Pixels
// are compared by the distance rounded to a float, which is what they keep.
[[gnu::always_inline]] inline void DenseStroke::coverRow(const LegShape& leg, int row, int first, int last) {
  const int local = row - chunkTop_;
  const int fine = local / kLevelRows[kFinest];
  float* cells = &distance2_[static_cast<std::size_t>(local) * width_];
  uint8_t* fineFull = &full_[kFinest][static_cast<std::size_t>(fine) * tilesPerRow_];
  uint16_t* fullPixels = &filled_[kFinest][static_cast<std::size_t>(fine) * tilesPerRow_];
  const int fineRows = std::min(kLevelRows[kFinest], chunkBottom_ - chunkTop_ - fine * kLevelRows[kFinest]);
  const double reach2 = reach_ * reach_;
  const double py = row + 0.5 - leg.ay;
  // No pixel of the row lies nearer the leg than the row's centre line does to the leg's ends, and
  // a full pixel stays full: such cells are passed over.
  const double beyond = std::max({0.0, std::min(leg.dy, 0.0) - py, py - std::max(leg.dy, 0.0)});
  const float settled = std::max(static_cast<float>(beyond * beyond), fullBelow_);
  int changedFirst = INT_MAX;
  int changedLast = -1;
  for (int tile = first / kTileColumns; tile <= last / kTileColumns; ++tile) {
    if (fineFull[tile]) continue;
    const int tileLast = std::min(last, tile * kTileColumns + kTileColumns - 1);
    for (int c = std::max(first, tile * kTileColumns); c <= tileLast; ++c) {
      if (cells[c] <= settled) continue;
      const double px = c + 0.5 - leg.ax;
      const double t = std::clamp((px * leg.dx + py * leg.dy) * leg.perLength2, 0.0, 1.0);
      const double ex = px - t * leg.dx;
      const double ey = py - t * leg.dy;
      const double d2 = ex * ex + ey * ey;
      if (d2 >= reach2) continue;
      const float kept = static_cast<float>(d2);
      if (kept >= cells[c]) continue;
      cells[c] = kept;
      changedFirst = std::min(changedFirst, c);
      changedLast = c;
      if (kept <= fullBelow_ && ++fullPixels[tile] == std::min(kTileColumns, width_ - tile * kTileColumns) * fineRows)
        tileFilled(kFinest, fine, tile);
    }
  }
  rowFirst_[static_cast<std::size_t>(local)] = std::min(rowFirst_[static_cast<std::size_t>(local)], changedFirst);
  rowLast_[static_cast<std::size_t>(local)] = std::max(rowLast_[static_cast<std::size_t>(local)], changedLast);
}

void DenseStroke::coverRows(const LegShape& leg, int level, int firstRow, int lastRow) {
  const int rows = kLevelRows[level];
  int first = 0;
  int last = 0;
  for (int row = firstRow; row <= lastRow;) {
    const int band = (row - chunkTop_) / rows;
    const int bandLast = std::min(lastRow, chunkTop_ + (band + 1) * rows - 1);
    if (columns(leg, row + 0.5 - reach_, bandLast + 0.5 + reach_, &first, &last) &&
        !allFull(&full_[level][static_cast<std::size_t>(band) * tilesPerRow_], first, last)) {
      if (level < kFinest) {
        coverRows(leg, level + 1, row, bandLast);
      } else {
        for (int r = row; r <= bandLast; ++r) {
          if (columns(leg, r + 0.5 - reach_, r + 0.5 + reach_, &first, &last)) coverRow(leg, r, first, last);
        }
      }
    }
    row = bandLast + 1;
  }
}

// A tile is full; the tile it is part of is once all of its parts within the chunk are.
void DenseStroke::tileFilled(int level, int band, int column) {
  full_[level][static_cast<std::size_t>(band) * tilesPerRow_ + column] = 1;
  if (level == 0) return;
  const int parts = kLevelRows[level - 1] / kLevelRows[level];
  const int parent = band / parts;
  const int rowsLeft = chunkBottom_ - chunkTop_ - parent * kLevelRows[level - 1];
  const int partsInChunk = std::min(parts, (rowsLeft + kLevelRows[level] - 1) / kLevelRows[level]);
  if (++filled_[level - 1][static_cast<std::size_t>(parent) * tilesPerRow_ + column] == partsInChunk)
    tileFilled(level - 1, parent, column);
}

// A pixel's coverage by a pen, 0 … 255, from its least squared distance to a leg.
[[gnu::always_inline]] inline uint32_t DenseStroke::coverage(const PenReach& pen, float distance2) {
  const double d2 = distance2;
  if (d2 <= pen.inner2) return 255;
  if (d2 >= pen.reach * pen.reach) return 0;
  return static_cast<uint32_t>(std::min(255, static_cast<int>((pen.reach - std::sqrt(d2)) * 255.0 + 0.5)));
}

void DenseStroke::paintChunk(const PixelTarget& target) {
  for (int local = 0; local < chunkBottom_ - chunkTop_; ++local) {
    const int first = rowFirst_[static_cast<std::size_t>(local)];
    const int last = rowLast_[static_cast<std::size_t>(local)];
    if (first > last) continue;
    uint32_t* pixels = rowOf(target, clip_.y0 + chunkTop_ + local, clip_.x0);
    float* cells = &distance2_[static_cast<std::size_t>(local) * width_];
    for (const PenReach& pen : pens_) {
      const bool opaque = (pen.colour >> 24) == 0xFFu;
      for (int c = first; c <= last; ++c) {
        const uint32_t a = coverage(pen, cells[c]);
        if (a == 0) continue;
        if (a == 255 && opaque) {
          int end = c + 1;
          while (end <= last && cells[end] <= pen.inner2) ++end;
          fillPixels(pixels + c, end - c, pen.colour);
          c = end - 1;
          continue;
        }
        coverPixel(pixels + c, pen.colour, opaque, a);
      }
    }
    std::fill(cells + first, cells + last + 1, kBare);
  }
}

void strokeDense(const PixelTarget& target, const PixelClip& clip, const Path& path, const Matrix2D& m,
                 const std::vector<DensePen>& pens) {
  thread_local DenseStroke stroke;
  stroke.draw(target, clip, path, m, pens);
}

}  // namespace ot

#include "gfx/line_batches.hpp"

#include <algorithm>
#include <cmath>

namespace ot {

namespace {

// Tiles of 4 × 4 pixels: claiming a short line's few tiles costs less than the converter's pass
// it saves, and a long line's bounding box still takes few of them.
constexpr int kTileShift = 2;
// A line whose box spans more tiles goes through the converter alone, without claiming them.
constexpr int kMostTiles = 48;
// Lines are batched square by square of 64 × 64 pixels (by where their boxes begin), so that a
// pass works on a part of the plane and of the converter's rows that stays in the cache, rather
// than on lines spread over the whole frame.
constexpr int kSquareTileShift = 4;

// A straight line's outline under butt caps, as a stroker gives it, without a stroker's work per
// line. A line of no length draws nothing.
void addButtLine(Vec2 a, Vec2 b, double halfWidth, CoverageRaster& r) {
  const double dx = b.x - a.x;
  const double dy = b.y - a.y;
  const double length = std::hypot(dx, dy);
  if (!(length > 0.0)) return;
  const double nx = -dy / length * halfWidth;
  const double ny = dx / length * halfWidth;
  r.moveTo(a.x + nx, a.y + ny);
  r.lineTo(b.x + nx, b.y + ny);
  r.lineTo(b.x - nx, b.y - ny);
  r.lineTo(a.x - nx, a.y - ny);
  r.closeFigure();
}

}  // namespace

void LineBatches::reset(const PixelClip& clip, double halfWidth) {
  clip_ = clip;
  halfWidth_ = halfWidth;
  pending_.clear();
  alone_.clear();
  const int w = std::max(clip.x1 - clip.x0, 0);
  const int h = std::max(clip.y1 - clip.y0, 0);
  tilesPerRow_ = (w + (1 << kTileShift) - 1) >> kTileShift;
  const std::size_t tiles = static_cast<std::size_t>(tilesPerRow_) * static_cast<std::size_t>((h + (1 << kTileShift) - 1) >> kTileShift);
  if (tiles_.size() < tiles) {
    tiles_.assign(tiles, Tile{});
    round_ = 0;
  }
}

void LineBatches::add(Vec2 a, Vec2 b) {
  if (!std::isfinite(a.x) || !std::isfinite(a.y) || !std::isfinite(b.x) || !std::isfinite(b.y)) return;
  if (a.x == b.x && a.y == b.y) return;
  // The outline lies within half the pen's width of the box of the line's ends.
  const double left = std::min(a.x, b.x) - halfWidth_;
  const double right = std::max(a.x, b.x) + halfWidth_;
  const double top = std::min(a.y, b.y) - halfWidth_;
  const double bottom = std::max(a.y, b.y) + halfWidth_;
  if (right <= clip_.x0 || left >= clip_.x1 || bottom <= clip_.y0 || top >= clip_.y1) return;
  const auto tile = [](double v, int lo, int hi) {
    return (std::clamp(static_cast<int>(std::floor(v)), lo, hi - 1) - lo) >> kTileShift;
  };
  const Line line{a, b, tile(left, clip_.x0, clip_.x1), tile(top, clip_.y0, clip_.y1), tile(right, clip_.x0, clip_.x1),
                  tile(bottom, clip_.y0, clip_.y1), 0};
  const bool large = (line.tx1 - line.tx0 + 1) * (line.ty1 - line.ty0 + 1) > kMostTiles;
  (large ? alone_ : pending_).push_back(line);
}

bool LineBatches::place(Line* line) {
  uint64_t taken = 0;
  for (int ty = line->ty0; ty <= line->ty1; ++ty) {
    const Tile* row = &tiles_[static_cast<std::size_t>(ty) * static_cast<std::size_t>(tilesPerRow_)];
    for (int tx = line->tx0; tx <= line->tx1; ++tx)
      if (row[tx].round == round_) taken |= row[tx].batches;
  }
  if (taken == ~uint64_t{0}) {
    line->batch = -1;
    return false;
  }
  line->batch = __builtin_ctzll(~taken);
  const uint64_t bit = uint64_t{1} << line->batch;
  for (int ty = line->ty0; ty <= line->ty1; ++ty) {
    Tile* row = &tiles_[static_cast<std::size_t>(ty) * static_cast<std::size_t>(tilesPerRow_)];
    for (int tx = line->tx0; tx <= line->tx1; ++tx) {
      if (row[tx].round != round_) row[tx] = Tile{round_, 0};
      row[tx].batches |= bit;
    }
  }
  return true;
}

int LineBatches::coverToo(CoverageRaster* raster, CoveragePlane* plane) {
  int passes = 0;
  for (const Line& line : alone_) {
    raster->reset(clip_, false);
    addButtLine(line.a, line.b, halfWidth_, *raster);
    raster->paintCoverToo(plane, FillRule::NonZero);
    ++passes;
  }
  alone_.clear();
  if (pending_.empty()) return passes;
  // Squares of 64 × 64 pixels, by the tile a line's box begins in.
  const int squaresPerRow = (tilesPerRow_ >> kSquareTileShift) + 1;
  const auto squareOf = [squaresPerRow](const Line& line) {
    return static_cast<std::size_t>((line.ty0 >> kSquareTileShift) * squaresPerRow + (line.tx0 >> kSquareTileShift));
  };
  std::size_t squares = 0;
  for (const Line& line : pending_) squares = std::max(squares, squareOf(line) + 1);
  std::vector<int> starts(squares + 1, 0);
  for (const Line& line : pending_) ++starts[squareOf(line) + 1];
  for (std::size_t k = 0; k < squares; ++k) starts[k + 1] += starts[k];
  bySquare_.resize(pending_.size());
  std::vector<int> next(starts.begin(), starts.end() - 1);
  for (const Line& line : pending_) bySquare_[static_cast<std::size_t>(next[squareOf(line)]++)] = line;
  pending_.clear();
  for (std::size_t k = 0; k < squares; ++k) {
    if (starts[k] == starts[k + 1]) continue;
    square_.assign(bySquare_.begin() + starts[k], bySquare_.begin() + starts[k + 1]);
    passes += coverInRounds(&square_, raster, plane);
  }
  return passes;
}

int LineBatches::coverInRounds(std::vector<Line>* lines, CoverageRaster* raster, CoveragePlane* plane) {
  int passes = 0;
  while (!lines->empty()) {
    if (round_ == UINT32_MAX) {
      std::fill(tiles_.begin(), tiles_.end(), Tile{});
      round_ = 0;
    }
    ++round_;
    deferred_.clear();
    int counts[65] = {};
    for (Line& line : *lines) {
      if (place(&line)) {
        ++counts[line.batch + 1];
      } else {
        deferred_.push_back(line);
      }
    }
    // The lines ordered by batch, each batch one pass of the converter.
    for (int b = 0; b < 64; ++b) counts[b + 1] += counts[b];
    byBatch_.resize(static_cast<std::size_t>(counts[64]));
    int next[64];
    std::copy(counts, counts + 64, next);
    for (const Line& line : *lines) {
      if (line.batch >= 0) byBatch_[static_cast<std::size_t>(next[line.batch]++)] = line;
    }
    for (int b = 0; b < 64; ++b) {
      if (counts[b] == counts[b + 1]) continue;
      raster->reset(clip_, false);
      for (int i = counts[b]; i < counts[b + 1]; ++i) {
        const Line& line = byBatch_[static_cast<std::size_t>(i)];
        addButtLine(line.a, line.b, halfWidth_, *raster);
      }
      raster->paintCoverToo(plane, FillRule::NonZero);
      ++passes;
    }
    lines->swap(deferred_);
  }
  return passes;
}

}  // namespace ot

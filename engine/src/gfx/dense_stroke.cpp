#include "gfx/dense_stroke.hpp"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <limits>
#include <tuple>

#include "gfx/agg_device_path.hpp"
#include "gfx/float_lanes.hpp"
#include "gfx/pixel_ops.hpp"
#include "gfx/row_area.hpp"

namespace ot {

namespace {

// Tiles of pixels passed over together once all are fully covered: 8 columns by 64 rows, each
// made of four tiles 16 rows high, each of those of four 4 rows high, each of those of four single
// rows, so that a long leg is passed over in few steps and one that ends beside covered pixels
// only meets the rows around its end. Narrow tiles leave few open pixels beside the ends of legs
// that all end alike.
constexpr int kTileColumns = 8;
constexpr int kLevelRows[DenseStroke::kLevels] = {64, 16, 4, 1};
constexpr int kFinest = DenseStroke::kLevels - 1;

// A thinner pen is drawn this wide with its colour thinned in proportion: the same ink along a
// single leg, and pixels that many legs pass close by still reach full coverage.
constexpr double kThinPen = 1.5;
// Up to this many legs' room is kept for the next line, and a line of a path of at most this many
// points is kept to be painted again.
constexpr std::size_t kKeptLegs = std::size_t{1} << 16;
// A kept line holds the distances of at most this many pixels (8 MiB).
constexpr std::size_t kKeptDistances = std::size_t{1} << 21;
// The distances of at most this many pixels are kept at once; a taller clip is drawn in chunks of rows.
constexpr std::size_t kChunkPixels = std::size_t{1} << 22;
// The distance of a pixel no leg reaches.
constexpr float kBare = std::numeric_limits<float>::infinity();

// A tile's row is measured as whole sets of four pixels.
static_assert(kTileColumns % kLanes == 0, "a tile's row is whole sets of lanes");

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
  // Where every pen covers a pixel fully, the last opaque pen and those after it decide its colour.
  hasFullColour_ = false;
  for (const PenReach& pen : pens_) {
    if ((pen.colour >> 24) == 0xFFu) {
      fullColour_ = pen.colour;
      hasFullColour_ = true;
    } else if (hasFullColour_) {
      coverPixel(&fullColour_, pen.colour, false, 255);
    }
  }
  // The float nearest below: a kept distance is full exactly when it is at most this.
  fullBelow_ = static_cast<float>(inner2_);
  if (fullBelow_ > inner2_) fullBelow_ = std::nextafter(fullBelow_, 0.0f);
  clip_ = clip;
  width_ = clip.x1 - clip.x0;
  stride_ = (width_ + kTileColumns - 1) / kTileColumns * kTileColumns;
  KeptLine* again = keptLine(path, m);
  if (again && again->measured) {
    again->lastUse = ++uses_;
    paintKept(target, *again);
    return;
  }
  legs_.clear();
  corners_.clear();
  // A straight path has as many legs and corners as points, about.
  legs_.reserve(path.points().size());
  corners_.reserve(path.points().size() + 1);
  hasCorner_ = false;
  collectLegs(path, m);
  if (legs_.empty() && corners_.empty()) return;
  const int height = clip.y1 - clip.y0;
  keeping_ = nullptr;
  if (again && !again->tooLarge) {
    keeping_ = again;
    again->lastUse = ++uses_;
    again->rowFirst.assign(static_cast<std::size_t>(height), INT_MAX);
    again->rowLast.assign(static_cast<std::size_t>(height), -1);
    again->rowStart.assign(static_cast<std::size_t>(height), 0);
    again->distances.clear();
  } else if (!again) {
    rememberLine(path, m);
  }
  ++measures_;
  const int chunkRows = std::min(height, std::max(kLevelRows[0], static_cast<int>(kChunkPixels / static_cast<std::size_t>(stride_)) / kLevelRows[0] * kLevelRows[0]));
  const std::size_t cells = static_cast<std::size_t>(stride_) * static_cast<std::size_t>(chunkRows);
  // Cells are left infinite after each paint, so only growth needs clearing.
  if (distance2_.size() < cells) distance2_.assign(cells, kBare);
  tilesPerRow_ = stride_ / kTileColumns;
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
    // Bare pixels only count legs within the widest pen's reach.
    for (int level = 0; level < kLevels; ++level) {
      std::vector<OpenPixels>& open = level == kFinest ? open_ : openLevels_[level];
      open.resize(full_[level].size());
      const float reach = static_cast<float>(reach_);
      for (std::size_t at = 0; at < open.size(); at += static_cast<std::size_t>(tilesPerRow_)) {
        for (int tile = 0; tile < tilesPerRow_; ++tile) {
          const float left = static_cast<float>(tile * kTileColumns) + 0.5f;
          const float right = static_cast<float>(std::min(width_, (tile + 1) * kTileColumns)) - 0.5f;
          open[at + tile] = OpenPixels{left - reach, right + reach, reach};
        }
      }
      if (level < kFinest) openChanged_[level].assign(full_[level].size(), 0);
    }
    // The line's core first, found from chains of neighbouring legs, then the legs' whole reach,
    // which leave full the tiles the corners then pass over.
    const double core = std::sqrt(static_cast<double>(fullBelow_));
    for (const CoreSpan& span : coreSpans_.find(legs_, chunkTop_, chunkBottom_, width_, core, reach_)) fillCore(span);
    // The legs at the edges of the line's core first, from the outside in, then the others.
    const std::vector<RowRange>& quiet = coreSpans_.quietRows();
    measured_.assign(legs_.size(), 0);
    for (const uint32_t edge : coreSpans_.edgePieces()) {
      if (measured_[edge]) continue;
      measured_[edge] = 1;
      coverLegInChunk(legs_[edge], quiet[edge]);
    }
    coverCoarseToFine(legs_.size(), [&](std::size_t i) {
      if (!measured_[i]) coverLegInChunk(legs_[i], quiet[i]);
    });
    coverCorners();
    paintChunk(target);
  }
  if (keeping_) keeping_->measured = !keeping_->tooLarge;
  keeping_ = nullptr;
  // A line of very many legs does not keep its memory with the thread.
  if (legs_.capacity() > kKeptLegs) std::vector<Leg>().swap(legs_);
  if (corners_.capacity() > kKeptLegs) std::vector<Leg>().swap(corners_);
}

// Coarse to fine: every 2^k-th leg first, then those halfway between, and so on. Neighbouring
// legs lie close together, so the early, sparse ones cover the tiles between them, and most of the
// later ones pass only over full tiles.
template <typename Cover>
void DenseStroke::coverCoarseToFine(std::size_t n, Cover cover) {
  std::size_t step = 1;
  while (step * 2 < n) step *= 2;
  for (std::size_t i = 0; i < n; i += step) cover(i);
  for (std::size_t stride = step; stride > 1; stride /= 2) {
    for (std::size_t i = stride / 2; i < n; i += stride) cover(i);
  }
}

// A span of pixels some leg's core holds: each is fully covered by every pen.
void DenseStroke::fillCore(const CoreSpan& span) {
  const int local = span.row - chunkTop_;
  float* cells = &distance2_[static_cast<std::size_t>(local) * stride_];
  uint8_t* fineFull = &full_[kFinest][static_cast<std::size_t>(local) * tilesPerRow_];
  uint16_t* fullPixels = &filled_[kFinest][static_cast<std::size_t>(local) * tilesPerRow_];
  const int lastTile = tilesPerRow_ - 1;
  bool changed = false;
  for (int tile = span.first / kTileColumns; tile <= span.last / kTileColumns; ++tile) {
    if (fineFull[tile]) continue;
    const int c0 = std::max(span.first, tile * kTileColumns);
    const int c1 = std::min(span.last, tile * kTileColumns + kTileColumns - 1);
    const int valid = tile == lastTile ? width_ - lastTile * kTileColumns : kTileColumns;
    int nowFull = 0;
    if (fullPixels[tile] == 0 && c0 == tile * kTileColumns && c1 - c0 + 1 == valid) {
      // A whole tile none of whose pixels was full yet, as inside a crowded line.
      std::fill(cells + c0, cells + c1 + 1, 0.0f);
      nowFull = valid;
    } else {
      for (int c = c0; c <= c1; ++c) {
        if (cells[c] <= fullBelow_) continue;
        cells[c] = 0.0f;
        ++nowFull;
      }
    }
    if (nowFull == 0) continue;
    changed = true;
    fullPixels[tile] = static_cast<uint16_t>(fullPixels[tile] + nowFull);
    if (fullPixels[tile] == valid) {
      tileFilled(kFinest, local, tile);
    } else {
      openChanged(local, tile, openPixels(cells + tile * kTileColumns, tile, valid));
    }
  }
  if (!changed) return;
  widenRow(local, span.first, span.last);
}

// The path flattened in device space, relative to the clip's corner, as the bodies of its legs and
// its corners; a closed figure gains the leg back to its start. A figure that goes nowhere is a
// corner alone: a dot.
void DenseStroke::collectLegs(const Path& path, const Matrix2D& m) {
  double startX = 0.0, startY = 0.0, lastX = 0.0, lastY = 0.0;
  bool inFigure = false;
  bool startPending = false;
  const auto leg = [&](double toX, double toY) {
    if (startPending) addCorner(startX, startY);
    startPending = false;
    if (toX != lastX || toY != lastY) addBody(lastX, lastY, toX, toY);
    addCorner(toX, toY);
  };
  const auto vertex = [&](bool move, double x, double y) {
    x -= clip_.x0;
    y -= clip_.y0;
    if (move || !inFigure) {
      startX = lastX = x;
      startY = lastY = y;
      inFigure = true;
      startPending = true;
    } else {
      leg(x, y);
      lastX = x;
      lastY = y;
    }
  };
  const auto close = [&] {
    if (!inFigure) return;
    if (lastX != startX || lastY != startY) leg(startX, startY);
    lastX = startX;
    lastY = startY;
  };
  const std::vector<PathCommand>& commands = path.commands();
  if (std::none_of(commands.begin(), commands.end(),
                   [](PathCommand c) { return c == PathCommand::Quad || c == PathCommand::Cubic; })) {
    // A path of straight lines, as a route is, is read as it stands.
    const std::vector<Vec2>& points = path.points();
    std::size_t point = 0;
    for (const PathCommand command : commands) {
      if (command == PathCommand::Close) {
        close();
        continue;
      }
      const Vec2 d = toDeviceSpace(m, points[point++]);
      vertex(command == PathCommand::Move, d.x, d.y);
    }
    return;
  }
  DevicePath source(path, m, true);
  agg::conv_curve<DevicePath> curves(source);
  curves.approximation_scale(kCurveApproximationScale);
  curves.rewind(0);
  double x = 0.0, y = 0.0;
  for (unsigned cmd = curves.vertex(&x, &y); !agg::is_stop(cmd); cmd = curves.vertex(&x, &y)) {
    if (agg::is_vertex(cmd)) {
      vertex(agg::is_move_to(cmd), x, y);
    } else if (agg::is_close(cmd)) {
      close();
    }
  }
}

// A leg's body, the same whichever way it runs and cut to the pixels it can reach: beyond the
// clip by more than the reach, no pixel's nearest point on it lies.
void DenseStroke::addBody(double ax, double ay, double bx, double by) {
  if (std::tie(bx, by) < std::tie(ax, ay)) {
    std::swap(ax, bx);
    std::swap(ay, by);
  }
  const double margin = reach_ + 1.0;
  const Box reachable{-margin, -margin, width_ + margin, clip_.y1 - clip_.y0 + margin};
  const auto within = [&reachable](double x, double y) {
    return x >= reachable.x0 && x <= reachable.x1 && y >= reachable.y0 && y <= reachable.y1;
  };
  // Most legs lie within whole.
  if (within(ax, ay) && within(bx, by)) {
    legs_.push_back(Leg{ax, ay, bx, by});
    return;
  }
  const Vec2 along{bx - ax, by - ay};
  double t0 = 0.0;
  double t1 = 1.0;
  if (!clipSegment(Vec2{ax, ay}, along, reachable, &t0, &t1)) return;
  const double x0 = t0 > 0.0 ? ax + t0 * along.x : ax;
  const double y0 = t0 > 0.0 ? ay + t0 * along.y : ay;
  const double x1 = t1 < 1.0 ? ax + t1 * along.x : bx;
  const double y1 = t1 < 1.0 ? ay + t1 * along.y : by;
  if (x0 == x1 && y0 == y1) return;
  legs_.push_back(Leg{x0, y0, x1, y1});
}

void DenseStroke::addCorner(double x, double y) {
  if (hasCorner_ && x == lastCornerX_ && y == lastCornerY_) return;
  hasCorner_ = true;
  lastCornerX_ = x;
  lastCornerY_ = y;
  if (x + reach_ < 0.0 || x - reach_ > width_ || y + reach_ < 0.0 || y - reach_ > clip_.y1 - clip_.y0) return;
  corners_.push_back(Leg{x, y, x, y});
}

// The leg is met band by band of the largest tiles' rows, and within a band that is not passed
// over, band by band of the next tiles' rows, down to single rows: where every tile its part of
// the rows reaches is fully covered, those rows are passed over at once.
void DenseStroke::coverLegInChunk(const Leg& leg, RowRange quiet) {
  LegShape shape;
  shape.ax = leg.ax;
  shape.ay = leg.ay;
  shape.dx = leg.bx - leg.ax;
  shape.dy = leg.by - leg.ay;
  const double length2 = shape.dx * shape.dx + shape.dy * shape.dy;
  shape.perLength2 = length2 > 0.0 ? 1.0 / length2 : 0.0;
  shape.perDy = shape.dy != 0.0 ? 1.0 / shape.dy : 0.0;
  // A pixel within reach of the body lies off it along the leg's normal.
  const double length = std::sqrt(length2);
  shape.reachX = length > 0.0 ? reach_ * std::fabs(shape.dy) / length : reach_;
  shape.reachY = length > 0.0 ? reach_ * std::fabs(shape.dx) / length : reach_;
  shape.slope = shape.dx * shape.perDy;
  shape.along = length == 0.0 ? 1.0f : shape.dy != 0.0 ? static_cast<float>(length / std::fabs(shape.dy)) : 0.0f;
  const double top = std::min(leg.ay, leg.by) - shape.reachY;
  const double bottom = std::max(leg.ay, leg.by) + shape.reachY;
  if (bottom < chunkTop_ || top > chunkBottom_) return;
  // The rows whose centres lie within those heights.
  const int firstRow = std::max(chunkTop_, ceilOf(std::max(top, -1.0) - 0.5));
  const int lastRow = std::min(chunkBottom_ - 1, floorOf(std::min(bottom, chunkBottom_ + 1.0) - 0.5));
  if (firstRow > lastRow) return;
  // Rows where the line's core already holds every pixel the leg reaches are passed over.
  if (quiet.from > lastRow || quiet.to < firstRow || quiet.to < quiet.from) {
    coverRows<0>(shape, firstRow, lastRow, 0, width_ - 1);
    return;
  }
  if (firstRow < quiet.from) coverRows<0>(shape, firstRow, quiet.from - 1, 0, width_ - 1);
  if (quiet.to < lastRow) coverRows<0>(shape, quiet.to + 1, lastRow, 0, width_ - 1);
}

// Corners come last and reach a few rows each. Those in the same row of pixels that reach the same
// tiles, as along the turns of a zigzag, are met together: each pixel of a tile not yet full takes
// the least of their distances where that is less than its own. Nothing after them asks which
// tiles are full.
void DenseStroke::coverCorners() {
  // The corners in order of the row they lie in, each row's in the order they came.
  const int margin = static_cast<int>(std::ceil(reach_)) + 1;
  const int keys = chunkBottom_ - chunkTop_ + 2 * margin;
  const auto keyOf = [&](const Leg& corner) {
    return std::clamp(floorOf(corner.ay) - chunkTop_ + margin, 0, keys - 1);
  };
  cornerStarts_.assign(static_cast<std::size_t>(keys) + 1, 0);
  for (const Leg& corner : corners_) ++cornerStarts_[static_cast<std::size_t>(keyOf(corner)) + 1];
  for (int key = 0; key < keys; ++key) cornerStarts_[key + 1] += cornerStarts_[key];
  cornerOrder_.resize(corners_.size());
  for (std::size_t i = 0; i < corners_.size(); ++i)
    cornerOrder_[cornerStarts_[keyOf(corners_[i])]++] = static_cast<uint32_t>(i);
  const auto tilesOf = [&](const Leg& corner, int* first, int* last) {
    *first = std::max(0, ceilOf(corner.ax - reach_ - 0.5)) / kTileColumns;
    *last = std::min(width_ - 1, floorOf(corner.ax + reach_ - 0.5)) / kTileColumns;
  };
  for (std::size_t i = 0; i < cornerOrder_.size();) {
    const Leg& head = corners_[cornerOrder_[i]];
    const int key = keyOf(head);
    int firstTile = 0, lastTile = 0;
    tilesOf(head, &firstTile, &lastTile);
    int firstRow = ceilOf(head.ay - reach_ - 0.5);
    int lastRow = floorOf(head.ay + reach_ - 0.5);
    std::size_t end = i + 1;
    for (; end < cornerOrder_.size(); ++end) {
      const Leg& next = corners_[cornerOrder_[end]];
      int first = 0, last = 0;
      tilesOf(next, &first, &last);
      if (keyOf(next) != key || first != firstTile || last != lastTile) break;
      firstRow = std::min(firstRow, ceilOf(next.ay - reach_ - 0.5));
      lastRow = std::max(lastRow, floorOf(next.ay + reach_ - 0.5));
    }
    coverCornerGroup(&cornerOrder_[i], end - i, std::max(chunkTop_, firstRow), std::min(chunkBottom_ - 1, lastRow),
                     firstTile, lastTile);
    i = end;
  }
}

// Corners that reach the same tiles, over rows first … last: a corner beyond reach of a row takes
// no part in it, its distance being too large.
void DenseStroke::coverCornerGroup(const uint32_t* group, std::size_t count, int firstRow, int lastRow, int firstTile,
                                   int lastTile) {
  if (firstRow > lastRow || firstTile > lastTile) return;
  const float reach2 = static_cast<float>(reach_ * reach_);
  cornerRows_.resize(count);
  for (int row = firstRow; row <= lastRow; ++row) {
    const int local = row - chunkTop_;
    const uint8_t* fineFull = &full_[kFinest][static_cast<std::size_t>(local) * tilesPerRow_];
    if (allFull(fineFull, firstTile * kTileColumns, lastTile * kTileColumns)) continue;
    float* cells = &distance2_[static_cast<std::size_t>(local) * stride_];
    for (std::size_t c = 0; c < count; ++c) {
      const float py = static_cast<float>(row + 0.5 - corners_[group[c]].ay);
      cornerRows_[c] = py * py;
    }
    int changedFirst = INT_MAX;
    int changedLast = -1;
    for (int tile = firstTile; tile <= lastTile; ++tile) {
      if (fineFull[tile]) continue;
      Floats least[kTileColumns / kLanes];
      for (Floats& l : least) l = splat(kBare);
      for (std::size_t c = 0; c < count; ++c) {
        const float base = static_cast<float>(tile * kTileColumns + 0.5 - corners_[group[c]].ax);
        for (int part = 0; part < kTileColumns / kLanes; ++part) {
          const Floats px = (base + static_cast<float>(part * kLanes)) + kLaneOffsets;
          const Floats d2 = px * px + cornerRows_[c];
          least[part] = d2 < least[part] ? d2 : least[part];
        }
      }
      float* at = cells + tile * kTileColumns;
      Ints changed = splat(0);
      for (int part = 0; part < kTileColumns / kLanes; ++part) {
        const Floats kept = loadLanes(at + part * kLanes);
        const Ints nearer = (least[part] < reach2) & (least[part] < kept);
        storeLanes(at + part * kLanes, nearer ? least[part] : kept);
        changed |= nearer;
      }
      if (!anyOf(changed)) continue;
      changedFirst = std::min(changedFirst, tile);
      changedLast = tile;
    }
    if (changedLast < 0) continue;
    widenRow(local, changedFirst * kTileColumns, changedLast * kTileColumns + kTileColumns - 1);
  }
}

// The columns whose centres may lie within reach of the leg, for pixel centres between heights lo
// and hi: false when there are none.
[[gnu::always_inline]] inline bool DenseStroke::columns(const LegShape& leg, double lo, double hi, int* first, int* last) const {
  lo -= leg.reachY;
  hi += leg.reachY;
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
  const double left = std::max(std::min(xa, xb) - leg.reachX, -1.0);
  const double right = std::min(std::max(xa, xb) + leg.reachX, width_ + 1.0);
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

// Each pixel of the row's tiles that reach the columns takes the leg's distance to its centre,
// when less: the body's where the pixel's foot falls on it, a corner's anywhere. A tile's pixels
// are measured together; those beyond the leg's reach stay as they are.
[[gnu::always_inline]] inline void DenseStroke::coverRow(const LegShape& leg, int row, int first, int last) {
  const int local = row - chunkTop_;
  const int fine = local / kLevelRows[kFinest];
  float* cells = &distance2_[static_cast<std::size_t>(local) * stride_];
  uint8_t* fineFull = &full_[kFinest][static_cast<std::size_t>(fine) * tilesPerRow_];
  uint16_t* fullPixels = &filled_[kFinest][static_cast<std::size_t>(fine) * tilesPerRow_];
  const int fineRows = std::min(kLevelRows[kFinest], chunkBottom_ - chunkTop_ - fine * kLevelRows[kFinest]);
  const float dx = static_cast<float>(leg.dx);
  const float dy = static_cast<float>(leg.dy);
  const float perLength2 = static_cast<float>(leg.perLength2);
  const float py = static_cast<float>(row + 0.5 - leg.ay);
  const float pyDy = py * dy;
  const float reach2 = static_cast<float>(reach_ * reach_);
  const int lastTile = tilesPerRow_ - 1;
  const int lastWidth = width_ - lastTile * kTileColumns;
  OpenPixels* open = &open_[static_cast<std::size_t>(fine) * tilesPerRow_];
  // Where the leg's line crosses the row's centre, and how much farther along the row than across
  // the line a pixel lies from it: a pixel farther along than its own distance times this is not
  // reached any nearer. A corner is a line of every direction; a level leg crosses nowhere.
  const bool crosses = leg.along > 0.0f;
  const float crossing = static_cast<float>(leg.ax + (row + 0.5 - leg.ay) * leg.slope);
  const float along = leg.along;
  int changedFirst = INT_MAX;
  int changedLast = -1;
  for (int tile = first / kTileColumns; tile <= last / kTileColumns; ++tile) {
    if (fineFull[tile]) continue;
    if (crosses) {
      const float slack = (along - 1.0f) * open[tile].reach;
      if (crossing < open[tile].lo - slack || crossing > open[tile].hi + slack) continue;
    }
    float* at = cells + tile * kTileColumns;
    const float base = static_cast<float>(tile * kTileColumns + 0.5 - leg.ax);
    const int valid = tile == lastTile ? lastWidth : kTileColumns;
    bool changed = false;
    int nowFull = 0;
    for (int part = 0; part < kTileColumns; part += kLanes) {
      const Floats px = (base + static_cast<float>(part)) + kLaneOffsets;
      const Floats t = (px * dx + pyDy) * perLength2;
      const Floats ex = px - t * dx;
      const Floats ey = py - t * dy;
      const Floats d2 = ex * ex + ey * ey;
      const Floats kept = loadLanes(at + part);
      const Ints nearer = (t >= 0.0f) & (t <= 1.0f) & (d2 < reach2) & (d2 < kept);
      if (!anyOf(nearer)) continue;
      storeLanes(at + part, nearer ? d2 : kept);
      changed = true;
      Ints full = nearer & (kept > fullBelow_) & (d2 <= fullBelow_);
      if (valid < part + kLanes) full &= kLaneOffsets < static_cast<float>(valid - part);
      if (anyOf(full)) nowFull += lanesSet(full);
    }
    if (!changed) continue;
    changedFirst = std::min(changedFirst, tile);
    changedLast = tile;
    fullPixels[tile] = static_cast<uint16_t>(fullPixels[tile] + nowFull);
    openChanged(fine, tile, openPixels(at, tile, valid));
    if (nowFull == 0) continue;
    if (fullPixels[tile] == valid * fineRows) tileFilled(kFinest, fine, tile);
  }
  if (changedLast < 0) return;
  widenRow(local, changedFirst * kTileColumns, changedLast * kTileColumns + kTileColumns - 1);
}

// How far either way along a tile row a leg's line may cross it and still come nearer to one of
// its pixels not yet fully covered.
DenseStroke::OpenPixels DenseStroke::openPixels(const float* cells, int tile, int valid) const {
  OpenPixels open{kBare, -kBare, 0.0f};
  const float reach = static_cast<float>(reach_);
  for (int c = 0; c < valid; ++c) {
    if (cells[c] <= fullBelow_) continue;
    // A bare pixel only counts legs within the widest pen's reach.
    const float distance = std::min(std::sqrt(cells[c]), reach);
    const float x = static_cast<float>(tile * kTileColumns + c) + 0.5f;
    open.lo = std::min(open.lo, x - distance);
    open.hi = std::max(open.hi, x + distance);
    open.reach = std::max(open.reach, distance);
  }
  return open;
}

template <int Level>
void DenseStroke::coverRows(const LegShape& leg, int firstRow, int lastRow, int first, int last) {
  constexpr int kRows = kLevelRows[Level];
  for (int row = firstRow; row <= lastRow;) {
    const int band = (row - chunkTop_) / kRows;
    const int bandLast = std::min(lastRow, chunkTop_ + (band + 1) * kRows - 1);
    // A single row takes the columns of the rows about it, fewer only for a slanting leg.
    int bandFirstColumn = first;
    int bandLastColumn = last;
    if ((Level == kFinest || columns(leg, row + 0.5, bandLast + 0.5, &bandFirstColumn, &bandLastColumn)) &&
        !allFull(&full_[Level][static_cast<std::size_t>(band) * tilesPerRow_], bandFirstColumn, bandLastColumn)) {
      if constexpr (Level < kFinest) {
        if (mayComeNearer<Level>(leg, band, row, bandLast, bandFirstColumn, bandLastColumn))
          coverRows<Level + 1>(leg, row, bandLast, bandFirstColumn, bandLastColumn);
      } else {
        coverRow(leg, row, bandFirstColumn, bandLastColumn);
      }
    }
    row = bandLast + 1;
  }
}

// Whether the leg's line crosses the rows first … last near enough to a pixel of the band's tiles
// between the columns that is not yet full to come nearer to it than it is.
template <int Level>
bool DenseStroke::mayComeNearer(const LegShape& leg, int band, int first, int last, int firstColumn, int lastColumn) {
  if (!(leg.along > 0.0f)) return true;
  const double a = leg.ax + (first + 0.5 - leg.ay) * leg.slope;
  const double b = leg.ax + (last + 0.5 - leg.ay) * leg.slope;
  const float lo = static_cast<float>(std::min(a, b));
  const float hi = static_cast<float>(std::max(a, b));
  const uint8_t* full = &full_[Level][static_cast<std::size_t>(band) * tilesPerRow_];
  for (int tile = firstColumn / kTileColumns; tile <= lastColumn / kTileColumns; ++tile) {
    if (full[tile]) continue;
    const OpenPixels& open = openOf<Level>(band, tile);
    const float slack = (leg.along - 1.0f) * open.reach;
    if (hi >= open.lo - slack && lo <= open.hi + slack) return true;
  }
  return false;
}

// The open pixels of a tile above the smallest: those of its parts that are not full, measured
// again only when one of them changed. Until then the last measure holds them: pixels only come
// nearer, so what was open only shrinks.
template <int Level>
const DenseStroke::OpenPixels& DenseStroke::openOf(int band, int tile) {
  const std::size_t at = static_cast<std::size_t>(band) * tilesPerRow_ + tile;
  OpenPixels& open = openLevels_[Level][at];
  if (!openChanged_[Level][at]) return open;
  openChanged_[Level][at] = 0;
  constexpr int kParts = kLevelRows[Level] / kLevelRows[Level + 1];
  const int rowsLeft = chunkBottom_ - chunkTop_ - band * kLevelRows[Level];
  const int parts = std::min(kParts, (rowsLeft + kLevelRows[Level + 1] - 1) / kLevelRows[Level + 1]);
  open = OpenPixels{kBare, -kBare, 0.0f};
  for (int part = 0; part < parts; ++part) {
    const int child = band * kParts + part;
    const std::size_t childAt = static_cast<std::size_t>(child) * tilesPerRow_ + tile;
    if (full_[Level + 1][childAt]) continue;
    OpenPixels inner;
    if constexpr (Level + 1 == kFinest) {
      inner = open_[childAt];
    } else {
      inner = openOf<Level + 1>(child, tile);
    }
    open.lo = std::min(open.lo, inner.lo);
    open.hi = std::max(open.hi, inner.hi);
    open.reach = std::max(open.reach, inner.reach);
  }
  return open;
}

// The tiles above a smallest tile whose open pixels changed are measured again when next asked.
void DenseStroke::openChanged(int fineRow, int tile, const OpenPixels& open) {
  open_[static_cast<std::size_t>(fineRow) * tilesPerRow_ + tile] = open;
  for (int level = 0; level < kFinest; ++level)
    openChanged_[level][static_cast<std::size_t>(fineRow / kLevelRows[level]) * tilesPerRow_ + tile] = 1;
}

// The columns of a row of the chunk that hold distances now take in first … last (within the frame).
void DenseStroke::widenRow(int local, int first, int last) {
  int& rowFirst = rowFirst_[static_cast<std::size_t>(local)];
  int& rowLast = rowLast_[static_cast<std::size_t>(local)];
  rowFirst = std::min(rowFirst, first);
  rowLast = std::max(rowLast, std::min(width_ - 1, last));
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

// Paints the columns first … last of a row of the clip, `span` holding their distances. Runs of
// pixels every pen covers fully take the colour the pens leave there, at once.
void DenseStroke::paintRow(const PixelTarget& target, int row, int first, int last, const float* span) const {
  uint32_t* pixels = rowOf(target, clip_.y0 + row, clip_.x0) + first;
  const int count = last - first + 1;
  for (int i = 0; i < count;) {
    if (hasFullColour_ && span[i] <= fullBelow_) {
      int end = i + 1;
      while (end < count && span[end] <= fullBelow_) ++end;
      fillPixels(pixels + i, end - i, fullColour_);
      i = end;
      continue;
    }
    for (const PenReach& pen : pens_) {
      const uint32_t a = coverage(pen, span[i]);
      if (a != 0) coverPixel(pixels + i, pen.colour, (pen.colour >> 24) == 0xFFu, a);
    }
    ++i;
  }
}

void DenseStroke::paintChunk(const PixelTarget& target) {
  for (int local = 0; local < chunkBottom_ - chunkTop_; ++local) {
    const int first = rowFirst_[static_cast<std::size_t>(local)];
    const int last = rowLast_[static_cast<std::size_t>(local)];
    if (first > last) continue;
    float* cells = &distance2_[static_cast<std::size_t>(local) * stride_];
    paintRow(target, chunkTop_ + local, first, last, cells + first);
    if (keeping_) keepRow(chunkTop_ + local, first, last, cells);
    // The tile's columns beyond the frame's width may hold distances too.
    std::fill(cells + first, cells + std::min(stride_, (last / kTileColumns + 1) * kTileColumns), kBare);
  }
}

// The kept line of the same path, matrix, clip and reach as the line being drawn, if any.
DenseStroke::KeptLine* DenseStroke::keptLine(const Path& path, const Matrix2D& m) {
  const std::vector<Vec2>& points = path.points();
  for (KeptLine& line : kept_) {
    if (line.lastUse != 0 && line.clip.x0 == clip_.x0 && line.clip.y0 == clip_.y0 && line.clip.x1 == clip_.x1 &&
        line.clip.y1 == clip_.y1 && line.reach == reach_ && line.fullBelow == fullBelow_ && line.matrix.a == m.a &&
        line.matrix.b == m.b && line.matrix.c == m.c && line.matrix.d == m.d && line.matrix.tx == m.tx &&
        line.matrix.ty == m.ty && line.commands == path.commands() && line.points.size() == points.size() &&
        (points.empty() || std::memcmp(line.points.data(), points.data(), points.size() * sizeof(Vec2)) == 0))
      return &line;
  }
  return nullptr;
}

// Remembers the line being drawn in place of the line least recently drawn, so that it is kept
// when it comes again; a line of very many points is not remembered.
void DenseStroke::rememberLine(const Path& path, const Matrix2D& m) {
  if (path.points().size() > kKeptLegs) return;
  KeptLine* line = &kept_[0];
  for (KeptLine& other : kept_) {
    if (other.lastUse < line->lastUse) line = &other;
  }
  line->clip = clip_;
  line->reach = reach_;
  line->fullBelow = fullBelow_;
  line->matrix = m;
  line->commands = path.commands();
  line->points = path.points();
  line->measured = false;
  line->tooLarge = false;
  std::vector<float>().swap(line->distances);
  line->lastUse = ++uses_;
}

void DenseStroke::keepRow(int row, int first, int last, const float* cells) {
  KeptLine& line = *keeping_;
  if (line.tooLarge) return;
  const std::size_t count = static_cast<std::size_t>(last - first + 1);
  if (line.distances.size() + count > kKeptDistances) {
    line.tooLarge = true;
    std::vector<float>().swap(line.distances);
    return;
  }
  line.rowFirst[static_cast<std::size_t>(row)] = first;
  line.rowLast[static_cast<std::size_t>(row)] = last;
  line.rowStart[static_cast<std::size_t>(row)] = line.distances.size();
  line.distances.insert(line.distances.end(), cells + first, cells + last + 1);
}

void DenseStroke::paintKept(const PixelTarget& target, const KeptLine& line) const {
  for (std::size_t row = 0; row < line.rowFirst.size(); ++row) {
    const int first = line.rowFirst[row];
    const int last = line.rowLast[row];
    if (first > last) continue;
    paintRow(target, static_cast<int>(row), first, last, line.distances.data() + line.rowStart[row]);
  }
}

namespace {

DenseStroke& threadStroke() {
  thread_local DenseStroke stroke;
  return stroke;
}

}  // namespace

void strokeDense(const PixelTarget& target, const PixelClip& clip, const Path& path, const Matrix2D& m,
                 const std::vector<DensePen>& pens) {
  threadStroke().draw(target, clip, path, m, pens);
}

const DenseStroke& threadDenseStroke() { return threadStroke(); }

}  // namespace ot

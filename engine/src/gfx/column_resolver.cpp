#include "gfx/column_resolver.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

namespace ot {

namespace {

// Below this height a part of a piece runs level, as far as the columns can tell.
constexpr float kThinPart = 1e-6f;

// Columns with more parts than this are sampled in rows and bins, which leaves at most
// 1 / (2 × 16) of a pixel off where a part runs level and 1 / 128 where it stands upright.
constexpr int kExactParts = 24;
constexpr int kSampledRows = 16;
constexpr int kBins = 128;

}  // namespace

// The piece's parts within each column it crosses; the column of a part is where its x lies,
// its left side counting in.
void ColumnResolver::cutIntoColumns(const RowPiece& p, int firstColumn, int lastColumn) {
  const auto add = [&](int column, const Part& part) {
    cut_.push_back(part);
    cutColumn_.push_back(std::clamp(column, firstColumn, lastColumn) - firstColumn);
  };
  const float left = std::min(p.xTop, p.xBottom);
  const float right = std::max(p.xTop, p.xBottom);
  const bool level = p.direction == 0 || !(p.bottom - p.top > kThinPart);
  const float slope = level ? 0.0f : (p.xBottom - p.xTop) / (p.bottom - p.top);
  if (right - left < static_cast<float>(kUprightWidth)) {
    add(static_cast<int>(0.5f * (left + right)),
        Part{p.xTop, p.top, p.xBottom, p.bottom, level ? 0 : p.direction, slope});
    return;
  }
  const float rise = (p.bottom - p.top) / (p.xBottom - p.xTop);
  const int from = std::max(static_cast<int>(left), firstColumn);
  const int to = std::min(static_cast<int>(right), lastColumn);
  for (int c = from; c <= to; ++c) {
    const float xa = c == from ? left : static_cast<float>(c);
    const float xb = c == to ? right : static_cast<float>(c + 1);
    if (!(xb > xa)) continue;
    if (level) {
      add(c, Part{xa, p.top, xb, p.top, 0, 0.0f});
      continue;
    }
    // The piece's own ends keep their heights exactly, so that outlines meet where they turn.
    const auto yAt = [&](float x) {
      return x == p.xTop ? p.top : x == p.xBottom ? p.bottom : p.top + (x - p.xTop) * rise;
    };
    const float ya = yAt(xa);
    const float yb = yAt(xb);
    const int direction = std::abs(yb - ya) > kThinPart ? p.direction : 0;
    const float partSlope = direction != 0 ? slope : 0.0f;
    if (ya <= yb) {
      add(c, Part{xa, ya, xb, yb, direction, partSlope});
    } else {
      add(c, Part{xb, yb, xa, ya, direction, partSlope});
    }
  }
}

int ColumnResolver::windingAlongLeftSide(float y, int windingBefore) const {
  int winding = windingBefore + windingAtTop_;
  for (const Change& c : changes_) {
    if (!(c.y < y)) break;
    winding += c.delta;
  }
  return winding;
}

// The sampled heights a part crosses: from the first at or below its top to the last above its
// bottom.
std::pair<int, int> ColumnResolver::samplesOf(const Part& p) {
  const int first = std::clamp(static_cast<int>(std::ceil(p.top * kSampledRows - 0.5f)), 0, kSampledRows);
  const int end = std::clamp(static_cast<int>(std::ceil(p.bottom * kSampledRows - 0.5f)), first, kSampledRows);
  return {first, end};
}

// A column crossed by many parts, as round the point a fan of lines starts from, is sampled in
// rows instead: cutting every part at every other costs the cube of their number. Within a row the
// windings are counted in narrow bins across the column, which spares sorting the crossings.
float ColumnResolver::sampledCoverageOf(int column, const Part* parts, int count, int windingBefore, FillRule rule) {
  const float left = static_cast<float>(column);
  int bins[kSampledRows][kBins] = {};
  for (int i = 0; i < count; ++i) {
    const Part& p = parts[i];
    if (p.direction == 0) continue;
    const auto [first, end] = samplesOf(p);
    for (int s = first; s < end; ++s) {
      const float y = (static_cast<float>(s) + 0.5f) / kSampledRows;
      const int bin = static_cast<int>((p.xAt(y) - left) * kBins);
      if (bin < kBins) bins[s][std::max(bin, 0)] += p.direction;
    }
  }
  int inside = 0;
  for (int s = 0; s < kSampledRows; ++s) {
    int winding = windingAlongLeftSide((static_cast<float>(s) + 0.5f) / kSampledRows, windingBefore);
    for (const int change : bins[s]) {
      winding += change;
      inside += isInside(winding, rule);
    }
  }
  return static_cast<float>(inside) / (kSampledRows * kBins);
}

// The column's coverage: the part of each height inside the fill rule at the column's left side,
// plus, for each stretch of a part with the inside on one side only, the area right of it within
// the column, signed by which side that is. Parts are cut where another crosses them or a level
// edge passes them, as the windings beside them change there.
float ColumnResolver::coverageOf(int column, const Part* parts, int count, int windingBefore, FillRule rule) {
  if (count > kExactParts) return sampledCoverageOf(column, parts, count, windingBefore, rule);
  double area = 0.0;
  {
    int winding = windingBefore + windingAtTop_;
    float from = 0.0f;
    for (const Change& c : changes_) {
      const float to = std::clamp(c.y, 0.0f, 1.0f);
      if (to > from) area += isInside(winding, rule) ? to - from : 0.0f;
      from = std::max(from, to);
      winding += c.delta;
    }
    if (from < 1.0f && isInside(winding, rule)) area += 1.0f - from;
  }
  const float right = static_cast<float>(column + 1);
  for (int i = 0; i < count; ++i) {
    const Part& p = parts[i];
    if (p.direction == 0) continue;
    cuts_.clear();
    for (int k = 0; k < count; ++k) {
      const Part& q = parts[k];
      if (k == i) continue;
      if (q.direction == 0) {
        if (q.top > p.top && q.top < p.bottom) {
          const float x = p.xAt(q.top);
          if (x > std::min(q.xTop, q.xBottom) && x < std::max(q.xTop, q.xBottom)) cuts_.push_back(q.top);
        }
        continue;
      }
      // An outline touching the part where it turns, as along the clip's side, changes the
      // windings beside it there without crossing it.
      if (q.top > p.top && q.top < p.bottom && p.xAt(q.top) == q.xTop) cuts_.push_back(q.top);
      if (q.bottom > p.top && q.bottom < p.bottom && p.xAt(q.bottom) == q.xBottom) cuts_.push_back(q.bottom);
      const float top = std::max(p.top, q.top);
      const float bottom = std::min(p.bottom, q.bottom);
      if (!(bottom - top > kThinPart)) continue;
      // Parts lying on one another are taken in the order of their index, as the windings are;
      // one that meets another and leaves it on the other side crosses it there.
      const float atTop = p.xAt(top) - q.xAt(top);
      const float atBottom = p.xAt(bottom) - q.xAt(bottom);
      const bool rightAtTop = atTop > 0.0f || (atTop == 0.0f && k < i);
      const bool rightAtBottom = atBottom > 0.0f || (atBottom == 0.0f && k < i);
      if (rightAtTop != rightAtBottom) cuts_.push_back(top + (bottom - top) * (atTop / (atTop - atBottom)));
    }
    std::sort(cuts_.begin(), cuts_.end());
    cuts_.push_back(p.bottom);
    float from = p.top;
    for (const float cut : cuts_) {
      const float to = std::min(cut, p.bottom);
      if (!(to - from > kThinPart)) continue;
      const float mid = 0.5f * (from + to);
      const float x = p.xAt(mid);
      int winding = windingAlongLeftSide(mid, windingBefore);
      for (int k = 0; k < count; ++k) {
        const Part& q = parts[k];
        if (k == i || q.direction == 0 || q.top > mid || q.bottom <= mid) continue;
        const float qx = q.xAt(mid);
        if (qx < x || (qx == x && k < i)) winding += q.direction;
      }
      const int side = static_cast<int>(isInside(winding + p.direction, rule)) - static_cast<int>(isInside(winding, rule));
      area += static_cast<double>(side) * (right - x) * (to - from);
      from = to;
    }
  }
  return static_cast<float>(std::clamp(area, 0.0, 1.0));
}

// The column's parts lie left of the next column's side: where each starts, the winding along
// that side goes up by its direction, and where it ends, down again.
void ColumnResolver::carryOver(const Part* parts, int count) {
  // Changes at the row's top hold for every height below it, and those at its bottom for none.
  incoming_.clear();
  for (int i = 0; i < count; ++i) {
    const Part& p = parts[i];
    if (p.direction == 0) continue;
    if (p.top > 0.0f) {
      incoming_.push_back(Change{p.top, p.direction});
    } else {
      windingAtTop_ += p.direction;
    }
    if (p.bottom < 1.0f) incoming_.push_back(Change{p.bottom, -p.direction});
  }
  if (incoming_.empty()) return;
  std::sort(incoming_.begin(), incoming_.end(), [](const Change& a, const Change& b) { return a.y < b.y; });
  merged_.clear();
  std::size_t a = 0;
  std::size_t b = 0;
  while (a < changes_.size() || b < incoming_.size()) {
    const bool fromChanges = b >= incoming_.size() || (a < changes_.size() && changes_[a].y <= incoming_[b].y);
    const Change next = fromChanges ? changes_[a++] : incoming_[b++];
    if (!merged_.empty() && merged_.back().y == next.y) {
      merged_.back().delta += next.delta;
      if (merged_.back().delta == 0) merged_.pop_back();
    } else {
      merged_.push_back(next);
    }
  }
  changes_.swap(merged_);
}

void ColumnResolver::resolve(const PieceGroup& group, FillRule rule, float* cells) {
  const int firstColumn = group.columns.first;
  const int lastColumn = group.columns.last;
  const int windingBefore = group.windingBefore;
  const int columns = lastColumn - firstColumn + 1;
  cut_.clear();
  cutColumn_.clear();
  for (int k = 0; k < group.count; ++k) cutIntoColumns(group.pieces[group.order[k]], firstColumn, lastColumn);
  columnStart_.assign(static_cast<std::size_t>(columns) + 1, 0);
  for (const int c : cutColumn_) ++columnStart_[static_cast<std::size_t>(c) + 1];
  for (int c = 0; c < columns; ++c) columnStart_[static_cast<std::size_t>(c) + 1] += columnStart_[static_cast<std::size_t>(c)];
  parts_.resize(cut_.size());
  place_.assign(columnStart_.begin(), columnStart_.end() - 1);
  for (std::size_t i = 0; i < cut_.size(); ++i) {
    int& at = place_[static_cast<std::size_t>(cutColumn_[i])];
    parts_[static_cast<std::size_t>(at++)] = cut_[i];
  }

  // Left of the group the winding is the same at every height.
  changes_.clear();
  windingAtTop_ = 0;
  float summed = group.sumBefore;
  float before = group.sumBefore;
  for (int c = 0; c < columns; ++c) {
    const Part* parts = parts_.data() + columnStart_[static_cast<std::size_t>(c)];
    const int n = columnStart_[static_cast<std::size_t>(c) + 1] - columnStart_[static_cast<std::size_t>(c)];
    float& cell = cells[firstColumn + c];
    summed += cell;
    const float target = n < 2 ? summed : coverageOf(firstColumn + c, parts, n, windingBefore, rule);
    cell = target - before;
    before = target;
    carryOver(parts, n);
  }
  cells[lastColumn + 1] += summed - before;
}

}  // namespace ot

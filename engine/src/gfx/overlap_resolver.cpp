#include "gfx/overlap_resolver.hpp"

#include <algorithm>
#include <bit>
#include <cmath>

#include "gfx/float_lanes.hpp"

namespace ot {

namespace {

// Below this height a stretch of a piece adds nothing worth computing.
constexpr float kThinStretch = 1e-6f;

// Groups of up to this many pieces are resolved at once from their boundary, which costs the
// square of their size; larger ones (lines crossing many times within a few pixels) column by
// column.
constexpr int kBoundaryGroup = 64;

// Two pieces alone in their columns: the sum is their coverage when each crosses the whole row
// and they neither cross nor run the same way (so the windings are w, w ± 1, w), or when they meet
// end to end, as one outline turning inside the row.
bool pairIsSimple(const RowPiece& p, const RowPiece& q) {
  if (p.direction == 0 || q.direction == 0) return false;
  const auto same = [](float xa, float ya, float xb, float yb) { return xa == xb && ya == yb; };
  const bool meet = p.direction == q.direction
                        ? same(p.xBottom, p.bottom, q.xTop, q.top) || same(p.xTop, p.top, q.xBottom, q.bottom)
                        : same(p.xTop, p.top, q.xTop, q.top) != same(p.xBottom, p.bottom, q.xBottom, q.bottom);
  if (meet) return true;
  const auto whole = [](const RowPiece& r) { return r.top == 0.0f && r.bottom == 1.0f; };
  if (!whole(p) || !whole(q) || p.direction == q.direction) return false;
  const float atTop = p.xTop - q.xTop;
  const float atBottom = p.xBottom - q.xBottom;
  return (atTop < 0.0f && atBottom < 0.0f) || (atTop > 0.0f && atBottom > 0.0f);
}

// The pieces of a group that run one way in y, by height.
struct Side {
  float top[kBoundaryGroup];
  float bottom[kBoundaryGroup];
  int count = 0;
  float left = INFINITY;
  float right = -INFINITY;

  void add(const RowPiece& p) {
    int j = count++;
    for (; j > 0 && top[j - 1] > p.top; --j) {
      top[j] = top[j - 1];
      bottom[j] = bottom[j - 1];
    }
    top[j] = p.top;
    bottom[j] = p.bottom;
    left = std::min(left, std::min(p.xTop, p.xBottom));
    right = std::max(right, std::max(p.xTop, p.xBottom));
  }

  // No two of its pieces cross one height.
  bool isOnePerHeight() const {
    for (int j = 1; j < count; ++j) {
      if (top[j] < bottom[j - 1]) return false;
    }
    return true;
  }
};

// The sum is the coverage when at every height at most one piece runs down and at most one up,
// and all those running down lie on one side of all those running up: the windings are then w,
// w ± 1 and w. Such are an outline running on through the row, turning back in it, and the two
// sides of a thin line.
bool sidesAreSimple(const RowPiece* pieces, const uint32_t* order, int count) {
  Side down;
  Side up;
  for (int k = 0; k < count; ++k) {
    const RowPiece& p = pieces[order[k]];
    if (p.direction == 0) return false;
    (p.direction > 0 ? down : up).add(p);
  }
  return (down.right <= up.left || up.right <= down.left) && down.isOnePerHeight() && up.isOnePerHeight();
}

constexpr int kBlocks = kBoundaryGroup / kLanes;

Floats lanesFrom(int k) { return kLaneOffsets + splat(static_cast<float>(k)); }

// The group's pieces side by side in lanes, for loops over all of them. Lanes past the last
// piece hold a level edge below the row, which crosses and passes nothing.
struct GroupLanes {
  Floats xTop[kBlocks];
  Floats top[kBlocks];
  Floats bottom[kBlocks];
  Floats slope[kBlocks];  // dx / dy; 0 for a level edge
  Floats left[kBlocks];   // a level edge's ends
  Floats right[kBlocks];
  Ints direction[kBlocks];
  int blocks = 0;

  void set(int k, const RowPiece& p) {
    const int b = k / kLanes;
    const int l = k % kLanes;
    xTop[b][l] = p.xTop;
    top[b][l] = p.top;
    bottom[b][l] = p.bottom;
    direction[b][l] = p.direction;
    slope[b][l] = p.direction != 0 ? (p.xBottom - p.xTop) / (p.bottom - p.top) : 0.0f;
    left[b][l] = std::min(p.xTop, p.xBottom);
    right[b][l] = std::max(p.xTop, p.xBottom);
  }

  void pad(int count) {
    blocks = (count + kLanes - 1) / kLanes;
    for (int k = count; k < blocks * kLanes; ++k) set(k, RowPiece{0.0f, 0.0f, 2.0f, 2.0f, 0, 0, 0});
  }

  float topOf(int i) const { return top[i / kLanes][i % kLanes]; }
  float bottomOf(int i) const { return bottom[i / kLanes][i % kLanes]; }
  int directionOf(int i) const { return direction[i / kLanes][i % kLanes]; }
  float xAt(int i, float y) const {
    return xTop[i / kLanes][i % kLanes] + (y - topOf(i)) * slope[i / kLanes][i % kLanes];
  }

  // The sum of the directions of the pieces crossing height y left of x; a piece at x itself
  // counts when it comes before piece `self`, so that pieces lying on one another are taken in
  // one order.
  int windingLeftOf(int self, float x, float y) const {
    const Floats xs = splat(x);
    const Floats ys = splat(y);
    const Floats selfs = splat(static_cast<float>(self));
    Ints winding = splat(0);
    for (int b = 0; b < blocks; ++b) {
      const Floats qx = xTop[b] + (ys - top[b]) * slope[b];
      const Ints crosses = (top[b] <= ys) & (bottom[b] > ys);
      const Ints isLeft = (qx < xs) | ((qx == xs) & (lanesFrom(b * kLanes) < selfs));
      winding += direction[b] & crosses & isLeft;
    }
    return winding[0] + winding[1] + winding[2] + winding[3];
  }
};

uint64_t cutKey(int piece, float y) { return (static_cast<uint64_t>(piece) << 32) | std::bit_cast<uint32_t>(y); }

}  // namespace

void OverlapResolver::resolve(const PieceGroup& group, FillRule rule, float* cells) {
  const RowPiece* pieces = group.pieces;
  const uint32_t* order = group.order;
  const int count = group.count;
  if (count < 2 || (count == 2 && pairIsSimple(pieces[order[0]], pieces[order[1]]))) return;
  if (count > kBoundaryGroup) {
    columns_.resolve(group, rule, cells);
  } else if (!sidesAreSimple(pieces, order, count)) {
    resolveFromBoundary(group, rule, cells);
  }
}

// The area inside the fill rule is bounded by stretches of the pieces: each piece is cut where
// another crosses it or a level edge passes it, and a stretch with the inside on one side only
// bounds it. Within the group the coverage is then the sum over those stretches alone, in the
// cells' own difference form; the sum over all pieces already in the cells is corrected by the
// stretches that differ.
void OverlapResolver::resolveFromBoundary(const PieceGroup& group, FillRule rule, float* cells) {
  const int count = group.count;
  const int windingBefore = group.windingBefore;
  const int firstColumn = group.columns.first;
  const int lastColumn = group.columns.last;
  GroupLanes g;
  for (int k = 0; k < count; ++k) g.set(k, group.pieces[group.order[k]]);
  g.pad(count);

  // Where each piece is crossed by a later one, or passed by a level edge, four others at a time;
  // the rare lanes that hold are taken one by one.
  cuts_.clear();
  for (int i = 0; i < count; ++i) {
    if (g.directionOf(i) == 0) continue;
    const Floats ti = splat(g.topOf(i));
    const Floats bi = splat(g.bottomOf(i));
    const Floats xi = splat(g.xAt(i, 0.0f));
    const Floats si = splat(g.xAt(i, 1.0f) - g.xAt(i, 0.0f));
    const Floats is = splat(static_cast<float>(i));
    for (int b = 0; b < g.blocks; ++b) {
      const Floats tk = g.top[b];
      const Floats bk = g.bottom[b];
      const Floats top = ti > tk ? ti : tk;
      const Floats bottom = bi < bk ? bi : bk;
      const Ints moving = g.direction[b] != splat(0);
      const Floats atTop = (xi + top * si) - (g.xTop[b] + (top - tk) * g.slope[b]);
      const Floats atBottom = (xi + bottom * si) - (g.xTop[b] + (bottom - tk) * g.slope[b]);
      // Pieces lying on one another are taken in the order of their index, as the windings are;
      // one that meets another and leaves it on the other side crosses it there.
      const Ints later = lanesFrom(b * kLanes) > is;
      const Ints rightAtTop = (atTop > splat(0.0f)) | ((atTop == splat(0.0f)) & ~later);
      const Ints rightAtBottom = (atBottom > splat(0.0f)) | ((atBottom == splat(0.0f)) & ~later);
      const Ints crossing = moving & later & (bottom - top > splat(kThinStretch)) & (rightAtTop ^ rightAtBottom);
      // An outline touching the piece where it turns, as along the clip's side, changes the
      // windings beside it there without crossing it.
      const Floats xAtTop = xi + tk * si;
      const Floats xAtBottom = xi + bk * si;
      const Ints touchingAtTop = moving & (tk > ti) & (tk < bi) & (xAtTop == g.xTop[b]);
      const Ints touchingAtBottom =
          moving & (bk > ti) & (bk < bi) & (xAtBottom == g.xTop[b] + (bk - tk) * g.slope[b]);
      // A level edge passing the piece changes the windings beside it there too.
      const Ints passing = ~moving & (tk > ti) & (tk < bi) & (xAtTop > g.left[b]) & (xAtTop < g.right[b]);
      if (!anyOf(crossing | passing | touchingAtTop | touchingAtBottom)) continue;
      for (int l = 0; l < kLanes; ++l) {
        if (passing[l] || touchingAtTop[l]) cuts_.push_back(cutKey(i, tk[l]));
        if (touchingAtBottom[l]) cuts_.push_back(cutKey(i, bk[l]));
        if (!crossing[l]) continue;
        const float y = top[l] + (bottom[l] - top[l]) * (atTop[l] / (atTop[l] - atBottom[l]));
        cuts_.push_back(cutKey(i, y));
        cuts_.push_back(cutKey(b * kLanes + l, y));
      }
    }
  }
  if (cuts_.size() > 1) std::sort(cuts_.begin(), cuts_.end());

  stretches_.clear();
  int agree = 0;
  int oppose = 0;
  std::size_t nextCut = 0;
  for (int i = 0; i < count; ++i) {
    if (g.directionOf(i) == 0) continue;
    const int d = g.directionOf(i);
    float from = g.topOf(i);
    for (bool more = true; more;) {
      float to = g.bottomOf(i);
      if (nextCut < cuts_.size() && (cuts_[nextCut] >> 32) == static_cast<uint64_t>(i)) {
        to = std::min(to, std::bit_cast<float>(static_cast<uint32_t>(cuts_[nextCut++])));
      } else {
        more = false;
      }
      if (!(to - from > kThinStretch)) continue;
      const float mid = 0.5f * (from + to);
      const int winding = windingBefore + g.windingLeftOf(i, g.xAt(i, mid), mid);
      const int side = static_cast<int>(isInside(winding + d, rule)) - static_cast<int>(isInside(winding, rule));
      agree += side == d;
      oppose += side == -d;
      stretches_.push_back(Stretch{i, from, to, side});
      from = to;
    }
  }

  // The inside may be the sum's positive or negative side: the one that leaves fewer stretches to
  // correct is taken.
  const int sign = agree >= oppose ? 1 : -1;
  const int base = sign * static_cast<int>(isInside(windingBefore, rule)) - windingBefore;
  // Float ends may stray past the group's columns: they are held within them, so that nothing is
  // written where the paint has passed or will not look.
  const double leftmost = firstColumn;
  const double rightmost = lastColumn + 1.0 - 1e-9;
  bool changed = base != 0;
  double total = base;
  if (base != 0) cells[firstColumn] += static_cast<float>(base);
  for (const Stretch& s : stretches_) {
    const int weight = sign * s.side - g.directionOf(s.piece);
    if (weight == 0) continue;
    const double amount = static_cast<double>(weight) * (s.to - s.from);
    spreadArea(cells, std::clamp<double>(g.xAt(s.piece, s.from), leftmost, rightmost),
               std::clamp<double>(g.xAt(s.piece, s.to), leftmost, rightmost), amount);
    changed = true;
    total += amount;
  }
  if (changed) cells[lastColumn + 1] -= static_cast<float>(total);
}

}  // namespace ot

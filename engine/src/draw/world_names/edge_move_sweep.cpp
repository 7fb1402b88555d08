#include "draw/world_names/edge_move_sweep.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "ot/label_space.hpp"

namespace ot {

namespace {

// A stretch of g.
struct Stretch {
  double from = -std::numeric_limits<double>::infinity();
  double to = std::numeric_limits<double>::infinity();

  bool empty() const { return !(from <= to); }
  // Keeps where k·g ≤ r.
  void keepWhere(double k, double r) {
    if (k > 0) {
      to = std::min(to, r / k);
    } else if (k < 0) {
      from = std::max(from, r / k);
    } else if (r < 0) {
      to = from - 1.0;
    }
  }
};

// One axis of a box moving with g: from lo + v·g to hi + v·g.
struct Span {
  double lo = 0.0;
  double hi = 0.0;
  double v = 0.0;
};

// Keeps the g where two spans moving with g touch or overlap.
void keepWhereSpansMeet(const Span& a, const Span& b, Stretch* s) {
  s->keepWhere(a.v - b.v, b.hi - a.lo);
  s->keepWhere(b.v - a.v, a.hi - b.lo);
}

// One axis of the name: its own box's span [u0, u1] moving with its point (v), kept `margin` inside
// [0, size] by the move.
struct Axis {
  double u0 = 0.0;
  double u1 = 0.0;
  double v = 0.0;
  double size = 0.0;
  double margin = 0.0;

  // Keeps the g where the box needs no move along this axis.
  void keepWhereInside(Stretch* s) const {
    s->keepWhere(-v, u0 - margin);
    s->keepWhere(v, size - margin - u1);
  }
  void addTurns(double from, std::vector<double>* turns) const {
    if (v == 0.0) return;
    for (const double g : {(margin - u0) / v, (size - margin - u1) / v})
      if (g > from && g < 0.0) turns->push_back(g);
  }
  // The moved span over a stretch that holds g.
  Span movedAt(double g) const {
    const double w = u1 - u0;
    if (u0 + v * g < margin) return {margin, margin + w, 0.0};
    if (u1 + v * g > size - margin) return {size - margin - w, size - margin, 0.0};
    return {u0, u1, v};
  }
};

// The box where it stood before the move.
Box ownSpot(const EdgeMove& move) { return shifted(move.box, {-move.shift.x, -move.shift.y}); }

}  // namespace

Box panSweep(const EdgeMove& move) { return unite(ownSpot(move), move.box); }

bool meetsAlongZoom(const EdgeMove& move, const std::vector<PointedBox>& others, Vec2 centre, double width,
                    double height) {
  const Box own = ownSpot(move);
  const Axis x{own.x0, own.x1, move.point.x - centre.x, width, move.margin};
  const Axis y{own.y0, own.y1, move.point.y - centre.y, height, move.margin};
  // The way starts where the box last needed no move; with none, at the point in the centre.
  Stretch inside{-1.0, 0.0};
  x.keepWhereInside(&inside);
  y.keepWhereInside(&inside);
  const double start = std::max(inside.empty() ? -1.0 : inside.to, move.since);
  if (!(start < 0.0)) return false;
  std::vector<double> turns{start, 0.0};
  x.addTurns(start, &turns);
  y.addTurns(start, &turns);
  std::sort(turns.begin(), turns.end());
  for (size_t k = 0; k + 1 < turns.size(); ++k) {
    const double from = turns[k];
    const double to = turns[k + 1];
    if (!(from < to)) continue;
    const double middle = (from + to) / 2;
    const Span mx = x.movedAt(middle);
    const Span my = y.movedAt(middle);
    for (const PointedBox& other : others) {
      Stretch meet{std::max(from, other.since), to};
      keepWhereSpansMeet(mx, {other.box.x0, other.box.x1, other.point.x - centre.x}, &meet);
      keepWhereSpansMeet(my, {other.box.y0, other.box.y1, other.point.y - centre.y}, &meet);
      if (!meet.empty()) return true;
    }
  }
  return false;
}

}  // namespace ot

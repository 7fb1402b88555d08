/*
 * Builds, checks, inverts and composes affine 2D matrices, and clips a parametric segment against
 * a box.
 */
#include "ot/geometry2d.hpp"

#include <cmath>

namespace ot {

Matrix2D Matrix2D::rotation(double radians) {
  const double c = std::cos(radians);
  const double s = std::sin(radians);
  return {c, s, -s, c, 0.0, 0.0};
}

bool Matrix2D::isFinite() const {
  return std::isfinite(a) && std::isfinite(b) && std::isfinite(c) && std::isfinite(d) && std::isfinite(tx) &&
         std::isfinite(ty);
}

bool Matrix2D::inverted(Matrix2D* out) const {
  const double det = determinant();
  if (!isFinite() || !std::isfinite(det) || det == 0.0) return false;
  const double inv = 1.0 / det;
  Matrix2D r;
  r.a = d * inv;
  r.b = -b * inv;
  r.c = -c * inv;
  r.d = a * inv;
  r.tx = -(r.a * tx + r.c * ty);
  r.ty = -(r.b * tx + r.d * ty);
  // A tiny nonzero determinant can still overflow the entries, so the inverse itself is checked
  // too.
  if (!r.isFinite()) return false;
  *out = r;
  return true;
}

// The result applies `first`, then this: rotation(π/2) after a shift by (1, 0) maps the origin to
// (0, 1).
Matrix2D Matrix2D::after(const Matrix2D& first) const {
  Matrix2D r;
  r.a = a * first.a + c * first.b;
  r.b = b * first.a + d * first.b;
  r.c = a * first.c + c * first.d;
  r.d = b * first.c + d * first.d;
  r.tx = a * first.tx + c * first.ty + tx;
  r.ty = b * first.tx + d * first.ty + ty;
  return r;
}

// Liang–Barsky: narrows t in [0, 1] along a + t·d to the box, false when nothing remains.
bool clipSegment(const Vec2& a, const Vec2& d, const Box& box, double* t0, double* t1) {
  double lo = 0.0;
  double hi = 1.0;
  const double p[4] = {-d.x, d.x, -d.y, d.y};
  const double q[4] = {a.x - box.x0, box.x1 - a.x, a.y - box.y0, box.y1 - a.y};
  for (int i = 0; i < 4; ++i) {
    // A segment parallel to this side lies wholly inside or wholly outside it.
    if (p[i] == 0.0) {
      if (q[i] < 0.0) return false;
      continue;
    }
    const double t = q[i] / p[i];
    if (p[i] < 0.0)
      lo = std::max(lo, t);
    else
      hi = std::min(hi, t);
    if (lo > hi) return false;
  }
  *t0 = lo;
  *t1 = hi;
  return true;
}

}  // namespace ot

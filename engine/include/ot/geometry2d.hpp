#pragma once

// Screen geometry in pixels: x grows to the right, y downwards.

#include <algorithm>
#include <cmath>

namespace ot {

struct Vec2 {
  double x = 0.0;
  double y = 0.0;
};

// Axis-aligned box: (x0, y0) top left, (x1, y1) bottom right.
struct Box {
  double x0 = 0.0;
  double y0 = 0.0;
  double x1 = 0.0;
  double y1 = 0.0;

  double width() const { return x1 - x0; }
  double height() const { return y1 - y0; }
};

// The smallest box holding both.
inline Box unite(const Box& a, const Box& b) {
  return {std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1), std::max(a.y1, b.y1)};
}

// Whether the boxes touch or overlap: boxes that share only an edge count, so a text never sits
// flush against another. A NaN side meets nothing.
inline bool touchesOrOverlaps(const Box& a, const Box& b) {
  return a.x0 <= b.x1 && b.x0 <= a.x1 && a.y0 <= b.y1 && b.y0 <= a.y1;
}

// Whether the boxes overlap: boxes that share only an edge do not. A NaN side meets nothing.
inline bool overlaps(const Box& a, const Box& b) { return a.x0 < b.x1 && b.x0 < a.x1 && a.y0 < b.y1 && b.y0 < a.y1; }

// Whether the box has a finite extent that is not empty.
inline bool isUsableBox(const Box& b) {
  return std::isfinite(b.x0) && std::isfinite(b.y0) && std::isfinite(b.x1) && std::isfinite(b.y1) && b.x0 < b.x1 &&
         b.y0 < b.y1;
}

// Grows `box` to hold the point. A NaN coordinate leaves its sides of the box as they were; one
// side of the box that is NaN stays NaN.
inline void extend(Box* box, double x, double y) {
  box->x0 = std::min(box->x0, x);
  box->y0 = std::min(box->y0, y);
  box->x1 = std::max(box->x1, x);
  box->y1 = std::max(box->y1, y);
}
inline void extend(Box* box, Vec2 p) { extend(box, p.x, p.y); }

// The parameter range [*t0, *t1] of the segment a + t·d (0 <= t <= 1) inside the box, its edges
// included; false when there is none. An axis along which the segment does not move keeps it whole
// when it lies within the box on that axis and drops it otherwise.
bool clipSegment(const Vec2& a, const Vec2& d, const Box& box, double* t0, double* t1);

// Affine transform: x' = a·x + c·y + tx, y' = b·x + d·y + ty.
struct Matrix2D {
  double a = 1.0, b = 0.0, c = 0.0, d = 1.0, tx = 0.0, ty = 0.0;

  static Matrix2D translation(double dx, double dy) { return {1.0, 0.0, 0.0, 1.0, dx, dy}; }
  static Matrix2D scaling(double sx, double sy) { return {sx, 0.0, 0.0, sy, 0.0, 0.0}; }
  static Matrix2D rotation(double radians);

  Vec2 map(double x, double y) const { return {a * x + c * y + tx, b * x + d * y + ty}; }
  double determinant() const { return a * d - b * c; }
  bool isFinite() const;
  // False (and *out untouched) when the matrix cannot be inverted.
  bool inverted(Matrix2D* out) const;

  // The product that applies `first` before this matrix.
  Matrix2D after(const Matrix2D& first) const;

  // Each applies the new step before the existing transform, as a context does:
  // later drawing is first translated, rotated or scaled, then mapped as before.
  void translate(double dx, double dy) { *this = after(translation(dx, dy)); }
  void rotate(double radians) { *this = after(rotation(radians)); }
  void scale(double sx, double sy) { *this = after(scaling(sx, sy)); }
};

}  // namespace ot

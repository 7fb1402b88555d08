/*
 * Gradients keep their geometry in values_ by position: a linear one's two ends in slots 0 to 3,
 * and a radial one's centre, focus and radius in slots 0 to 4.
 */
#include "ot/gradient.hpp"

#include <algorithm>
#include <cmath>

namespace ot {

Gradient Gradient::linear(double x0, double y0, double x1, double y1) {
  Gradient g;
  g.kind_ = Kind::Linear;
  g.values_[0] = x0;
  g.values_[1] = y0;
  g.values_[2] = x1;
  g.values_[3] = y1;
  return g;
}

// The focus is placed at the centre.
Gradient Gradient::radial(double cx, double cy, double r) { return radial(cx, cy, cx, cy, r); }

Gradient Gradient::radial(double cx, double cy, double fx, double fy, double r) {
  Gradient g;
  g.kind_ = Kind::Radial;
  g.values_[0] = cx;
  g.values_[1] = cy;
  g.values_[2] = fx;
  g.values_[3] = fy;
  g.values_[4] = r;
  return g;
}

void Gradient::addStop(double offset, uint32_t argb) {
  // Non-finite offsets are dropped and the rest are clamped, so 1.5 becomes 1. Stops keep the
  // order in which they were added.
  if (!std::isfinite(offset)) return;
  stops_.push_back({std::clamp(offset, 0.0, 1.0), argb});
}

}  // namespace ot

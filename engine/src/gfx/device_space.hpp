#pragma once

#include <algorithm>

#include "ot/geometry2d.hpp"

namespace ot {

// The rasterisers keep device coordinates as 24.8 fixed point; points beyond this reach would
// wrap. Anything so far off the image is pulled in to it before a rasteriser sees it.
constexpr double kFarPx = 4194304.0;

inline double clampFar(double v) {
  if (!(v == v)) return 0.0;
  return std::clamp(v, -kFarPx, kFarPx);
}

inline Vec2 toDeviceSpace(const Matrix2D& m, Vec2 p) {
  const Vec2 d = m.map(p.x, p.y);
  return {clampFar(d.x), clampFar(d.y)};
}

}  // namespace ot

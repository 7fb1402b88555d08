#pragma once
// When two names meet. Names are boxes of fixed screen size beside fixed map points; the map
// scale moves the points apart while the boxes keep their size, so two boxes that each hold
// their own point meet at every scale below one and stand apart above it.

#include <algorithm>
#include <cmath>
#include <numbers>

#include "ot/geometry2d.hpp"
#include "ot/view.hpp"

namespace ot {

// Degrees of longitude the shorter way round, in [-180, 180).
inline double wrappedDegrees(double d) { return d - 360.0 * std::floor((d + 180.0) / 360.0); }

// A point with its ordinate on the projection's plane in degrees (Mercator's, else the latitude),
// worked out once for the many offsets a name is measured by.
struct PlanePoint {
  double lon = 0.0;
  double lat = 0.0;
  double y = 0.0;
};
PlanePoint planePoint(int projection, double lon, double lat);

// Offset from point p to point q on the projection's plane, in turns (x east, y down), the
// shorter way round in longitude. On the globe, the plane about the two points.
inline Vec2 planeOffset(int projection, const PlanePoint& p, const PlanePoint& q) {
  const double dLon = wrappedDegrees(q.lon - p.lon);
  if (projection == kProjectionGlobe) {
    // The globe shows a stretch of longitude shortened by the cosine of its latitude.
    return {dLon * std::cos((p.lat + q.lat) / 2.0 * (std::numbers::pi / 180.0)) / 360.0, -(q.lat - p.lat) / 360.0};
  }
  return {dLon / 360.0, -(q.y - p.y) / 360.0};
}
Vec2 planeOffset(int projection, double lonP, double latP, double lonQ, double latQ);

// Whether box a at p and box b at q touch or overlap (a shared edge counts) at map scale z.
inline bool boxesMeet(const Box& a, const Box& b, Vec2 d, double z) {
  const double dx = z * d.x;
  const double dy = z * d.y;
  return touchesOrOverlaps(a, {b.x0 + dx, b.y0 + dy, b.x1 + dx, b.y1 + dy});
}

// Positions on the frame are worked out along another path of arithmetic than here; a parting
// scale a hair larger keeps two names that part exactly there from touching on a frame.
constexpr double kPartingSlack = 1e-7;
// Beyond this scale (a turn of longitude a billion pixels long) two boxes count as never parting.
constexpr double kLargestScale = 1e9;

// The map scale below which box a at p (each box holding its own point at (0, 0)) and box b at q (q - p = d on the plane) touch or overlap;
// they stand apart above it. 0 when they never meet, +inf when they never part.
inline double partingScale(const Box& a, const Box& b, Vec2 d) {
  // Per axis the boxes meet while z * d lies within [a0 - b1, a1 - b0]; holding their own points,
  // that interval holds 0, and the axis parts where z * d leaves it. Apart on either axis is apart.
  auto axis = [](double d, double lo, double hi) {
    if (d > 0) return hi / d;
    if (d < 0) return lo / d;
    return double(INFINITY);
  };
  const double z = std::min(axis(d.x, a.x0 - b.x1, a.x1 - b.x0), axis(d.y, a.y0 - b.y1, a.y1 - b.y0));
  return z * (1.0 + kPartingSlack);
}

// The same for boxes whose size changes with the scale (boxAtA(z), boxAtB(z)), as long as a
// box's size grows no faster than the scale. Asked for thousands of pairs at once, so the boxes'
// functions are called directly.
template <typename BoxAtA, typename BoxAtB>
double partingScale(const BoxAtA& boxAtA, const BoxAtB& boxAtB, Vec2 d) {
  const auto meetAt = [&](double z) { return boxesMeet(boxAtA(z), boxAtB(z), d, z); };
  double hi = 1.0;
  // Boxes holding their points meet at 0; a box that grows slower than the scale parts once.
  while (meetAt(hi)) {
    hi *= 2.0;
    if (hi > kLargestScale) return INFINITY;
  }
  if (hi == 1.0 && !meetAt(0.0)) return 0.0;
  double lo = 0.0;
  for (int i = 0; i < 60; ++i) {
    const double mid = (lo + hi) / 2.0;
    (meetAt(mid) ? lo : hi) = mid;
  }
  return hi * (1.0 + kPartingSlack);
}

// The map scale below which two points `d` apart lie within `distance` pixels of each other.
double nearUntil(Vec2 d, double distance);

}  // namespace ot

#pragma once
// When two names meet. Names are boxes of fixed screen size beside fixed map points; the map
// scale moves the points apart while the boxes keep their size, so two boxes that each hold
// their own point meet at every scale below one and stand apart above it.

#include <cmath>

#include "ot/geometry2d.hpp"

namespace ot {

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
Vec2 planeOffset(int projection, const PlanePoint& p, const PlanePoint& q);
Vec2 planeOffset(int projection, double lonP, double latP, double lonQ, double latQ);

// The map scale below which box a at p (each box holding its own point at (0, 0)) and box b at q (q - p = d on the plane) touch or overlap;
// they stand apart above it. 0 when they never meet, +inf when they never part.
double partingScale(const Box& a, const Box& b, Vec2 d);

// Whether box a at p and box b at q touch or overlap (a shared edge counts) at map scale z.
inline bool boxesMeet(const Box& a, const Box& b, Vec2 d, double z) {
  const double dx = z * d.x;
  const double dy = z * d.y;
  return b.x0 + dx <= a.x1 && a.x0 <= b.x1 + dx && b.y0 + dy <= a.y1 && a.y0 <= b.y1 + dy;
}

// Positions on the frame are worked out along another path of arithmetic than here; a parting
// scale a hair larger keeps two names that part exactly there from touching on a frame.
constexpr double kPartingSlack = 1e-7;
// Beyond this scale (a turn of longitude a billion pixels long) two boxes count as never parting.
constexpr double kLargestScale = 1e9;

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

#include "draw/name_conflicts.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "ot/projector.hpp"
#include "ot/view.hpp"

namespace ot {

namespace {

constexpr double kDegToRad = std::numbers::pi / 180.0;

double wrapDegrees(double d) { return d - 360.0 * std::floor((d + 180.0) / 360.0); }

}  // namespace

PlanePoint planePoint(int projection, double lon, double lat) {
  return {lon, lat, projection == kProjectionMercator ? Projector::mercatorOrdinate(lat) : lat};
}

Vec2 planeOffset(int projection, const PlanePoint& p, const PlanePoint& q) {
  const double dLon = wrapDegrees(q.lon - p.lon);
  if (projection == kProjectionGlobe) {
    // The globe shows a stretch of longitude shortened by the cosine of its latitude.
    return {dLon * std::cos((p.lat + q.lat) / 2.0 * kDegToRad) / 360.0, -(q.lat - p.lat) / 360.0};
  }
  return {dLon / 360.0, -(q.y - p.y) / 360.0};
}

Vec2 planeOffset(int projection, double lonP, double latP, double lonQ, double latQ) {
  return planeOffset(projection, planePoint(projection, lonP, latP), planePoint(projection, lonQ, latQ));
}

double partingScale(const Box& a, const Box& b, Vec2 d) {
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

double nearUntil(Vec2 d, double distance) {
  const double length = std::hypot(d.x, d.y);
  return length > 0 ? distance / length : INFINITY;
}

}  // namespace ot

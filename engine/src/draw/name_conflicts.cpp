#include "draw/name_conflicts.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace ot {

namespace {

constexpr double kDegToRad = std::numbers::pi / 180.0;
constexpr double kMercatorMaxLat = 85.0511287798;

double mercatorDegrees(double lat) {
  const double clamped = std::clamp(lat, -kMercatorMaxLat, kMercatorMaxLat);
  return std::log(std::tan(std::numbers::pi / 4.0 + clamped * kDegToRad / 2.0)) / kDegToRad;
}

double wrapDegrees(double d) { return d - 360.0 * std::floor((d + 180.0) / 360.0); }

}  // namespace

Vec2 planeOffset(int projection, double lonP, double latP, double lonQ, double latQ) {
  const double dLon = wrapDegrees(lonQ - lonP);
  if (projection == 2) {
    // The globe shows a stretch of longitude shortened by the cosine of its latitude.
    return {dLon * std::cos((latP + latQ) / 2.0 * kDegToRad) / 360.0, -(latQ - latP) / 360.0};
  }
  if (projection == 1) return {dLon / 360.0, -(mercatorDegrees(latQ) - mercatorDegrees(latP)) / 360.0};
  return {dLon / 360.0, -(latQ - latP) / 360.0};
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

/*
 * Builds plane points from raw longitude and latitude, measures offsets between them, and gives
 * the scale at which two points part by a set distance.
 */
#include "draw/world_names/name_conflicts.hpp"

#include <cmath>

#include "ot/projector.hpp"

namespace ot {

PlanePoint planePoint(int projection, double lon, double lat) {
  return {lon, lat, projection == kProjectionMercator ? Projector::mercatorOrdinate(lat) : lat};
}

Vec2 planeOffset(int projection, double lonP, double latP, double lonQ, double latQ) {
  return planeOffset(projection, planePoint(projection, lonP, latP), planePoint(projection, lonQ, latQ));
}

double nearUntil(Vec2 d, double distance) {
  const double length = std::hypot(d.x, d.y);
  // A zero offset never parts, so such points stay near at every scale.
  return length > 0 ? distance / length : INFINITY;
}

}  // namespace ot

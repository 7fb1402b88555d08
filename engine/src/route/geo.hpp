#pragma once
// Geographic helpers shared by the route loader, the road router and the route camera.

#include <algorithm>
#include <cmath>
#include <numbers>

namespace ot::geo {

constexpr double kDegToRad = std::numbers::pi / 180.0;
constexpr double kEarthDiameterMetres = 12742017.6;

// Haversine distance in metres between two points in degrees; the longitude difference is
// taken the short way round.
inline double haversineMetres(double lon1, double lat1, double lon2, double lat2) {
    const double dLat = (lat2 - lat1) * kDegToRad;
    const double dLon = std::remainder(lon2 - lon1, 360.0) * kDegToRad;
    const double sLat = std::sin(dLat / 2.0);
    const double sLon = std::sin(dLon / 2.0);
    double a = sLat * sLat + std::cos(lat1 * kDegToRad) * std::cos(lat2 * kDegToRad) * sLon * sLon;
    a = std::clamp(a, 0.0, 1.0);
    return std::atan2(std::sqrt(a), std::sqrt(1.0 - a)) * kEarthDiameterMetres;
}

// A longitude in -180..180 by IEEE remainder, with 180 turned into -180.
inline double wrapLongitude(double lon) {
    const double wrapped = std::remainder(lon, 360.0);
    return wrapped == 180.0 ? -180.0 : wrapped;
}

inline bool isValidPoint(double lon, double lat) {
    return std::isfinite(lon) && std::isfinite(lat) && std::fabs(lon) <= 180.0 && std::fabs(lat) <= 90.0;
}

}  // namespace ot::geo

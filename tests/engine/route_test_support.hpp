#pragma once
// Distances for the route tests, written out from their definition rather than taken from the engine.

#include <algorithm>
#include <cmath>

#include "ot/dataset.hpp"

namespace ot::test {

constexpr double kEarthDiameterMetres = 12742017.6;
constexpr double kMetresPerDegree = kEarthDiameterMetres * M_PI / 360.0;  // along a great circle

inline double haversine(Point a, Point b) {
    const double rad = M_PI / 180.0;
    const double dLat = (b.lat - a.lat) * rad;
    const double dLon = std::remainder(b.lon - a.lon, 360.0) * rad;
    double h = std::pow(std::sin(dLat / 2), 2) +
               std::cos(a.lat * rad) * std::cos(b.lat * rad) * std::pow(std::sin(dLon / 2), 2);
    h = std::clamp(h, 0.0, 1.0);
    return std::atan2(std::sqrt(h), std::sqrt(1 - h)) * kEarthDiameterMetres;
}

}  // namespace ot::test

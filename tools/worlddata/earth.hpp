#pragma once
// Distances on the globe for joining records of different sources.

#include <algorithm>
#include <cmath>
#include <numbers>

#include "ot/dataset.hpp"

namespace worlddata {

// Great-circle distance in metres.
inline double metresApart(ot::Point a, ot::Point b) {
    const double rad = std::numbers::pi / 180.0;
    const double dLat = (b.lat - a.lat) * rad, dLon = (b.lon - a.lon) * rad;
    const double h = std::sin(dLat / 2) * std::sin(dLat / 2) +
                     std::cos(a.lat * rad) * std::cos(b.lat * rad) * std::sin(dLon / 2) * std::sin(dLon / 2);
    return 12742017.6 * std::asin(std::min(1.0, std::sqrt(h)));
}

}  // namespace worlddata

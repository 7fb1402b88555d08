#include "camera/main_part.hpp"

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <optional>
#include <vector>

namespace ot {

namespace {

constexpr double kDegToRad = std::numbers::pi / 180.0;

// Area of a ring in square degrees of arc: longitudes shortened by the cosine of its middle latitude.
double ringArea(const std::vector<Point>& points, const DecodedRing& ring) {
    if (ring.count < 3) return 0.0;
    const double squeeze = std::cos((ring.box.minLat + ring.box.maxLat) / 2.0 * kDegToRad);
    double twice = 0.0;
    const Point* p = points.data() + ring.first;
    for (size_t i = 0, j = ring.count - 1; i < ring.count; j = i++) twice += p[j].lon * p[i].lat - p[i].lon * p[j].lat;
    return std::fabs(twice) * squeeze / 2.0;
}

GeoBox shifted(const GeoBox& box, double degrees) {
    GeoBox out = box;
    out.minLon += degrees;
    out.maxLon += degrees;
    return out;
}

// Distance in degrees of arc between two boxes, 0 when they overlap; a degree of longitude counts
// as long as at the middle latitude of the two.
double gapBetween(const GeoBox& a, const GeoBox& b) {
    const double lonGap = std::max({0.0, b.minLon - a.maxLon, a.minLon - b.maxLon});
    const double latGap = std::max({0.0, b.minLat - a.maxLat, a.minLat - b.maxLat});
    const double middle = (std::min(a.minLat, b.minLat) + std::max(a.maxLat, b.maxLat)) / 2.0;
    return std::hypot(lonGap * std::cos(middle * kDegToRad), latGap);
}

// How far `part` must move in longitude (0, or a turn west or east across the seam) to lie near
// `cluster`, at its nearest copy; none when no copy is near.
std::optional<double> nearShift(const GeoBox& cluster, const GeoBox& part) {
    std::optional<double> best;
    double bestGap = 0.0;
    for (double shift : {0.0, -360.0, 360.0}) {
        const double gap = gapBetween(cluster, shifted(part, shift));
        if (gap <= kNearPartDegrees && (!best || gap < bestGap)) {
            best = shift;
            bestGap = gap;
        }
    }
    return best;
}

}  // namespace

bool mainPartBox(const Dataset& set, int index, GeoBox* box) {
    if (index < 0 || static_cast<size_t>(index) >= set.records.size()) return false;
    const CountryRecord& record = set.records[static_cast<size_t>(index)];
    const std::shared_ptr<const DecodedRings> decoded = set.decoded.get(set);
    if (!decoded) return false;

    std::vector<const DecodedRing*> parts;
    const DecodedRing* largest = nullptr;
    double largestArea = -1.0;
    const size_t end = std::min<size_t>(static_cast<size_t>(record.firstRing) + record.ringCount, set.rings.size());
    for (size_t r = record.firstRing; r < end && r < decoded->rings.size(); ++r) {
        const DecodedRing& ring = decoded->rings[r];
        if ((set.rings[r].flags & (kRingHole | kRingOpen)) != 0 || ring.box.isEmpty) continue;
        const double area = ringArea(decoded->points, ring);
        if (area > largestArea) {
            largestArea = area;
            largest = &ring;
        }
        parts.push_back(&ring);
    }
    if (!largest) return false;

    GeoBox cluster = largest->box;
    std::vector<bool> taken(parts.size(), false);
    for (size_t i = 0; i < parts.size(); ++i) taken[i] = parts[i] == largest;
    for (bool grew = true; grew;) {
        grew = false;
        for (size_t i = 0; i < parts.size(); ++i) {
            if (taken[i]) continue;
            const std::optional<double> shift = nearShift(cluster, parts[i]->box);
            if (!shift) continue;
            GeoBox grown = cluster;
            grown.add(shifted(parts[i]->box, *shift));
            if (grown.maxLon - grown.minLon >= 360.0) continue;
            cluster = grown;
            taken[i] = true;
            grew = true;
        }
    }
    *box = cluster;
    return true;
}

}  // namespace ot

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

// Whether `p` lies inside the ring, at its own longitude or a turn west or east of it (the ring's
// points run on across the seam).
bool ringHolds(const std::vector<Point>& points, const DecodedRing& ring, const Point& p) {
    for (const double shift : {0.0, -360.0, 360.0}) {
        const double lon = p.lon + shift;
        if (lon < ring.box.minLon || lon > ring.box.maxLon || p.lat < ring.box.minLat || p.lat > ring.box.maxLat)
            continue;
        bool inside = false;
        const Point* q = points.data() + ring.first;
        for (size_t i = 0, j = ring.count - 1; i < ring.count; j = i++) {
            if ((q[i].lat > p.lat) != (q[j].lat > p.lat) &&
                lon < q[j].lon + (p.lat - q[j].lat) * (q[i].lon - q[j].lon) / (q[i].lat - q[j].lat))
                inside = !inside;
        }
        if (inside) return true;
    }
    return false;
}

GeoBox pointBox(const Point& p) {
    GeoBox box;
    box.add(p.lon, p.lat);
    return box;
}

// The part holding the seat: the part it lies in, else (a coastal seat just off a coarse
// outline) the nearest one.
const DecodedRing* partHolding(const std::vector<Point>& points, const std::vector<const DecodedRing*>& parts,
                               const Point& seat) {
    const DecodedRing* nearest = nullptr;
    double nearestGap = 0.0;
    for (const DecodedRing* part : parts) {
        if (ringHolds(points, *part, seat)) return part;
        for (const double shift : {0.0, -360.0, 360.0}) {
            const double gap = gapBetween(shifted(part->box, shift), pointBox(seat));
            if (!nearest || gap < nearestGap) {
                nearest = part;
                nearestGap = gap;
            }
        }
    }
    return nearest;
}

// Extent of a box in degrees of arc: its longer side, a degree of longitude as long as at its
// middle latitude.
double extentOf(const GeoBox& box) {
    const double middle = (box.minLat + box.maxLat) / 2.0;
    return std::max((box.maxLon - box.minLon) * std::cos(middle * kDegToRad), box.maxLat - box.minLat);
}

}  // namespace

bool mainPartBox(const Dataset& set, int index, const Point* seat, GeoBox* box) {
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

    const DecodedRing* main = seat ? partHolding(decoded->points, parts, *seat) : largest;
    GeoBox cluster = main->box;
    std::vector<bool> taken(parts.size(), false);
    for (size_t i = 0; i < parts.size(); ++i) taken[i] = parts[i] == main;
    // The largest landmass joins the seat's part when the sea between them is no wider than that
    // landmass is long: the frame of both is then at most about three times its size, and the
    // country still fills it.
    if (main != largest) {
        for (const double shift : {0.0, -360.0, 360.0}) {
            const GeoBox far = shifted(largest->box, shift);
            if (gapBetween(cluster, far) > extentOf(largest->box)) continue;
            GeoBox grown = cluster;
            grown.add(far);
            if (grown.maxLon - grown.minLon >= 360.0) continue;
            cluster = grown;
            for (size_t i = 0; i < parts.size(); ++i) taken[i] = taken[i] || parts[i] == largest;
            break;
        }
    }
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

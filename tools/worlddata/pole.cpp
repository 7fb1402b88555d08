#include "pole.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <queue>

namespace worlddata {

namespace {

using Ring = std::vector<ot::Point>;

double shrinkAt(double lat) { return std::cos(lat * std::numbers::pi / 180.0); }

// Squared distance from p to segment ab with longitudes scaled by `shrink`; flips *inside at
// every edge that an eastward ray from p crosses.
double edgeDistance2(ot::Point p, ot::Point a, ot::Point b, double shrink, bool* inside) {
    if ((a.lat > p.lat) != (b.lat > p.lat) && p.lon < a.lon + (p.lat - a.lat) * (b.lon - a.lon) / (b.lat - a.lat))
        *inside = !*inside;
    const double ax = (a.lon - p.lon) * shrink, ay = a.lat - p.lat;
    const double dx = (b.lon - a.lon) * shrink, dy = b.lat - a.lat;
    const double length2 = dx * dx + dy * dy;
    const double t = length2 > 0 ? std::clamp(-(ax * dx + ay * dy) / length2, 0.0, 1.0) : 0.0;
    const double x = ax + t * dx, y = ay + t * dy;
    return x * x + y * y;
}

struct Cell {
    ot::Point centre;
    double half;      // half the side, in degrees of longitude and latitude alike
    double distance;  // from the centre to the nearest edge, signed
    double reach;     // the most any point of the cell can have

    bool operator<(const Cell& other) const { return reach < other.reach; }
};

}  // namespace

double distanceInside(const Ring& outer, const std::vector<Ring>& holes, ot::Point p) {
    const double shrink = shrinkAt(p.lat);
    bool inside = false;
    double best = INFINITY;
    const auto walk = [&](const Ring& ring) {
        for (size_t i = 0, n = ring.size(), j = n - 1; i < n; j = i++)
            best = std::min(best, edgeDistance2(p, ring[i], ring[j], shrink, &inside));
    };
    walk(outer);
    for (const Ring& hole : holes) walk(hole);
    return (inside ? 1 : -1) * std::sqrt(best);
}

ot::Point poleOfInaccessibility(const Ring& outer, const std::vector<Ring>& holes, double tolerance) {
    double minLon = outer.front().lon, maxLon = minLon, minLat = outer.front().lat, maxLat = minLat;
    for (const ot::Point& p : outer) {
        minLon = std::min(minLon, p.lon), maxLon = std::max(maxLon, p.lon);
        minLat = std::min(minLat, p.lat), maxLat = std::max(maxLat, p.lat);
    }
    const auto cell = [&](ot::Point centre, double half) {
        const double d = distanceInside(outer, holes, centre);
        return Cell{centre, half, d, d + std::hypot(half * shrinkAt(centre.lat), half)};
    };

    // The centre of the box and the mean of the points as first guesses; then cells covering
    // the box, each split while it could still hold a point farther inside than the best.
    Cell best = cell({(minLon + maxLon) / 2, (minLat + maxLat) / 2}, 0);
    ot::Point mean{0, 0};
    for (const ot::Point& p : outer) mean.lon += p.lon / double(outer.size()), mean.lat += p.lat / double(outer.size());
    if (const Cell c = cell(mean, 0); c.distance > best.distance) best = c;

    const double side = std::min(maxLon - minLon, maxLat - minLat);
    if (!(side > 0)) return best.centre;
    std::priority_queue<Cell> queue;
    for (double lon = minLon; lon < maxLon; lon += side)
        for (double lat = minLat; lat < maxLat; lat += side) queue.push(cell({lon + side / 2, lat + side / 2}, side / 2));
    while (!queue.empty()) {
        const Cell c = queue.top();
        queue.pop();
        if (c.distance > best.distance) best = c;
        if (c.reach - best.distance <= tolerance) break;  // the queue holds no cell with more room
        const double h = c.half / 2;
        for (const double dLon : {-h, h})
            for (const double dLat : {-h, h}) queue.push(cell({c.centre.lon + dLon, c.centre.lat + dLat}, h));
    }
    return best.centre;
}

}  // namespace worlddata

/*
 * Turns source rings into polygons with holes and a label point. Each ring is snapped to a grid
 * and stripped of repeated points by cleanRing. A ring that circles a pole is closed along that
 * pole by closeAroundPole. The ring is then unwrapped so longitudes run without jumps, and the
 * sign of its area decides whether it is an outer ring or a hole. Each hole is attached to the
 * smallest outer that contains it. Rings are written with longitudes wrapped back and with a fixed
 * winding, and the label is taken from the largest outer.
 */
#include "rings.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "pole.hpp"

namespace worlddata {

namespace {

// Tolerated error when deciding that a ring runs once around the globe.
constexpr double kFullTurnSlack = 1.0;
// Latitude margin, in degrees, within which a point counts as lying on the pole. A full-turn ring
// made only of such points is cleared.
constexpr double kPoleBand = 0.01;
// Largest longitude step along a pole: the reader unwraps steps above 180 degrees.
constexpr double kPoleStep = 90.0;
// Number of horizontal lines that interiorPoint samples, one at the middle of each equal band of
// latitude.
constexpr int kScanLines = 64;
// How near the pole of inaccessibility a label point must come, in degrees (about a kilometre).
constexpr double kLabelTolerance = 0.01;

// Returns lon + 360k for the whole k that lands nearest reference. For example, lon 170 and
// reference -175 give 170 - 360 = -190.
double nearestCopy(double lon, double reference) {
    return lon - 360.0 * std::round((lon - reference) / 360.0);
}

// An empty ring yields 0 instead of dividing by zero.
double meanLon(const Ring& ring) {
    double sum = 0;
    for (const auto& p : ring) sum += p.lon;
    return ring.empty() ? 0.0 : sum / double(ring.size());
}

// The ring moved by whole turns so that its mean longitude lies nearest `reference`.
Ring shiftedNear(const Ring& ring, double reference) {
    // The shift is always a whole number of turns, so the ring's shape is unchanged.
    const double shift = nearestCopy(meanLon(ring), reference) - meanLon(ring);
    Ring out = ring;
    for (auto& p : out) p.lon += shift;
    return out;
}

}  // namespace

// Values already within [-180, 180] pass through untouched, so both 180 and -180 survive. Others
// fold by remainder, so 190 becomes -170.
double wrapLon(double lon) {
    if (lon > 180.0 || lon < -180.0) lon = std::remainder(lon, 360.0);
    return lon;
}

// The first point keeps its longitude, and each later point moves to its copy nearest the previous
// point. A step from 179 to -179 therefore becomes 179 to 181.
void unwrap(Ring* ring) {
    for (size_t i = 1; i < ring->size(); ++i) (*ring)[i].lon = nearestCopy((*ring)[i].lon, (*ring)[i - 1].lon);
}

// Shoelace formula over the implicitly closed ring, in raw degrees. The result is positive when
// the ring runs counter-clockwise with longitude as x and latitude as y.
double signedArea(const Ring& ring) {
    double twice = 0;
    for (size_t i = 0, n = ring.size(); i < n; ++i) {
        const auto& a = ring[i];
        const auto& b = ring[(i + 1) % n];
        twice += a.lon * b.lat - b.lon * a.lat;
    }
    return twice / 2.0;
}

// Even-odd test with a ray running east from p. Edges level with p fail the first test, so their
// zero height is never divided by.
bool contains(const Ring& ring, ot::Point p) {
    bool inside = false;
    for (size_t i = 0, n = ring.size(), j = n - 1; i < n; j = i++) {
        const auto& a = ring[i];
        const auto& b = ring[j];
        if ((a.lat > p.lat) != (b.lat > p.lat) &&
            p.lon < a.lon + (p.lat - a.lat) * (b.lon - a.lon) / (b.lat - a.lat)) {
            inside = !inside;
        }
    }
    return inside;
}

// Rounds each coordinate to the nearest 1/quantization, so at 100 the value 12.3449 becomes 12.34.
// It then drops points equal to the one before and trailing copies of the first point, leaving the
// ring implicitly closed.
Ring cleanRing(const Ring& ring, int quantization) {
    Ring out;
    out.reserve(ring.size());
    const double q = quantization;
    for (const auto& p : ring) {
        const ot::Point r{std::round(p.lon * q) / q, std::round(p.lat * q) / q};
        if (!out.empty() && out.back().lon == r.lon && out.back().lat == r.lat) continue;
        out.push_back(r);
    }
    while (out.size() > 1 && out.back().lon == out.front().lon && out.back().lat == out.front().lat) out.pop_back();
    return out;
}

// Returns false and leaves the ring unchanged unless the unwrapped ring, including its closing
// edge, turns 360 degrees within kFullTurnSlack. A ring lying wholly in the pole band is cleared,
// with true returned. The pole is chosen by the sign of the summed latitude, and a sum of zero
// picks north.
bool closeAroundPole(Ring* ring) {
    if (ring->size() < 3) return false;
    Ring u = *ring;
    unwrap(&u);
    // Step from the last point back to the first, taken the short way, so turn counts the whole
    // loop.
    const double closing = nearestCopy(u.front().lon, u.back().lon) - u.back().lon;
    const double turn = u.back().lon - u.front().lon + closing;
    if (std::fabs(std::fabs(turn) - 360.0) > kFullTurnSlack) return false;

    double meanLat = 0;
    bool allAtPole = true;
    for (const auto& p : u) {
        meanLat += p.lat;
        allAtPole = allAtPole && std::fabs(p.lat) > 90.0 - kPoleBand;
    }
    if (allAtPole) {
        ring->clear();
        return true;
    }
    const double poleLat = meanLat < 0 ? -90.0 : 90.0;

    // Open the ring where it meets the antimeridian: start at the point nearest ±180.
    size_t start = 0;
    for (size_t i = 0; i < ring->size(); ++i) {
        // Longitudes are compared after wrapping, so the start is the point nearest the
        // antimeridian whatever copy the source used.
        if (std::fabs(wrapLon((*ring)[i].lon)) > std::fabs(wrapLon((*ring)[start].lon))) start = i;
    }
    Ring r(ring->begin() + long(start), ring->end());
    r.insert(r.end(), ring->begin(), ring->begin() + long(start));
    unwrap(&r);
    const double west = r.front().lon;
    const double east = west + (turn > 0 ? 360.0 : -360.0);
    r.push_back({east, r.front().lat});
    // With steps of 90 degrees this adds five pole points. From west -179 and east 181 they lie at
    // 181, 91, 1, -89 and -179, and no step exceeds 180, so a later unwrap keeps them.
    const int steps = int(std::ceil(360.0 / kPoleStep));
    for (int k = 0; k <= steps; ++k) r.push_back({east + (west - east) * k / steps, poleLat});
    *ring = std::move(r);
    return true;
}

// Douglas-Peucker on a closed ring, working in raw degrees with no latitude scaling. Rings under
// four points, or a tolerance of zero or below, come back unchanged. The first point is repeated
// at the end and dropped again on output.
Ring simplifyRing(const Ring& ring, double tolerance) {
    const size_t n = ring.size();
    if (n < 4 || tolerance <= 0) return ring;
    Ring open = ring;
    open.push_back(ring.front());
    std::vector<bool> keep(open.size(), false);
    keep.front() = keep.back() = true;
    // A closed ring has no chord from its first point to itself: split it at its farthest point.
    size_t far = 1;
    double farDist = -1;
    for (size_t i = 1; i + 1 < open.size(); ++i) {
        const double d = std::hypot(open[i].lon - open[0].lon, open[i].lat - open[0].lat);
        if (d > farDist) farDist = d, far = i;
    }
    keep[far] = true;
    std::vector<std::pair<size_t, size_t>> stack{{0, far}, {far, open.size() - 1}};
    while (!stack.empty()) {
        const auto [a, b] = stack.back();
        stack.pop_back();
        if (b <= a + 1) continue;
        const auto& pa = open[a];
        const auto& pb = open[b];
        const double dx = pb.lon - pa.lon, dy = pb.lat - pa.lat;
        const double len = std::hypot(dx, dy);
        size_t best = a;
        double bestDist = -1;
        for (size_t i = a + 1; i < b; ++i) {
            const double ex = open[i].lon - pa.lon, ey = open[i].lat - pa.lat;
            // Perpendicular distance to the chord, or plain distance when both ends coincide.
            const double d = len > 0 ? std::fabs(dx * ey - dy * ex) / len : std::hypot(ex, ey);
            if (d > bestDist) bestDist = d, best = i;
        }
        if (bestDist > tolerance) {
            keep[best] = true;
            stack.push_back({a, best});
            stack.push_back({best, b});
        }
    }
    Ring out;
    for (size_t i = 0; i + 1 < open.size(); ++i) {
        if (keep[i]) out.push_back(open[i]);
    }
    return out;
}

// On each scan line the sorted crossings of all rings pair up into inside spans. The widest span,
// with width scaled by cos(latitude), gives its midpoint. If no span is found, the fallback is the
// mean longitude at mid-latitude.
ot::Point interiorPoint(const Ring& outer, const std::vector<Ring>& holes) {
    double minLat = outer.front().lat, maxLat = minLat;
    for (const auto& p : outer) minLat = std::min(minLat, p.lat), maxLat = std::max(maxLat, p.lat);
    ot::Point best{meanLon(outer), (minLat + maxLat) / 2};
    double bestWidth = -1;
    std::vector<double> xs;
    for (int line = 0; line < kScanLines; ++line) {
        const double y = minLat + (maxLat - minLat) * (line + 0.5) / kScanLines;
        xs.clear();
        auto cross = [&](const Ring& ring) {
            for (size_t i = 0, n = ring.size(), j = n - 1; i < n; j = i++) {
                const auto& a = ring[i];
                const auto& b = ring[j];
                if ((a.lat > y) != (b.lat > y)) xs.push_back(a.lon + (y - a.lat) * (b.lon - a.lon) / (b.lat - a.lat));
            }
        };
        cross(outer);
        for (const auto& hole : holes) cross(hole);
        std::sort(xs.begin(), xs.end());
        // Widths on the ground: near a pole a degree of longitude is short.
        const double shrink = std::cos(y * std::numbers::pi / 180.0);
        for (size_t i = 0; i + 1 < xs.size(); i += 2) {
            if ((xs[i + 1] - xs[i]) * shrink > bestWidth) {
                bestWidth = (xs[i + 1] - xs[i]) * shrink;
                best = {(xs[i] + xs[i + 1]) / 2, y};
            }
        }
    }
    return best;
}

// A source ring is dropped if under three points remain after cleaning, if it lies wholly at a
// pole, or if its area is below 1e-12 square degrees. Parts are numbered by position among the
// outers.
Polygons buildPolygons(const std::vector<PolygonRing>& source, bool outerClockwise, int quantization, LabelRule rule) {
    struct Candidate {
        Ring stored;     // as it will be written (longitudes as in the source)
        Ring unwrapped;  // for areas and containment
        double area;
        int group;
        int part = -1;
    };
    std::vector<Candidate> outers, holes;
    for (const auto& src : source) {
        Ring r = cleanRing(src.points, quantization);
        if (r.size() < 3) continue;
        if (closeAroundPole(&r) && r.empty()) continue;
        Ring u = r;
        unwrap(&u);
        const double area = signedArea(u);
        if (std::fabs(area) < 1e-12) continue;
        const bool isOuter = outerClockwise ? area < 0 : area > 0;
        (isOuter ? outers : holes).push_back({r, u, area, src.group});
    }
    Polygons out;
    for (size_t i = 0; i < outers.size(); ++i) outers[i].part = int(i);

    std::vector<std::vector<const Candidate*>> holesOf(outers.size());
    for (const auto& hole : holes) {
        int found = -1;
        // The first pass tries only outers of the hole's own group, and the second tries any
        // outer. The smallest containing outer wins, and a hole that fits none is dropped.
        // Containment is tested on the hole's first point after shifting the hole beside the
        // outer.
        for (int pass = 0; pass < 2 && found < 0; ++pass) {
            double smallest = 0;
            for (size_t i = 0; i < outers.size(); ++i) {
                if (pass == 0 && outers[i].group != hole.group) continue;
                const Ring h = shiftedNear(hole.unwrapped, meanLon(outers[i].unwrapped));
                if (!contains(outers[i].unwrapped, h.front())) continue;
                if (found < 0 || std::fabs(outers[i].area) < smallest) found = int(i), smallest = std::fabs(outers[i].area);
            }
        }
        if (found >= 0) holesOf[size_t(found)].push_back(&hole);
    }

    auto emit = [&](const Candidate& c, bool hole, int part) {
        ot::OtdRing ring;
        ring.points = c.stored;
        for (auto& p : ring.points) p.lon = wrapLon(p.lon);
        // Reversal leaves every outer counter-clockwise and every hole clockwise. Each outer is
        // followed directly by its holes, all with the same part.
        const bool counterClockwise = c.area > 0;
        if (counterClockwise == hole) std::reverse(ring.points.begin(), ring.points.end());
        ring.flags = hole ? ot::kRingHole : 0;
        ring.part = uint32_t(part);
        out.rings.push_back(std::move(ring));
    };
    // Ties keep the earlier outer.
    size_t largest = 0;
    for (size_t i = 0; i < outers.size(); ++i) {
        emit(outers[i], false, outers[i].part);
        for (const auto* hole : holesOf[i]) emit(*hole, true, outers[i].part);
        if (std::fabs(outers[i].area) > std::fabs(outers[largest].area)) largest = i;
    }
    // The label is computed on unwrapped coordinates with holes shifted beside the outer, then
    // wrapped.
    if (!outers.empty()) {
        std::vector<Ring> inner;
        for (const auto* hole : holesOf[largest]) inner.push_back(shiftedNear(hole->unwrapped, meanLon(outers[largest].unwrapped)));
        const ot::Point p = rule == LabelRule::FarthestFromEdges
                                ? poleOfInaccessibility(outers[largest].unwrapped, inner, kLabelTolerance)
                                : interiorPoint(outers[largest].unwrapped, inner);
        out.label = {wrapLon(p.lon), p.lat};
        out.hasLabel = true;
    }
    return out;
}

}  // namespace worlddata

/*
 * Turns a road route result into a map position at a given share of its length. roadRoutePosition
 * walks the raw points each time, measuring haversine metres. RoadRouteCamera instead prepares
 * once: it drops near-duplicate points, unwraps longitudes and stores cumulative metres. Its
 * position method then interpolates on that data and can smooth the result with a Hann-weighted
 * mean whose width follows the view's scale. When the route is unusable, the constructor leaves
 * points empty, so every later call to position returns false.
 */
#include "ot/road_route_camera.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "route/geo.hpp"

namespace ot {

namespace {

// The constructor refuses routes with more points than this and leaves the camera empty.
constexpr size_t kMaxCameraPoints = 1000000;
// Steps no longer than this are dropped, so repeated points add no zero-length pieces; the negated
// comparison also drops NaN distances.
constexpr double kDuplicateMetres = 1e-9;
// On the flat map this is divided by scale times view width, so at scale 1 the whole equator spans
// the view width.
constexpr double kMetresPerDegreeOfEquatorTimes360 = 40030228.88407185;  // equator length
// On the globe the sphere's radius is taken as 0.45 of the view height times scale, in pixels.
constexpr double kEarthRadiusMetres = 6371008.8;

bool allValid(const std::vector<Point>& points) {
    for (const Point& p : points)
        if (!geo::isValidPoint(p.lon, p.lat)) return false;
    return true;
}

// One straight piece of the route (or of its mirrored continuation) over distances x0..x1.
struct Piece {
    // Distances along the route in metres; x1 - x0 is the piece's length and must be positive for
    // it to count.
    double x0, x1;
    Point q0, q1;  // positions at x0 and x1, unwrapped degrees
};

// Adds the integral of (1 + cos(pi u / w)) * (P(s + u) - v) over the piece's part of -w..w.
void integratePiece(const Piece& piece, double s, double w, const Point& v, double* sumLon, double* sumLat) {
    // Clips the piece to the window, in u relative to s; an empty overlap or a zero-length piece
    // adds nothing.
    const double u0 = std::max(piece.x0 - s, -w);
    const double u1 = std::min(piece.x1 - s, w);
    if (!(u1 > u0) || !(piece.x1 > piece.x0)) return;
    const double span = piece.x1 - piece.x0;
    const double dLon = (piece.q1.lon - piece.q0.lon) / span;
    const double dLat = (piece.q1.lat - piece.q0.lat) / span;
    // Along the piece P(s + u) - v = a + d u, with a the offset at u = 0 and d the change per
    // metre.
    const double aLon = piece.q0.lon + dLon * (s - piece.x0) - v.lon;
    const double aLat = piece.q0.lat + dLat * (s - piece.x0) - v.lat;
    const double k = w / std::numbers::pi;
    auto constantPart = [&](double u) { return u + k * std::sin(u / k); };
    // Antiderivatives with k = w / pi: a u + a k sin(u/k) for the constant term and u^2/2 + k u
    // sin(u/k) + k^2 cos(u/k) for the linear term.
    auto linearPart = [&](double u) { return u * u / 2.0 + k * u * std::sin(u / k) + k * k * std::cos(u / k); };
    const double c = constantPart(u1) - constantPart(u0);
    const double l = linearPart(u1) - linearPart(u0);
    *sumLon += aLon * c + dLon * l;
    *sumLat += aLat * c + dLat * l;
}

// Point reflection through centre (2c - p), so the route beyond an end runs on straight through
// it.
Point mirror(const Point& centre, const Point& p) { return {2.0 * centre.lon - p.lon, 2.0 * centre.lat - p.lat}; }

}  // namespace

bool roadRoutePosition(const RoadRouteResult& route, double fraction, Point* out) {
    if (!out || !route.ok || !std::isfinite(fraction) || route.points.empty() || !allValid(route.points)) return false;
    const std::vector<Point>& p = route.points;
    if (p.size() == 1) {
        *out = p[0];
        return true;
    }
    // At either end the walk is not needed: a route of no length stands at its start.
    if (fraction <= 0.0 || fraction >= 1.0) {
        bool moves = false;
        for (size_t i = 1; i < p.size() && !moves; ++i)
            moves = geo::haversineMetres(p[i - 1].lon, p[i - 1].lat, p[i].lon, p[i].lat) != 0.0;
        *out = fraction >= 1.0 && moves ? p.back() : p.front();
        return true;
    }
    double total = 0.0;
    for (size_t i = 1; i < p.size(); ++i) total += geo::haversineMetres(p[i - 1].lon, p[i - 1].lat, p[i].lon, p[i].lat);
    if (total == 0.0) {
        *out = p.front();
        return true;
    }
    // g is the target distance, reduced by each segment's length. With segments of 100 and 300 m
    // and fraction 0.5, g = 200 passes the first segment, leaves 100, and lands a third of the way
    // along the second.
    double g = fraction * total;
    for (size_t i = 1; i < p.size(); ++i) {
        const Point& a = p[i - 1];
        const Point& b = p[i];
        const double u = geo::haversineMetres(a.lon, a.lat, b.lon, b.lat);
        if (g <= u && u > 0.0) {
            const double s = g / u;
            *out = {geo::wrapLongitude(a.lon + s * std::remainder(b.lon - a.lon, 360.0)), a.lat + s * (b.lat - a.lat)};
            return true;
        }
        g -= u;
    }
    *out = p.back();  // rounding carried the walk past the last segment
    return true;
}

RoadRouteCamera::RoadRouteCamera(const RoadRouteResult& route) {
    const std::vector<Point>& input = route.points;
    if (!route.ok || input.empty() || input.size() > kMaxCameraPoints || !allValid(input)) return;
    // The original end points are kept for f = 0 and f = 1 exactly, while points holds unwrapped
    // longitudes.
    firstPoint = input.front();
    lastPoint = input.back();
    points.push_back(firstPoint);
    cumulativeMetres.push_back(0.0);
    for (size_t i = 1; i < input.size(); ++i) {
        const Point& before = input[i - 1];
        const Point& here = input[i];
        const double d = geo::haversineMetres(before.lon, before.lat, here.lon, here.lat);
        if (!(d > kDuplicateMetres)) continue;
        // Unwrapped longitudes let the camera cross the antimeridian without a jump.
        points.push_back({points.back().lon + std::remainder(here.lon - before.lon, 360.0), here.lat});
        cumulativeMetres.push_back(cumulativeMetres.back() + d);
    }
}

bool RoadRouteCamera::position(double fraction, double smoothingMetres, const View& view, Point* out) const {
    if (!out || !std::isfinite(fraction) || points.empty()) return false;
    const double length = cumulativeMetres.back();
    const double f = std::clamp(fraction, 0.0, 1.0);
    // fraction was clamped, so values below 0 behave as 0 and values above 1 as 1; a route of no
    // length always yields its start.
    if (f == 0.0 || length <= 1e-9) {
        *out = firstPoint;
        return true;
    }
    if (f == 1.0) {
        *out = lastPoint;
        return true;
    }

    const double s = f * length;
    const auto above = std::upper_bound(cumulativeMetres.begin(), cumulativeMetres.end(), s);
    // k is the index of the first cumulative value above s, i.e. the end of the segment holding s;
    // it is at least 1 because cumulativeMetres[0] is 0 and s > 0. The min covers s reaching the
    // last value. Example: cumulative {0, 100, 400} and s = 250 give k = 2 and share 150 / 300 =
    // 0.5.
    const size_t k = std::min(static_cast<size_t>(above - cumulativeMetres.begin()), points.size() - 1);
    const double share = (s - cumulativeMetres[k - 1]) / (cumulativeMetres[k] - cumulativeMetres[k - 1]);
    const Point v{points[k - 1].lon + (points[k].lon - points[k - 1].lon) * share,
                  points[k - 1].lat + (points[k].lat - points[k - 1].lat) * share};

    double w = 0.0;
    const bool smoothing = smoothingMetres > 0.0 && std::isfinite(smoothingMetres);
    if (smoothing) {
        const double scale = view.scale > 0.0 && std::isfinite(view.scale) ? view.scale : 1.0;
        const double width = std::max(static_cast<double>(view.width), 1.0);
        const double height = std::max(static_cast<double>(view.height), 1.0);
        double metresPerPixel = 0.0;
        if (view.projection == kProjectionGlobe) {
            metresPerPixel = kEarthRadiusMetres / (0.45 * height * scale);
        } else {
            const double latitude = std::min(std::fabs(v.lat), 85.0) * geo::kDegToRad;
            metresPerPixel = kMetresPerDegreeOfEquatorTimes360 * std::max(std::cos(latitude), 0.01) / (scale * width);
        }
        // The half-width w is the smallest of 8% of the shorter view side in metres, 45% of the
        // route length and half of smoothingMetres.
        w = std::min({0.08 * std::min(width, height) * metresPerPixel, 0.45 * length, smoothingMetres / 2.0});
    }
    // Without smoothing, or with a vanishing window, the plain interpolated point is returned.
    if (!smoothing || !(w > 1e-6)) {
        *out = {geo::wrapLongitude(v.lon), v.lat};
        return true;
    }

    // Hann-weighted mean over s - w .. s + w, exact per straight piece. Beyond the ends the route
    // continues mirrored through its end point, so the mean does not bend back near an end.
    double sumLon = 0.0;
    double sumLat = 0.0;
    const Point& start = points.front();
    const Point& end = points.back();
    const size_t last = points.size() - 1;
    const size_t firstPiece =
        static_cast<size_t>(std::upper_bound(cumulativeMetres.begin(), cumulativeMetres.end(), s - w) -
                            cumulativeMetres.begin());
    // firstPiece is the first point whose distance exceeds s - w, so piece i (from point i-1 to i)
    // is the first that reaches into the window; the loop ends at the first piece starting beyond
    // s + w.
    for (size_t i = std::max<size_t>(firstPiece, 1); i <= last && cumulativeMetres[i - 1] < s + w; ++i)
        integratePiece({cumulativeMetres[i - 1], cumulativeMetres[i], points[i - 1], points[i]}, s, w, v, &sumLon,
                       &sumLat);
    if (s - w < 0.0) {
        // The route mirrored through its start occupies distances
        // -cumulativeMetres[i]..-cumulativeMetres[i-1]; it is needed only while it reaches back
        // into s - w.
        for (size_t i = 1; i <= last && cumulativeMetres[i - 1] < w - s; ++i)
            integratePiece({-cumulativeMetres[i], -cumulativeMetres[i - 1], mirror(start, points[i]),
                            mirror(start, points[i - 1])},
                           s, w, v, &sumLon, &sumLat);
    }
    if (s + w > length) {
        // The route mirrored through its end occupies 2L - cumulativeMetres[i] and beyond; the
        // walk runs down from the last piece while pieces still reach into s + w. The i >= 1 test
        // stops it after piece 1.
        for (size_t i = last; i >= 1 && cumulativeMetres[i] > 2.0 * length - s - w; --i)
            integratePiece({2.0 * length - cumulativeMetres[i], 2.0 * length - cumulativeMetres[i - 1],
                            mirror(end, points[i]), mirror(end, points[i - 1])},
                           s, w, v, &sumLon, &sumLat);
    }
    *out = {geo::wrapLongitude(v.lon + sumLon / (2.0 * w)), std::clamp(v.lat + sumLat / (2.0 * w), -90.0, 90.0)};
    return true;
}

}  // namespace ot

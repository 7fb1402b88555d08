/*
 * Points the camera at countries and flies it between places. extentOf reduces a record to a
 * centre longitude, a longitude span and a latitude range, using the box from mainPartBox (the
 * part holding the capital found in `places`, plus parts near it) where there is one and the
 * record's own box otherwise. fitExtent turns that extent into a view centre and a scale clamped
 * to 0.4..200. fitViewToCountries merges several extents around the most populous record's
 * longitude. flyBetweenPoints moves the centre along the great circle and blends the scale in log
 * space, optionally pulling out mid-flight; flyBetweenCountries feeds it two fitted views.
 */
#include "ot/camera.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "camera/main_part.hpp"
#include "ot/easing.hpp"
#include "ot/lookup.hpp"
#include "ot/projector.hpp"

namespace ot {

namespace {

constexpr double kDegToRad = std::numbers::pi / 180.0;
constexpr double kRadToDeg = 180.0 / std::numbers::pi;
// Latitude at which the Mercator y reaches 180 degrees; clamping to it keeps the tangent finite at
// the poles.
constexpr double kMercatorLimit = 85.0511287798;
// Just under a full turn: a main-part box at least this wide counts as going all the way round,
// and a group's width is capped to it.
constexpr double kWholeTurn = 359.0;

// Mercator y expressed in degrees so it compares with longitudes, e.g. lat 60 gives ln(tan 75°) =
// 1.317 rad, about 75.46.
double mercatorDegrees(double lat) {
    const double phi = std::clamp(lat, -kMercatorLimit, kMercatorLimit) * kDegToRad;
    return std::log(std::tan(std::numbers::pi / 4.0 + phi / 2.0)) * kRadToDeg;
}

double inverseMercatorDegrees(double y) {
    return (2.0 * std::atan(std::exp(y * kDegToRad)) - std::numbers::pi / 2.0) * kRadToDeg;
}

struct Unit {
    double x, y, z;
};

Unit unitVector(double lon, double lat) {
    const double phi = lat * kDegToRad;
    const double lambda = lon * kDegToRad;
    return {std::cos(phi) * std::cos(lambda), std::cos(phi) * std::sin(lambda), std::sin(phi)};
}

// Returns `floor` for anything below it and also for NaN, because the comparison is false for NaN.
double atLeastOrNaN(double value, double floor) { return value >= floor ? value : floor; }

}  // namespace

namespace {

// Where a record lies for a fit: the middle of its longitudes, their span, and its latitudes.
struct Extent {
    double lon, width, minLat, maxLat;
};

Extent extentOf(const Dataset& dataset, int index, const Dataset* places) {
    const CountryRecord& r = dataset.records[static_cast<size_t>(index)];
    double minLon = r.minLon, maxLon = r.maxLon, minLat = r.minLat, maxLat = r.maxLat;
    double w = maxLon - minLon;
    double lon = (minLon + maxLon) / 2.0;
    // Without a places set, or with no capital for the record's iso code, the main part falls back
    // to the largest ring.
    const int capital = places ? capitalOf(*places, dataset.str(r.iso)) : -1;
    Point seat;
    if (capital >= 0) {
        const CountryRecord& c = places->records[static_cast<size_t>(capital)];
        seat = {c.labelLon, c.labelLat};
    }
    GeoBox main;
    if (mainPartBox(dataset, index, capital >= 0 ? &seat : nullptr, &main)) {
        // The main part's box runs on across the seam, so its middle is the centre even there.
        minLat = main.minLat;
        maxLat = main.maxLat;
        w = main.maxLon - main.minLon;
        lon = Projector::unwrapLon((main.minLon + main.maxLon) / 2.0, 0.0);
        // A point, or a part around a pole that spans the whole turn: only the label point says
        // where the record lies in longitude.
        if (w <= 0.0 || w >= kWholeTurn) {
            lon = r.labelLon;
            w = 180.0;
        }
    } else if (w > 180.0 || w <= 0.0) {
        // Without rings, a box across the antimeridian spans nearly the whole world; the label
        // point is the only centre that lies on the record.
        lon = r.labelLon;
        w = 180.0;
    }
    // A flat latitude range collapses onto the label latitude; fitExtent then assumes a height of
    // 1 degree.
    if (maxLat - minLat <= 0.0) minLat = maxLat = r.labelLat;
    return {lon, w, minLat, maxLat};
}

// Centres the view on the extent and zooms so that it fills (1 - margin) of the frame.
void fitExtent(const Extent& e, View* view, double margin) {
    double w = e.width;
    double lon = e.lon;
    double h = e.maxLat - e.minLat;
    double lat = (e.minLat + e.maxLat) / 2.0;
    if (h <= 0.0) h = 1.0;
    // margin 0.1 gives k = 0.9; margins above 0.9 are capped, so the extent never fills less than
    // a tenth of the frame.
    const double k = 1.0 - (margin > 0.0 ? std::min(margin, 0.9) : 0.0);  // NaN counts as 0

    // On Mercator the height and the centre latitude are measured in Mercator degrees, so a
    // country far from the equator is centred as drawn, not by its raw latitudes.
    if (view->projection == kProjectionMercator) {
        const double y0 = mercatorDegrees(e.minLat);
        const double y1 = mercatorDegrees(e.maxLat);
        if (y1 > y0) {
            lat = inverseMercatorDegrees((y0 + y1) / 2.0);
            h = y1 - y0;
        }
    }
    const double width = view->width > 0 ? view->width : 1.0;
    const double height = view->height > 0 ? view->height : 1.0;
    // Scale 1 shows 360 degrees across the width, so the binding side wins. E.g. 1920x1080, w 40,
    // h 30, k 0.9: 8.1 by width, 0.1875·0.9·36 = 6.075 by height, giving 6.075.
    const double scale = std::min(360.0 * k / w, (360.0 / width) * k * height / h);

    view->lon = lon;
    view->lat = lat;
    view->scale = std::clamp(scale, 0.4, 200.0);
}

bool isRecord(const Dataset& dataset, int index) {
    return index >= 0 && static_cast<size_t>(index) < dataset.records.size();
}

}  // namespace

void fitViewToCountry(const Dataset& dataset, int index, View* view, double margin, const Dataset* places) {
    if (!view || !isRecord(dataset, index)) return;
    fitExtent(extentOf(dataset, index, places), view, margin);
}

void fitViewToCountries(const Dataset& dataset, const std::vector<int>& indices, View* view, double margin,
                        const Dataset* places) {
    if (!view) return;
    // Longitudes are counted from the most populous record on, so that a group across the seam
    // (Oceania) joins there rather than across the whole map.
    std::vector<Extent> extents;
    double around = 0.0;
    double mostPopulous = 0.0;
    for (const int index : indices) {
        if (!isRecord(dataset, index)) continue;
        extents.push_back(extentOf(dataset, index, places));
        const double population = dataset.records[static_cast<size_t>(index)].population;
        // The first valid record seeds the anchor; on equal population the earlier record keeps
        // it.
        if (extents.size() == 1 || population > mostPopulous) {
            around = extents.back().lon;
            mostPopulous = population;
        }
    }
    if (extents.empty()) return;
    double west = 0.0, east = 0.0, south = 0.0, north = 0.0;
    for (size_t k = 0; k < extents.size(); ++k) {
        const Extent& e = extents[k];
        // Each centre is unwrapped next to the anchor, so members across the seam join on its
        // side.
        const double lon = Projector::unwrapLon(e.lon, around);
        west = k == 0 ? lon - e.width / 2.0 : std::min(west, lon - e.width / 2.0);
        east = k == 0 ? lon + e.width / 2.0 : std::max(east, lon + e.width / 2.0);
        south = k == 0 ? e.minLat : std::min(south, e.minLat);
        north = k == 0 ? e.maxLat : std::max(north, e.maxLat);
    }
    const double width = std::min(east - west, kWholeTurn);
    fitExtent({Projector::unwrapLon((west + east) / 2.0, 0.0), width, south, north}, view, margin);
}

void flyBetweenPoints(double lon1, double lat1, double scale1, double lon2, double lat2, double scale2,
                      double progress, View* view, double pullOut, Easing easing, double minScale,
                      double maxScale) {
    if (!view) return;
    double u = applyEasing(easing, progress);
    u = std::isnan(u) ? 0.0 : std::clamp(u, 0.0, 1.0);

    const Unit a = unitVector(lon1, lat1);
    const Unit b = unitVector(lon2, lat2);
    // The clamp keeps acos defined when rounding pushes the dot product just past ±1.
    const double angle = std::acos(std::clamp(a.x * b.x + a.y * b.y + a.z * b.z, -1.0, 1.0));
    Unit p{};
    // For nearly equal points sin(angle) is close to zero, so a straight blend replaces slerp.
    if (angle < 1e-6) {
        p = {a.x + (b.x - a.x) * u, a.y + (b.y - a.y) * u, a.z + (b.z - a.z) * u};
    } else {
        const double wa = std::sin((1.0 - u) * angle) / std::sin(angle);
        const double wb = std::sin(u * angle) / std::sin(angle);
        p = {a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb};
    }
    const double length = std::sqrt(p.x * p.x + p.y * p.y + p.z * p.z);
    // If the blended vector has no length, the view keeps its previous centre.
    if (length > 1e-9) {
        view->lat = std::asin(p.z / length) * kRadToDeg;
        view->lon = std::atan2(p.y, p.x) * kRadToDeg;
    }

    const double s1 = atLeastOrNaN(scale1, 0.01);
    const double s2 = atLeastOrNaN(scale2, 0.01);
    // The zoom moves evenly in log space: from 1 to 100, u = 0.5 gives 10.
    double logScale = std::log(s1) + (std::log(s2) - std::log(s1)) * u;
    if (pullOut > 0.0) {
        // The farther the flight, the farther out the camera may pull: a quarter turn allows 3.
        const double cap = 270.0 / std::max(angle * kRadToDeg, 1.0);
        const double target = std::max(std::min({cap, s1, s2}), minScale);
        // Only a target below the geometric mean of the two scales pulls out, and sin(pi·u) makes
        // it 0 at both ends and fullest midway. E.g. s1 = s2 = 8, 90°, pullOut 1: d = ln 3 - ln 8,
        // so u = 0.5 gives scale 3.
        const double d = pullOut * (std::log(target) - (std::log(s1) + std::log(s2)) / 2.0);
        if (d < 0.0) logScale += d * std::sin(std::numbers::pi * u);
    }
    // A missing, non-finite or tiny maxScale falls back to 400.
    const double upper = std::isfinite(maxScale) && maxScale >= 0.05 ? maxScale : 400.0;
    view->scale = std::min(std::max(std::exp(logScale), 0.05), upper);
}

void flyBetweenCountries(const Dataset& dataset, int from, int to, double progress, View* view, double pullOut,
                         Easing easing, double margin, double zoomAdjust, double minScale, const Dataset* places) {
    if (!view) return;
    // The copies keep the view's projection and frame size, which fitExtent reads.
    View start = *view;
    View end = *view;
    fitViewToCountry(dataset, from, &start, margin, places);
    fitViewToCountry(dataset, to, &end, margin, places);
    // A zoomAdjust of zero, below zero or NaN leaves both fitted scales unchanged.
    const double k = zoomAdjust > 0.0 ? zoomAdjust : 1.0;
    flyBetweenPoints(start.lon, start.lat, k * start.scale, end.lon, end.lat, k * end.scale, progress, view, pullOut,
                     easing, minScale, 400.0);
}

}  // namespace ot

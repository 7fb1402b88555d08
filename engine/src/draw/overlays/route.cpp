#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

#include "core/list_cache.hpp"
#include "draw/overlays/byte_colour.hpp"
#include "draw/overlays/route_pattern.hpp"
#include "ot/name_list.hpp"
#include "ot/context.hpp"
#include "ot/easing.hpp"
#include "ot/image.hpp"
#include "ot/lookup.hpp"
#include "ot/overlays.hpp"
#include "ot/path.hpp"
#include "ot/projector.hpp"
#include "ot/ring_path.hpp"

namespace ot {

namespace {

constexpr int kAirLineSamples = 96;
constexpr double kTinyWeight = 1e-12;
constexpr double kDegToRad = std::numbers::pi / 180.0;
constexpr double kRadToDeg = 180.0 / std::numbers::pi;
// The air-line bow is capped at this share of the frame height.
constexpr double kBowHeightShare = 0.28 / 0.18;
constexpr double kCentreLineLighten = 0.42;
// Dark blue-black of the road casing and the rings around stops and marker.
constexpr Rgba kRoadDark{0.012, 0.024, 0.043, 1.0};

double clampUnit(double v) { return v > 0.0 ? std::min(v, 1.0) : 0.0; }

bool allFinite(const std::vector<Point>& points) {
    return std::all_of(points.begin(), points.end(),
                       [](const Point& p) { return std::isfinite(p.lon) && std::isfinite(p.lat); });
}

Rgba withAlpha(Rgba c, double alpha) {
    c.a = alpha;
    return c;
}

// Great-circle central angle in radians, by the haversine formula.
double centralAngle(const Point& a, const Point& b) {
    const double lat1 = a.lat * kDegToRad;
    const double lat2 = b.lat * kDegToRad;
    const double sLat = std::sin((lat2 - lat1) / 2.0);
    const double sLon = std::sin((b.lon - a.lon) * kDegToRad / 2.0);
    const double h = std::clamp(sLat * sLat + std::cos(lat1) * std::cos(lat2) * sLon * sLon, 0.0, 1.0);
    return 2.0 * std::atan2(std::sqrt(h), std::sqrt(1.0 - h));
}

struct Vec3 {
    double x, y, z;
};

Vec3 unitVector(const Point& p) {
    const double lat = p.lat * kDegToRad;
    const double lon = p.lon * kDegToRad;
    return {std::cos(lat) * std::cos(lon), std::cos(lat) * std::sin(lon), std::sin(lat)};
}

// The point at share t of the great circle from a to b.
Point greatCirclePoint(const Point& a, const Point& b, double t) {
    const Vec3 va = unitVector(a);
    const Vec3 vb = unitVector(b);
    const double dot = std::clamp(va.x * vb.x + va.y * vb.y + va.z * vb.z, -1.0, 1.0);
    const double omega = std::acos(dot);
    Vec3 v;
    if (omega >= 1e-6) {
        const double s0 = std::sin((1.0 - t) * omega) / std::sin(omega);
        const double s1 = std::sin(t * omega) / std::sin(omega);
        v = {s0 * va.x + s1 * vb.x, s0 * va.y + s1 * vb.y, s0 * va.z + s1 * vb.z};
    } else {
        v = {va.x + t * (vb.x - va.x), va.y + t * (vb.y - va.y), va.z + t * (vb.z - va.z)};
    }
    const double len = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    if (!(len > 1e-9)) return a;
    return {std::atan2(v.y, v.x) * kRadToDeg, std::asin(std::clamp(v.z / len, -1.0, 1.0)) * kRadToDeg};
}

// The frame widened by `marginPx`, in the context's user space, for bounding the line pattern.
Box visibleBox(const Context& ctx, const Image& target, double marginPx) {
    Matrix2D inverse;
    if (!ctx.transform().inverted(&inverse)) return Box{0.0, 0.0, -1.0, -1.0};
    const double x0 = -marginPx;
    const double y0 = -marginPx;
    const double x1 = target.width() + marginPx;
    const double y1 = target.height() + marginPx;
    const Vec2 corners[4] = {inverse.map(x0, y0), inverse.map(x1, y0), inverse.map(x0, y1), inverse.map(x1, y1)};
    Box box{corners[0].x, corners[0].y, corners[0].x, corners[0].y};
    for (const Vec2& c : corners) extend(&box, c);
    return box;
}

// The stations named by a list, resolved in order, and how many names resolved to nothing.
struct NamedStations {
    bool enough = false;  // at least two names: a route at all
    std::vector<Point> points;
    int32_t missing = 0;
};

NamedStations resolveStations(const Dataset& land, const Dataset* places, const Dataset* regionalPlaces,
                              const std::string& text, bool roadMode) {
    NamedStations named;
    // A station right after the same station would be a leg of no length.
    const std::vector<std::string> names = boundedNameList(text, Repeats::mergedWhenAdjacent).names;
    if (names.size() < 2) return named;
    named.enough = true;
    for (const std::string& name : names) {
        listNamesLookedUp().fetch_add(1, std::memory_order_relaxed);
        const ResolvedName found = resolveName(land, places, name, regionalPlaces, roadMode);
        if (found.index < 0 || found.dataset == nullptr) {
            ++named.missing;
            continue;
        }
        const CountryRecord& r = found.dataset->records[static_cast<size_t>(found.index)];
        named.points.push_back({r.labelLon, r.labelLat});
    }
    return named;
}

ListCache<NamedStations> stationListCache;

// The stations of the route: the given station points, or the names resolved in order.
bool collectStations(const Dataset& land, const RouteStyle& style, const Dataset* places,
                     const Dataset* regionalPlaces, std::vector<Point>* stations, int32_t* missing) {
    if (style.geometry && style.stationPoints && style.stationPoints->size() >= 2) {
        if (!allFinite(*style.stationPoints)) return false;
        *stations = *style.stationPoints;
        return true;
    }
    const int flags = style.roadMode ? 1 : 0;
    const auto named = stationListCache.get(placeListKey(style.routeStations, land, places, regionalPlaces, flags), [&] {
        return resolveStations(land, places, regionalPlaces, style.routeStations, style.roadMode);
    });
    if (!named->enough) return false;
    *stations = named->points;
    *missing = named->missing;
    return true;
}

// Share of the route per leg: by great-circle length, or equal for the plain air line.
std::vector<double> measureLegWeights(const std::vector<Point>& polyline, bool weighted) {
    const size_t n = polyline.size() - 1;
    std::vector<double> weights(n, 1.0 / static_cast<double>(n));
    if (!weighted) return weights;
    double total = 0.0;
    for (size_t i = 0; i < n; ++i) {
        weights[i] = centralAngle(polyline[i], polyline[i + 1]);
        total += weights[i];
    }
    for (double& w : weights) w = total > 1e-12 ? w / total : 1.0 / static_cast<double>(n);
    return weights;
}

// Up to this many points, a route's leg weights are kept for the thread's next frame.
constexpr size_t kKeptWeightsPoints = size_t{1} << 16;
// A point whose Mercator ordinate is not known.
constexpr double kNoOrdinate = std::numeric_limits<double>::quiet_NaN();

// What a route's points alone give: each leg's share of the whole, and each point's Mercator
// ordinate. A route drawn frame after frame keeps its points: these are worked out once for the
// thread, when first asked, and looked up by the points themselves.
class KeptRoute {
public:
    const std::vector<double>& weights(const std::vector<Point>& polyline, bool weighted) {
        keep(polyline);
        if (!hasWeights_ || weighted_ != weighted || !kept()) {
            weights_ = measureLegWeights(polyline, weighted);
            weighted_ = weighted;
            hasWeights_ = true;
        }
        return weights_;
    }

    // Empty when the route is too long to be kept.
    const std::vector<double>& ordinates(const std::vector<Point>& polyline) {
        keep(polyline);
        if (kept() && ordinates_.empty()) {
            ordinates_.reserve(polyline.size());
            for (const Point& point : polyline) ordinates_.push_back(Projector::mercatorOrdinate(point.lat));
        }
        return ordinates_;
    }

private:
    bool kept() const { return !polyline_.empty(); }

    void keep(const std::vector<Point>& polyline) {
        const bool same = polyline_.size() == polyline.size() &&
                          std::equal(polyline.begin(), polyline.end(), polyline_.begin(),
                                     [](const Point& a, const Point& b) { return a.lon == b.lon && a.lat == b.lat; });
        if (same && kept()) return;
        hasWeights_ = false;
        ordinates_.clear();
        if (polyline.size() <= kKeptWeightsPoints) {
            polyline_ = polyline;
        } else {
            std::vector<Point>().swap(polyline_);
        }
    }

    std::vector<Point> polyline_;
    bool hasWeights_ = false;
    bool weighted_ = false;
    std::vector<double> weights_;
    std::vector<double> ordinates_;
};

KeptRoute& keptRoute() {
    thread_local KeptRoute kept;
    return kept;
}

// The kept Mercator ordinates of a route's points, when the view is a Mercator map and the route
// short enough to be kept; else null.
const std::vector<double>* keptOrdinates(const std::vector<Point>& points, int32_t projection) {
    if (projection != kProjectionMercator) return nullptr;
    const std::vector<double>& ordinates = keptRoute().ordinates(points);
    return ordinates.size() == points.size() ? &ordinates : nullptr;
}

// Collects the drawn part of the route as runs of screen points in one path.
class RouteTracer {
public:
    RouteTracer(const Projector& projector, const View& view, const RouteStyle& style, double lineWidth,
                const Box& visible)
        : projector_(projector), view_(view), style_(style), lineWidth_(lineWidth), visible_(visible) {}

    // `ordinateA` and `ordinateB` are the ends' Mercator ordinates, or NaN when not known.
    void traceLeg(const Point& a, const Point& b, double fraction, bool airLine, double ordinateA, double ordinateB) {
        // Only an air line bows; a road leg needs no more than its points.
        Vec2 bow{0.0, -1.0};
        double bowLength = 0.0;
        if (airLine) {
            double ax = 0.0, ay = 0.0, bx = 0.0, by = 0.0;
            projector_.project(Projector::unwrapLon(a.lon, view_.lon), a.lat, &ax, &ay);
            projector_.project(Projector::unwrapLon(b.lon, view_.lon), b.lat, &bx, &by);
            const double dx = bx - ax;
            const double dy = by - ay;
            const double len = std::hypot(dx, dy);
            if (len > 1e-6) bow = dx > 0.0 ? Vec2{dy / len, -dx / len} : Vec2{-dy / len, dx / len};
            // The bow keeps the sign of routeArc but never exceeds the cap.
            bowLength = style_.routeArc * std::min(len, view_.height * kBowHeightShare);
        }

        const int samples = airLine ? kAirLineSamples : 1;
        bool previousVisible = false;
        double previousLon = 0.0;
        for (int k = 0; k <= samples; ++k) {
            const double t = fraction * k / samples;
            Point p;
            double ordinate = kNoOrdinate;
            if (airLine) {
                p = greatCirclePoint(a, b, t);
            } else if (t == 1.0) {
                // Exactly the next leg's start, so that it goes on in the same figure.
                p = b;
                ordinate = ordinateB;
            } else {
                p.lon = a.lon + t * (Projector::unwrapLon(b.lon, a.lon) - a.lon);
                p.lat = a.lat + t * (b.lat - a.lat);
                if (t == 0.0) ordinate = ordinateA;
            }
            const double lon = Projector::unwrapLon(p.lon, view_.lon);
            double x = 0.0, y = 0.0;
            if (!project(lon, p.lat, ordinate, &x, &y)) {
                endRun();
                previousVisible = false;
                continue;
            }
            if (bowLength != 0.0) {
                const double beta = std::sin(std::numbers::pi * t);
                x += bow.x * beta * bowLength;
                y += bow.y * beta * bowLength;
            }
            const bool wrapJump = style_.roadMode && view_.projection != kProjectionGlobe &&
                                  std::fabs(lon - previousLon) > 180.0;
            if (!previousVisible || wrapJump) {
                endRun();
                runStarted_ = true;
            }
            if (k >= 1 && hasMarker_) direction_ = {x - marker_.x, y - marker_.y};
            run_.push_back({x, y});
            marker_ = {x, y};
            hasMarker_ = true;
            previousVisible = true;
            previousLon = lon;
        }
    }

    void endRun() {
        if (run_.size() >= 2) {
            const RouteLine line = static_cast<RouteLine>(style_.routeLineStyle);
            if (line == RouteLine::Solid && continuesSolid()) {
                // A solid run that starts where the last one ended goes on in the same figure: one
                // stroke covers the same pixels, and a road of many legs is not many thousand figures.
                for (size_t i = 1; i < run_.size(); ++i) path_.lineTo(run_[i].x, run_[i].y);
            } else {
                emitPattern(&path_, run_, line, lineWidth_, style_.routeDashLength, style_.routeDashGap,
                            style_.routeDotGap, visible_);
            }
            lastEnd_ = run_.back();
            hasLastEnd_ = line == RouteLine::Solid;
        }
        run_.clear();
    }

    void setMarker(const Vec2& m) {
        marker_ = m;
        hasMarker_ = true;
    }

    const Path& path() const { return path_; }
    bool runStarted() const { return runStarted_; }
    bool hasMarker() const { return hasMarker_; }
    Vec2 marker() const { return marker_; }
    Vec2 direction() const { return direction_; }

private:
    // A leg's first point is most often the last one's end: its projection is taken once.
    bool project(double lon, double lat, double ordinate, double* x, double* y) {
        if (!(last_ && last_->lon == lon && last_->lat == lat)) {
            Projected p{lon, lat, 0.0, 0.0, false};
            p.visible = std::isnan(ordinate) ? projector_.project(lon, lat, &p.x, &p.y)
                                             : projector_.projectMercator(lon, ordinate, &p.x, &p.y);
            last_ = p;
        }
        *x = last_->x;
        *y = last_->y;
        return last_->visible;
    }

    bool continuesSolid() const {
        return hasLastEnd_ && !path_.isEmpty() && path_.commands().back() != PathCommand::Close &&
               run_.front().x == lastEnd_.x && run_.front().y == lastEnd_.y;
    }

    const Projector& projector_;
    const View& view_;
    const RouteStyle& style_;
    double lineWidth_;
    Box visible_;
    Path path_;
    std::vector<Vec2> run_;
    bool runStarted_ = false;
    bool hasMarker_ = false;
    Vec2 marker_;
    Vec2 direction_{1.0, 0.0};
    Vec2 lastEnd_;
    bool hasLastEnd_ = false;
    // The point last projected, and where it went.
    struct Projected {
        double lon, lat, x, y;
        bool visible;
    };
    std::optional<Projected> last_;
};

void paintStops(Context& ctx, const Projector& projector, const View& view, const RouteStyle& style,
                const std::vector<Point>& stations, double s) {
    const double r = s * style.routeStopSize * 3.2;
    const double a = style.routeStopColour.a;
    for (const Point& station : stations) {
        double x = 0.0, y = 0.0;
        if (!projector.project(Projector::unwrapLon(station.lon, view.lon), station.lat, &x, &y)) continue;
        if (style.roadMode) {
            ctx.setFillStyle(byteColour(3, 6, 11, a * 0.9));
            ctx.fillCircle(x, y, r + 3.0 * s);
            ctx.setFillStyle(byteColour(242, 250, 255, a));
            ctx.fillCircle(x, y, r + 1.5 * s);
            ctx.setFillStyle(toBl(style.routeStopColour));
            ctx.fillCircle(x, y, r);
            ctx.setFillStyle(byteColour(242, 250, 255, a));
            ctx.fillCircle(x, y, 0.42 * r);
        } else {
            ctx.setFillStyle(toBl(style.routeStopColour));
            ctx.fillCircle(x, y, r);
        }
    }
}

void paintMarker(Context& ctx, const RouteStyle& style, const Vec2& m, const Vec2& direction, double p, double s) {
    if (style.roadMode) {
        const double R = s * style.routeMarkerSize * 4.5;
        ctx.setFillStyle(toBl(withAlpha(kRoadDark, style.routeMarkerColour.a * 0.9)));
        ctx.fillCircle(m.x, m.y, R + 3.0 * s);
        ctx.setFillStyle(toBl(style.routeMarkerColour));
        ctx.fillCircle(m.x, m.y, R + 1.5 * s);
        ctx.setFillStyle(toBl(style.routeColour));
        ctx.fillCircle(m.x, m.y, R);
        ctx.setFillStyle(toBl(style.routeMarkerColour));
        ctx.fillCircle(m.x, m.y, 0.32 * R);
        return;
    }
    const double len = std::hypot(direction.x, direction.y);
    if (!(p > 0.001 && p < 0.999) || !(len > 1e-6)) return;
    const double S = 9.0 * s * style.routeMarkerSize;
    const Vec2 u{direction.x / len, direction.y / len};
    const Vec2 q{-u.y, u.x};
    Path arrow;
    arrow.moveTo(m.x + S * u.x, m.y + S * u.y);
    arrow.lineTo(m.x - 0.6 * S * u.x + 0.55 * S * q.x, m.y - 0.6 * S * u.y + 0.55 * S * q.y);
    arrow.lineTo(m.x - 0.25 * S * u.x, m.y - 0.25 * S * u.y);
    arrow.lineTo(m.x - 0.6 * S * u.x - 0.55 * S * q.x, m.y - 0.6 * S * u.y - 0.55 * S * q.y);
    arrow.close();
    ctx.fillPath(arrow, toBl(style.routeMarkerColour));
}

}  // namespace

void drawRoute(Context& ctx, const Dataset& land, const Projector& projector, const View& view,
               const RouteStyle& style, const Image& target, RouteStats* stats, const Dataset* places,
               const Dataset* regionalPlaces) {
    if (stats) *stats = RouteStats{};
    if (!style.routeShow || land.records.empty()) return;

    std::vector<Point> stations;
    int32_t missing = 0;
    if (!collectStations(land, style, places, regionalPlaces, &stations, &missing)) return;
    if (stats) {
        stats->points = static_cast<int32_t>(stations.size());
        stats->missingStations = missing;
    }
    if (stations.size() < 2) return;

    std::vector<Point> polyline;
    if (style.geometry) {
        if (style.geometry->empty() || !allFinite(*style.geometry)) return;
        polyline = *style.geometry;
        if (style.stationPoints) stations = *style.stationPoints;
    } else {
        polyline = stations;
    }

    const double s = view.height / 1080.0;
    const double p = clampUnit(applyEasing(static_cast<Easing>(style.routeEasing), style.routeProgress));
    const double lw = s * style.routeWidth;
    double width = lw;
    if (style.roadMode) {
        const double least = std::isfinite(style.minRoadWidth) ? std::clamp(style.minRoadWidth, 0.0, 5.0) : 5.0;
        width = std::max(lw, s * least);
    }
    // The pattern is only walked where it can show: the frame plus the casing and the glow's reach.
    double margin = 2.0 * std::fabs(width) + 4.0 * std::fabs(s) + 2.0;
    if (style.routeGlow) margin += 3.0 * std::fabs(s * style.routeGlowSize);
    if (!std::isfinite(margin)) margin = 0.0;

    RouteTracer tracer(projector, view, style, lw, visibleBox(ctx, target, margin));
    const bool airLine = style.geometry == nullptr;
    const size_t legs = polyline.size() - 1;
    if (style.roadMode && (p == 0.0 || polyline.size() == 1)) {
        double x = 0.0, y = 0.0;
        if (projector.project(Projector::unwrapLon(polyline[0].lon, view.lon), polyline[0].lat, &x, &y))
            tracer.setMarker({x, y});
    }
    if (legs > 0) {
        const std::vector<double>& weights = keptRoute().weights(polyline, !airLine || style.roadMode);
        const std::vector<double>* ordinates = airLine ? nullptr : keptOrdinates(polyline, view.projection);
        double legStart = 0.0;
        for (size_t i = 0; i < legs; ++i) {
            const double start = (!airLine || style.roadMode) ? legStart : static_cast<double>(i) / legs;
            legStart += weights[i];
            if (p <= start) break;
            if (weights[i] <= kTinyWeight) continue;
            const double fraction = std::clamp((p - start) / weights[i], 0.0, 1.0);
            tracer.traceLeg(polyline[i], polyline[i + 1], fraction, airLine,
                            ordinates ? (*ordinates)[i] : kNoOrdinate, ordinates ? (*ordinates)[i + 1] : kNoOrdinate);
        }
    }
    tracer.endRun();

    const Path& path = tracer.path();
    if (!style.roadMode && !(tracer.runStarted() && !path.isEmpty())) return;

    const bool dotted = static_cast<RouteLine>(style.routeLineStyle) == RouteLine::Dotted;
    ctx.setStrokeWidth(width);
    ctx.setStrokeCaps(StrokeCap::Round);
    ctx.setStrokeJoin(StrokeJoin::Round);
    if (style.routeGlow && !path.isEmpty())
        addGlow(ctx, path, target, style.routeColour, s * style.routeGlowSize, style.routeGlowGain, width);
    const uint32_t casing = toBl(withAlpha(kRoadDark, style.routeColour.a * 0.94));
    if (style.roadMode && !dotted && !path.isEmpty()) {
        // Casing, line and centre line go together, so that a line folded many times over is
        // measured once for all three.
        Rgba centre = style.routeColour;
        centre.r += (1.0 - centre.r) * kCentreLineLighten;
        centre.g += (1.0 - centre.g) * kCentreLineLighten;
        centre.b += (1.0 - centre.b) * kCentreLineLighten;
        ctx.strokePathPens(path, {PathPen{width + 4.0 * s, casing}, PathPen{width, toBl(style.routeColour)},
                                  PathPen{std::max(0.24 * width, 0.8 * s), toBl(centre)}});
        ctx.setStrokeWidth(std::max(0.24 * width, 0.8 * s));
    } else {
        if (style.roadMode && !path.isEmpty()) {
            ctx.setStrokeWidth(3.0 * s);
            ctx.strokePath(path, casing);
            ctx.setStrokeWidth(width);
        }
        if (dotted) ctx.fillPath(path, toBl(style.routeColour));
        else ctx.strokePath(path, toBl(style.routeColour));
    }
    if (style.routeStops && !stations.empty()) paintStops(ctx, projector, view, style, stations, s);
    if (style.routeMarker && tracer.hasMarker()) paintMarker(ctx, style, tracer.marker(), tracer.direction(), p, s);
}

std::vector<Vec2> projectRoutePoints(const std::vector<Point>& points, const Projector& projector) {
    std::vector<Vec2> screen;
    screen.reserve(points.size());
    const std::vector<double>* ordinates = keptOrdinates(points, projector.view.projection);
    for (size_t i = 0; i < points.size(); ++i) {
        const double lon = Projector::unwrapLon(points[i].lon, projector.view.lon);
        double x = 0.0, y = 0.0;
        const bool visible = ordinates ? projector.projectMercator(lon, (*ordinates)[i], &x, &y)
                                       : projector.project(lon, points[i].lat, &x, &y);
        if (visible) screen.push_back({x, y});
    }
    return screen;
}

}  // namespace ot

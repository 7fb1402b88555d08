#include "draw/map/ring_path.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include "core/decoded_rings.hpp"
#include "core/shared_edges.hpp"
#include "draw/map/coast_path.hpp"
#include "ot/path.hpp"
#include "ot/projector.hpp"
#include "ot/ring_path.hpp"

namespace ot {

namespace {

constexpr double kDegToRad = std::numbers::pi / 180.0;
// Points nearer than this to the last point drawn add nothing a pixel can show.
constexpr double kMergePx = 0.25;
// An outline's points within this of the line kept through them add nothing a thin pen can show.
constexpr double kOutlineTolerancePx = 0.35;
constexpr double kMercatorMaxLat = 85.0511287798;

// A thinned copy serves a ring where its step spans at most this much of the screen.
constexpr double kThinnedStepPx = 0.2;

// Per-thread buffers for the coast: screen positions of a flat copy and the marks of a ring.
thread_local std::vector<Point> tCoastScreen;
thread_local std::vector<uint8_t> tCoastMarks;
// Which points of a globe ring are on the visible side.
thread_local std::vector<char> tVisible;

// Feeds screen points to a path, merging runs of points that stay within kMergePx of the last one
// drawn; the last of such a run is still drawn before the figure ends, so ends stay where they are.
// With a tolerance (outlines), a run goes in as one line as long as every point of it lies within
// the tolerance of that line: the lines from the last point drawn that pass near each point of the
// run form a wedge, narrowed point by point, and a point outside it ends the run.
class PointMerger {
public:
    explicit PointMerger(Path* path, double tolerancePx = 0.0) : path_(path), tolerance_(tolerancePx) {}

    void add(double x, double y) {
        const double dx = x - lastX_;
        const double dy = y - lastY_;
        const double d2 = dx * dx + dy * dy;
        if (penDown_ && d2 < kMergePx * kMergePx) {
            setPending(x, y);
            return;
        }
        if (penDown_ && tolerance_ > 0.0) {
            if (extendsRun(dx, dy, d2)) {
                setPending(x, y);
                return;
            }
            if (pending_) {
                flushPending();
                add(x, y);
                return;
            }
        }
        drawTo(x, y, false);
    }

    // A point drawn where it is, however near the last one.
    void addExact(double x, double y) {
        if (penDown_ && x == lastX_ && y == lastY_ && !(pending_ && tolerance_ > 0.0)) {
            pending_ = false;
            return;
        }
        drawTo(x, y, false);
    }

    // A seam from the last point drawn.
    void seamTo(double x, double y) { drawTo(x, y, true); }

    // Ends the figure open at this point, which is drawn where it is; nothing when no figure is open.
    void endAt(double x, double y) {
        if (!penDown_) return;
        addExact(x, y);
        lift();
    }

    // Ends the figure open; the next point starts a new one.
    void lift() {
        if (pending_) path_->lineTo(pendingX_, pendingY_);
        pending_ = false;
        penDown_ = false;
    }

    void close() {
        lift();
        path_->close();
    }

private:
    void setPending(double x, double y) {
        pending_ = true;
        pendingX_ = x;
        pendingY_ = y;
    }

    // Draws the run's last point, which ends the run.
    void flushPending() {
        pending_ = false;
        drawTo(pendingX_, pendingY_, false);
    }

    // Whether the point (dx, dy from the last point drawn, d2 its square distance) keeps the run
    // one line, narrowing the wedge by it when so. A run never turns back by more than the tolerance.
    bool extendsRun(double dx, double dy, double d2) {
        const double d = std::sqrt(d2);
        if (d <= tolerance_) return true;
        if (hasWedge_) {
            if (d < runLength_ - tolerance_) return false;
            if (leftX_ * dy - leftY_ * dx < 0.0 || dx * rightY_ - dy * rightX_ < 0.0) return false;
        }
        // The lines through the point's circle of the tolerance, as the directions at its sides.
        const double s = tolerance_ / d;
        const double c = std::sqrt(1.0 - s * s);
        const double lx = c * dx + s * dy, ly = -s * dx + c * dy;
        const double rx = c * dx - s * dy, ry = s * dx + c * dy;
        if (!hasWedge_) {
            leftX_ = lx, leftY_ = ly, rightX_ = rx, rightY_ = ry;
            hasWedge_ = true;
        } else {
            if (leftX_ * ly - leftY_ * lx > 0.0) leftX_ = lx, leftY_ = ly;
            if (rightX_ * ry - rightY_ * rx < 0.0) rightX_ = rx, rightY_ = ry;
        }
        runLength_ = std::max(runLength_, d);
        return true;
    }

    void drawTo(double x, double y, bool seam) {
        if (pending_ && tolerance_ > 0.0) flushPending();
        pending_ = false;
        hasWedge_ = false;
        runLength_ = 0.0;
        if (!penDown_) {
            path_->moveTo(x, y);
            penDown_ = true;
        } else if (seam) {
            path_->seamTo(x, y);
        } else {
            path_->lineTo(x, y);
        }
        lastX_ = x;
        lastY_ = y;
    }

    Path* path_;
    double tolerance_;
    bool penDown_ = false;
    bool pending_ = false;
    double lastX_ = 0.0;
    double lastY_ = 0.0;
    double pendingX_ = 0.0;
    double pendingY_ = 0.0;
    // The run's wedge, as its sides' directions from the last point drawn, and its farthest point.
    bool hasWedge_ = false;
    double leftX_ = 0.0, leftY_ = 0.0, rightX_ = 0.0, rightY_ = 0.0;
    double runLength_ = 0.0;
};

// Feeds a closed ring's screen points to the merger, from a point where its neighbour changes.
// Where seamAt(neighbour, first, last) says the neighbour across the stretch of points from
// `first` to `last` is drawn into the same path, the stretch goes in as one seam between its ends
// (fills: the neighbour's seam runs back over it, and the fill shows neither), or with
// `sharedOnce` (outlines) not at all, as the neighbour draws it. True when the caller is to close the
// figure; false when the whole ring went that way and nothing was added, or the outline was left
// open where a stretch was left to the neighbour.
template <class SeamAt>
bool addRingWithSeams(PointMerger& merger, const Point* screen, const int32_t* partners, size_t n, bool sharedOnce,
                      SeamAt seamAt) {
    size_t start = 0;
    while (start < n && !isJunction(partners, n, start)) ++start;
    if (start == n) {
        if (partners[0] >= 0 && seamAt(partners[0], size_t{0}, size_t{0})) return false;
        start = 0;
    }
    bool left = false;      // a stretch was left out
    bool endsLeft = false;  // the last stretch, back to the start, was
    for (size_t k = 0; k < n; ++k) {
        const size_t i = (start + k) % n;
        const int32_t p = partners[i];
        if (p < 0) {
            merger.add(screen[i].lon, screen[i].lat);
            continue;
        }
        // The whole stretch along this neighbour is one seam or drawn as it is: both rings must
        // decide alike, and they only see the same stretch as a whole.
        size_t last = k;
        while (last + 1 < n && partners[(start + last + 1) % n] == p) ++last;
        const size_t end = (start + last + 1) % n;
        if (seamAt(p, i, end)) {
            if (sharedOnce) {
                merger.endAt(screen[i].lon, screen[i].lat);
                left = true;
                endsLeft = last + 1 == n;
            } else {
                merger.addExact(screen[i].lon, screen[i].lat);
                merger.seamTo(screen[end].lon, screen[end].lat);
            }
        } else {
            for (size_t j = k; j <= last; ++j) merger.add(screen[(start + j) % n].lon, screen[(start + j) % n].lat);
        }
        k = last;
    }
    if (!left) return true;
    if (!endsLeft) merger.endAt(screen[start].lon, screen[start].lat);
    return false;
}

// The part of the screen a layer can show anything in: the frame grown by how far its strokes and
// effects reach. Whatever lies wholly outside is neither projected nor drawn.
class FrameWindow {
public:
    FrameWindow(const Projector& projector, double reachPx) : projector_(projector) {
        const View& v = projector.view;
        x0_ = -reachPx;
        y0_ = -reachPx;
        x1_ = std::max(v.width, 1) + reachPx;
        y1_ = std::max(v.height, 1) + reachPx;
        projector.visibleLonRange(&minLon_, &maxLon_);
        globe_ = v.projection == kProjectionGlobe;
        if (globe_) {
            // The angle from the centre within which the globe reaches the window: beyond the
            // farthest window corner from the centre nothing shows.
            double farthest = 0.0;
            for (const double x : {x0_, x1_}) {
                for (const double y : {y0_, y1_})
                    farthest = std::max(farthest, std::hypot(x - projector.centerX, y - projector.centerY));
            }
            // Perspective moves points nearer the centre than their angle says; a tilted globe
            // keeps its whole visible side.
            const double r = projector.globeRadius;
            minCos_ = projector.tilted || farthest >= r || !(r > 0.0) ? 0.0 : std::cos(std::asin(farthest / r));
        }
    }

    // Whether the box, moved by `offset` degrees of longitude, can show on a flat map.
    bool showsFlat(const GeoBox& box, double offset) const {
        if (box.isEmpty) return false;
        // A copy that only touches the window's side shows nothing.
        if (box.maxLon + offset <= minLon_ || box.minLon + offset >= maxLon_) return false;
        // Perspective can fold a tilted map's far side; its longitude range alone is safe there.
        if (projector_.tilted) return true;
        double bx0 = std::numeric_limits<double>::infinity();
        double by0 = bx0;
        double bx1 = -bx0;
        double by1 = -bx0;
        for (const double lon : {box.minLon + offset, box.maxLon + offset}) {
            for (const double lat : {box.minLat, box.maxLat}) {
                double x = 0.0;
                double y = 0.0;
                projector_.project(lon, lat, &x, &y);
                bx0 = std::min(bx0, x);
                bx1 = std::max(bx1, x);
                by0 = std::min(by0, y);
                by1 = std::max(by1, y);
            }
        }
        // Not a number decides nothing: such a box is kept.
        return !(bx1 <= x0_ || bx0 >= x1_ || by1 <= y0_ || by0 >= y1_);
    }

    // Whether any point of the box lies within the globe's visible angle.
    bool showsOnGlobe(const GeoBox& box) const {
        if (box.isEmpty) return false;
        return !(nearestCos(box) < minCos_ - 1e-9);
    }

private:
    // The largest cosine of the angle between the view centre and a point of the box.
    double nearestCos(const GeoBox& box) const {
        const double centre = projector_.view.lon;
        double dLon = 0.0;
        if (box.maxLon - box.minLon < 360.0) {
            const double lo = Projector::unwrapLon(box.minLon, centre);
            const double hi = lo + (box.maxLon - box.minLon);
            if (lo > centre && hi < centre + 360.0) {
                dLon = std::min(lo - centre, centre + 360.0 - hi);
            } else if (lo <= centre && hi < centre) {
                dLon = centre - hi;
            }
        }
        const double a = projector_.sinCenterLat;
        const double b = projector_.cosCenterLat * std::cos(std::min(dLon, 180.0) * kDegToRad);
        // a sin(lat) + b cos(lat) peaks at atan2(a, b); nearest that within the box's latitudes.
        const double peak = std::atan2(a, b) / kDegToRad;
        const double lat = std::clamp(peak, box.minLat, box.maxLat) * kDegToRad;
        return a * std::sin(lat) + b * std::cos(lat);
    }

    const Projector& projector_;
    double x0_ = 0.0;
    double y0_ = 0.0;
    double x1_ = 0.0;
    double y1_ = 0.0;
    double minLon_ = 0.0;
    double maxLon_ = 0.0;
    bool globe_ = false;
    double minCos_ = 0.0;
};

// On the globe the ring is projected into the scratch first: whether any point is on the visible
// hemisphere decides, not the raw longitudes, so land beside the antimeridian seen from the other
// side of it is kept. Hidden points of a line break it; those of a shape run along the rim.
// With `seams` given (the ring's neighbours, point by point), a stretch along a neighbour drawn
// into the same path whose ends are both on the visible side goes in as a seam, or with
// `sharedOnce` is left to the neighbour; `sharedOnce` (an outline) also thins the ring to what a
// thin pen can show.
template <class P, class PartnerDraws>
bool appendGlobeRing(Path* path, const Projector& projector, const P* pts, size_t n, bool open,
                     std::vector<Point>* screen, const CoastOutput* coast, const int32_t* seams, bool sharedOnce,
                     PartnerDraws partnerDraws) {
    const bool marking = coast && !open;
    if (marking) tCoastMarks.resize(n);
    screen->resize(n);
    if (seams) tVisible.resize(n);
    bool anyVisible = false;
    for (size_t i = 0; i < n; ++i) {
        double x = 0.0;
        double y = 0.0;
        const bool visible = open ? projector.project(pts[i].lon, pts[i].lat, &x, &y)
                                  : projector.projectClamped(pts[i].lon, pts[i].lat, &x, &y);
        anyVisible = anyVisible || visible;
        if (marking) tCoastMarks[i] = static_cast<uint8_t>(poleMark(pts[i].lat) | (visible ? 0 : kBehindGlobe));
        if (seams) tVisible[i] = visible;
        if (open && !visible) x = std::numeric_limits<double>::quiet_NaN();
        (*screen)[i] = Point{x, y};
    }
    if (!anyVisible) return false;
    PointMerger merger(path, sharedOnce ? kOutlineTolerancePx : 0.0);
    if (seams && !open) {
        // Whether a point is visible depends only on it: both rings decide alike at the stretch's
        // ends, which every copy keeps. A ring along one neighbour all round keeps its outline.
        const auto seamAt = [&](int32_t partner, size_t first, size_t last) {
            return first != last && tVisible[first] && tVisible[last] && partnerDraws(partner);
        };
        if (addRingWithSeams(merger, screen->data(), seams, n, sharedOnce, seamAt)) merger.close();
        if (marking) appendCoastRing(*coast, *screen, tCoastMarks);
        return true;
    }
    for (const Point& p : *screen) {
        if (std::isnan(p.lon)) {
            merger.lift();
        } else {
            merger.add(p.lon, p.lat);
        }
    }
    if (open) {
        merger.lift();
    } else {
        merger.close();
        if (marking) appendCoastRing(*coast, *screen, tCoastMarks);
    }
    return true;
}

// With `seams` given, a stretch along a neighbour drawn into the same path at this offset goes in
// as a seam, or with `sharedOnce` is left to the neighbour; `sharedOnce` (an outline) also thins
// the ring to what a thin pen can show. `ordinates`, when given, are the
// points' Mercator ordinates on an untilted Mercator map.
template <class P, class PartnerDraws>
void appendFlatCopy(Path* path, const Projector& projector, const P* pts, const double* ordinates, size_t n, bool open,
                    double offset, const CoastOutput* coast, const int32_t* seams, bool sharedOnce,
                    PartnerDraws partnerDraws) {
    const bool marking = coast && !open;
    const bool withSeams = seams && !open;
    const bool keepScreen = marking || withSeams;
    if (keepScreen) tCoastScreen.resize(n);
    if (marking) tCoastMarks.resize(n);
    // An untilted equirectangular view only turns and shifts the degrees, and an untilted Mercator
    // view its ordinates: the arithmetic of Projector::project written out here, step for step, so
    // the points come out the same.
    const View& v = projector.view;
    const bool plain = !projector.tilted && (v.projection != kProjectionMercator || ordinates);
    const double ppd = projector.pixelsPerDegree;
    const double cosR = projector.cosRotation;
    const double sinR = projector.sinRotation;
    PointMerger merger(path, sharedOnce ? kOutlineTolerancePx : 0.0);
    for (size_t i = 0; i < n; ++i) {
        double x = 0.0;
        double y = 0.0;
        if (plain) {
            const double X = (pts[i].lon + offset - v.lon) * ppd;
            const double Y = ordinates ? -(ordinates[i] - projector.mercatorCenterY) * ppd : -(pts[i].lat - v.lat) * ppd;
            x = (X * cosR - Y * sinR) + projector.centerX;
            y = (X * sinR + Y * cosR) + projector.centerY;
        } else {
            projector.project(pts[i].lon + offset, pts[i].lat, &x, &y);
        }
        if (keepScreen) tCoastScreen[i] = Point{x, y};
        if (!withSeams) merger.add(x, y);
        if (marking) tCoastMarks[i] = poleMark(pts[i].lat);
    }
    if (open) {
        merger.lift();
        return;
    }
    if (withSeams) {
        const auto seamAt = [&](int32_t partner, size_t, size_t) { return partnerDraws(partner); };
        if (addRingWithSeams(merger, tCoastScreen.data(), seams, n, sharedOnce, seamAt)) merger.close();
    } else {
        merger.close();
    }
    if (marking) appendCoastRing(*coast, tCoastScreen, tCoastMarks);
}

}  // namespace

double pixelsPerDegreeAtMost(const Projector& projector, const GeoBox& box) {
    if (projector.tilted) return std::numeric_limits<double>::infinity();
    if (projector.view.projection == kProjectionGlobe) return projector.globeRadius * kDegToRad;
    if (projector.view.projection != kProjectionMercator) return projector.pixelsPerDegree;
    // Mercator stretches by 1 / cos(latitude), most at the latitude farthest from the equator.
    const double lat = std::min(std::max(std::fabs(box.minLat), std::fabs(box.maxLat)), kMercatorMaxLat);
    return projector.pixelsPerDegree / std::cos(lat * kDegToRad);
}

int thinnedCopyFor(double pixelsPerDegree) {
    for (int c = 0; c < kThinnedCopies; ++c) {
        if (kThinnedDegrees[static_cast<size_t>(c)] * pixelsPerDegree <= kThinnedStepPx) return c;
    }
    return -1;
}

namespace {

constexpr double kOffsets[] = {-360.0, 0.0, 360.0};

bool recordShows(const FrameWindow& window, const GeoBox& box, bool globe) {
    return globe ? window.showsOnGlobe(box)
                 : std::any_of(std::begin(kOffsets), std::end(kOffsets),
                               [&](double offset) { return window.showsFlat(box, offset); });
}

// The copy a ring is drawn with in this view (-1: its whole self), and how many points that has.
int copyFor(const DecodedRing& ring, const Projector& projector) {
    return thinnedCopyFor(pixelsPerDegreeAtMost(projector, ring.box));
}

size_t pointsOf(const DecodedRing& ring, int copy) {
    return copy < 0 ? ring.count : ring.thinned[static_cast<size_t>(copy)].count;
}

// A line needs two points, a shape three: a ring thinned to its ends is under a fifth of a pixel,
// where merging points would have left it without area anyway.
bool hasEnoughPoints(const DecodedRing& ring, size_t count) { return count >= (ring.open ? 2u : 3u); }

}  // namespace

int32_t appendCountry(Path* path, const Dataset& set, const CountryRecord& record, const Projector& projector,
                      std::vector<Point>* scratch, int32_t* ringCount, double reachPx,
                      const CoastOutput* coast, SeamSet* seams) {
    const std::shared_ptr<const DecodedRings> decoded = set.decoded.get(set);
    const FrameWindow window(projector, reachPx);
    const bool globe = projector.view.projection == kProjectionGlobe;

    // The record's own box first: most of the world lies outside a zoomed view.
    const std::ptrdiff_t index = &record - set.records.data();
    if (index >= 0 && static_cast<size_t>(index) < decoded->records.size()) {
        if (!recordShows(window, decoded->records[static_cast<size_t>(index)], globe)) return 0;
    }

    // Below a pixel per degree the junctions a seam keeps outnumber the edges it saves, and the
    // neighbours' edges meet within a fraction of a pixel anyway.
    const double pixelsPerDegree = globe ? projector.globeRadius * kDegToRad : projector.pixelsPerDegree;
    const bool seamsApply = seams && !decoded->partners.empty() && (projector.tilted || pixelsPerDegree >= 1.0);
    if (seamsApply && seams->drawn.size() != 3 * decoded->rings.size()) seams->drawn.assign(3 * decoded->rings.size(), 0);
    // Whether a neighbouring ring is drawn into the same path, as the loop below draws it: at the
    // offset with this index on a flat map (the middle one on the globe).
    const auto partnerDraws = [&](int32_t partner, int offsetIndex) {
        const size_t p = static_cast<size_t>(partner);
        if (p >= decoded->rings.size()) return false;
        uint8_t& known = seams->drawn[3 * p + static_cast<size_t>(offsetIndex)];
        if (known == 0) {
            const int32_t owner = decoded->ringRecords[p];
            const DecodedRing& other = decoded->rings[p];
            const bool draws =
                owner >= 0 && static_cast<size_t>(owner) < seams->inFill.size() &&
                seams->inFill[static_cast<size_t>(owner)] && hasEnoughPoints(other, pointsOf(other, copyFor(other, projector))) &&
                recordShows(window, decoded->records[static_cast<size_t>(owner)], globe) &&
                (globe ? window.showsOnGlobe(other.box) : window.showsFlat(other.box, kOffsets[offsetIndex]));
            known = draws ? 2 : 1;
        }
        return known == 2;
    };

    // An untilted Mercator map takes the ordinates worked out once for the set, not a logarithm a point.
    const bool mercatorRows = !projector.tilted && projector.view.projection == kProjectionMercator;
    const size_t first = record.firstRing;
    const size_t last = std::min<size_t>(decoded->rings.size(), first + record.ringCount);
    int32_t points = 0;
    for (size_t r = first; r < last; ++r) {
        const DecodedRing& ring = decoded->rings[r];
        const int copy = copyFor(ring, projector);
        const size_t count = pointsOf(ring, copy);
        const int32_t n = static_cast<int32_t>(count);
        if (!hasEnoughPoints(ring, count)) continue;
        const int32_t* partners = nullptr;
        if (seamsApply && ring.sharesEdges && !ring.open) {
            partners = copy < 0 ? decoded->partners.data() + ring.first
                                : decoded->thinnedPartners[static_cast<size_t>(copy)].data() +
                                      ring.thinned[static_cast<size_t>(copy)].first;
        }

        // An outline leaves a shared stretch to the neighbour of lower index when that draws it,
        // and is thinned to what its pen can show.
        const bool sharedOnce = seams && seams->sharedOnce;
        const auto leftToPartner = [&](int32_t partner, int offsetIndex) {
            return (!sharedOnce || static_cast<size_t>(partner) < r) && partnerDraws(partner, offsetIndex);
        };
        const double* ordinates = nullptr;
        if (mercatorRows) {
            ordinates = decoded->mercator->of(*decoded, copy) +
                        (copy < 0 ? ring.first : ring.thinned[static_cast<size_t>(copy)].first);
        }
        bool drawn = false;
        auto draw = [&](const auto* pts) {
            if (globe) {
                const auto onGlobe = [&](int32_t partner) { return leftToPartner(partner, 1); };
                if (window.showsOnGlobe(ring.box) &&
                    appendGlobeRing(path, projector, pts, count, ring.open, scratch, coast, partners, sharedOnce,
                                    onGlobe)) {
                    drawn = true;
                    points += n;
                }
                return;
            }
            for (int o = 0; o < 3; ++o) {
                const double offset = kOffsets[o];
                if (!window.showsFlat(ring.box, offset)) continue;
                const auto atOffset = [&](int32_t partner) { return leftToPartner(partner, o); };
                appendFlatCopy(path, projector, pts, ordinates, count, ring.open, offset, coast, partners, sharedOnce,
                               atOffset);
                drawn = true;
                points += n;
            }
        };
        if (copy < 0) {
            draw(decoded->points.data() + ring.first);
        } else {
            const size_t c = static_cast<size_t>(copy);
            draw(decoded->thinned[c].data() + ring.thinned[c].first);
        }
        if (drawn && ringCount) ++*ringCount;
    }
    return points;
}

int32_t appendLayerPath(Path* path, const Dataset& set, const CountryRecord& record, const Projector& projector,
                        std::vector<Point>* scratch, int32_t* ringCount) {
    return appendCountry(path, set, record, projector, scratch, ringCount, kDefaultReachPx);
}

int32_t appendLayerOutlines(Path* path, const Dataset& set, const Projector& projector, double widthPx) {
    SeamSet seams;
    seams.inFill.assign(set.records.size(), 1);
    seams.sharedOnce = true;
    std::vector<Point> scratch;
    int32_t rings = 0;
    const double reach = strokeReachPx(widthPx);
    for (const CountryRecord& record : set.records)
        appendCountry(path, set, record, projector, &scratch, &rings, reach, nullptr, &seams);
    return rings;
}

}  // namespace ot

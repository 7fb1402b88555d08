/*
 * Turns the rings of one record into screen path figures: once per ring on the globe, and on flat
 * maps once per world copy that overlaps the visible longitude range. Longitudes of each ring are
 * first unwrapped point by point. Closed rings become closed figures and may also feed the coast
 * outline through appendCoastRing with a mark per point. Open rings become lines that break where
 * they go behind the globe. Thread-local buffers hold the coast screen points and marks between
 * calls.
 */
#include "draw/ring_path.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "draw/coast_path.hpp"
#include "ot/path.hpp"
#include "ot/projector.hpp"
#include "ot/ring_path.hpp"

namespace ot {

namespace {

// Per-thread buffers for the coast: screen positions of a flat copy and the marks of a ring.
thread_local std::vector<Point> tCoastScreen;
thread_local std::vector<uint8_t> tCoastMarks;

// Continues a line through visible points; a hidden point (NaN) ends it, the next visible one
// starts a new figure.
void appendBrokenLine(Path* path, const std::vector<Point>& screen) {
    bool penDown = false;
    for (const Point& p : screen) {
        if (std::isnan(p.lon)) {
            penDown = false;
        } else if (penDown) {
            path->lineTo(p.lon, p.lat);
        } else {
            path->moveTo(p.lon, p.lat);
            penDown = true;
        }
    }
}

// On the globe the ring is projected once, in place: the scratch then holds screen positions.
// Whether any point is on the visible hemisphere decides, not the raw longitudes, so land beside
// the antimeridian seen from the other side of it is kept.
bool appendGlobeRing(Path* path, const Projector& projector, bool open, std::vector<Point>* pts,
                     const CoastOutput* coast) {
    // Only closed rings with a coast output get marks.
    const bool marking = coast && !open;
    if (marking) tCoastMarks.resize(pts->size());
    bool anyVisible = false;
    for (size_t i = 0; i < pts->size(); ++i) {
        Point& p = (*pts)[i];
        double x = 0.0;
        double y = 0.0;
        // Open lines use project so hidden points can break them, while closed rings use
        // projectClamped so the figure stays closed at the rim.
        const bool visible = open ? projector.project(p.lon, p.lat, &x, &y)
                                  : projector.projectClamped(p.lon, p.lat, &x, &y);
        anyVisible = anyVisible || visible;
        // Each mark combines the pole mark of the latitude with a behind flag for hidden points.
        if (marking) tCoastMarks[i] = static_cast<uint8_t>(poleMark(p.lat) | (visible ? 0 : kBehindGlobe));
        if (open && !visible) x = std::numeric_limits<double>::quiet_NaN();
        p = Point{x, y};
    }
    // A ring with no visible point adds nothing and is not counted.
    if (!anyVisible) return false;
    if (open) {
        appendBrokenLine(path, *pts);
    } else {
        path->moveTo(pts->front().lon, pts->front().lat);
        for (size_t i = 1; i < pts->size(); ++i) path->lineTo((*pts)[i].lon, (*pts)[i].lat);
        path->close();
        if (marking) appendCoastRing(*coast, *pts, tCoastMarks);
    }
    return true;
}

void appendFlatCopy(Path* path, const Projector& projector, bool open, const std::vector<Point>& pts,
                    double offset, const CoastOutput* coast) {
    const bool marking = coast && !open;
    if (marking) {
        tCoastScreen.resize(pts.size());
        tCoastMarks.resize(pts.size());
    }
    for (size_t i = 0; i < pts.size(); ++i) {
        double x = 0.0;
        double y = 0.0;
        projector.project(pts[i].lon + offset, pts[i].lat, &x, &y);
        if (i == 0) {
            path->moveTo(x, y);
        } else {
            path->lineTo(x, y);
        }
        if (marking) {
            tCoastScreen[i] = Point{x, y};
            // Flat copies only carry pole marks, since nothing lies behind on a flat map.
            tCoastMarks[i] = poleMark(pts[i].lat);
        }
    }
    if (open) return;
    path->close();
    if (marking) appendCoastRing(*coast, tCoastScreen, tCoastMarks);
}

}  // namespace

int32_t appendCountry(Path* path, const Dataset& set, const CountryRecord& record, const Projector& projector,
                      std::vector<Point>* scratch, int32_t* ringCount, const CoastOutput* coast) {
    double minLon = 0.0;
    double maxLon = 0.0;
    // The copy test below compares against this visible longitude range.
    projector.visibleLonRange(&minLon, &maxLon);
    const bool globe = projector.view.projection == kProjectionGlobe;
    const size_t first = record.firstRing;
    // The ring range is clipped to the dataset's rings.
    const size_t last = std::min<size_t>(set.rings.size(), first + record.ringCount);
    int32_t points = 0;
    for (size_t r = first; r < last; ++r) {
        const RingRecord& ring = set.rings[r];
        const bool open = (ring.flags & kRingOpen) != 0;
        set.decodeRing(ring, scratch);
        std::vector<Point>& pts = *scratch;
        const int32_t n = static_cast<int32_t>(pts.size());
        // A line needs two points, a shape three.
        if (n < (open ? 2 : 3)) continue;

        double lo = pts[0].lon;
        double hi = pts[0].lon;
        for (int32_t i = 1; i < n; ++i) {
            // Longitudes are unwrapped against the previous point before the span lo..hi is taken,
            // so the copy test works on the ring as it is drawn.
            pts[i].lon = Projector::unwrapLon(pts[i].lon, pts[i - 1].lon);
            lo = std::min(lo, pts[i].lon);
            hi = std::max(hi, pts[i].lon);
        }

        bool drawn = false;
        if (globe) {
            if (appendGlobeRing(path, projector, open, &pts, coast)) {
                drawn = true;
                points += n;
            }
        } else {
            // Each world copy that overlaps the view is drawn. Example: a ring spanning 170..190
            // with a view of −180..180 overlaps at offset 0 and, as −190..−170, at −360, so it is
            // added twice and its points are counted twice.
            for (const double offset : {-360.0, 0.0, 360.0}) {
                if (hi + offset < minLon || lo + offset > maxLon) continue;
                appendFlatCopy(path, projector, open, pts, offset, coast);
                drawn = true;
                points += n;
            }
        }
        // A ring counts once, however many copies were drawn.
        if (drawn && ringCount) ++*ringCount;
    }
    return points;
}

// Adds a layer record's rings without a coast output.
int32_t appendLayerPath(Path* path, const Dataset& set, const CountryRecord& record, const Projector& projector,
                        std::vector<Point>* scratch, int32_t* ringCount) {
    return appendCountry(path, set, record, projector, scratch, ringCount);
}

}  // namespace ot

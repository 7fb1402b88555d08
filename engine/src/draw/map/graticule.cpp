#include "draw/map/graticule.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

#include "ot/context.hpp"
#include "ot/path.hpp"
#include "ot/projector.hpp"
#include "ot/style.hpp"
#include "ot/view.hpp"

namespace ot {

namespace {

constexpr double kTolerance = 1e-9;
constexpr double kSpecialLatitudes[] = {0.0, 23.43663, -23.43663, 66.56337, -66.56337};
constexpr double kMeridianLat = 85.0;
constexpr double kParallelLat = 80.0;
// Slices tested when bounding a tilted flat view's longitudes to the ones that can reach the frame.
constexpr int kWindowSlices = 1024;

GridStyle gridStyleOf(int32_t value) {
    if (value == 0) return GridStyle::Lines;
    if (value == 1) return GridStyle::Dots;
    return GridStyle::Crosses;
}

// Joins visible samples into lines; a hidden sample ends the current one.
class LineBuilder {
public:
    LineBuilder(Path* path, const Projector& projector) : path_(path), projector_(projector) {}
    void breakLine() { penDown_ = false; }
    void add(double lon, double lat) {
        double x = 0.0;
        double y = 0.0;
        if (!projector_.project(lon, lat, &x, &y)) {
            penDown_ = false;
        } else if (penDown_) {
            path_->lineTo(x, y);
        } else {
            path_->moveTo(x, y);
            penDown_ = true;
        }
    }

private:
    Path* path_;
    const Projector& projector_;
    bool penDown_ = false;
};

struct LonWindow {
    double lo = 0.0;
    double hi = 0.0;
    bool empty = false;
};

// A tilted flat view reports a longitude range far wider than the frame (it looks towards the
// horizon), which at low zoom means hundreds of thousands of degrees. Only longitudes whose strip
// between -kMeridianLat and kMeridianLat can reach the frame (grown by `marginPx`) matter: each
// slice of the range is kept when the box of its projected corners meets the frame. A projected
// quad lies within the box of its corners except where it crosses the depth floor of the
// perspective; such slices are kept as well. The lines drawn inside the window are unchanged.
LonWindow visibleWindow(const Projector& projector, double minLon, double maxLon, double marginPx) {
    LonWindow window{minLon, maxLon, false};
    if (projector.view.projection == kProjectionGlobe || !projector.tilted || !(maxLon > minLon)) return window;
    const double left = -marginPx;
    const double top = -marginPx;
    const double right = projector.view.width + marginPx;
    const double bottom = projector.view.height + marginPx;
    const double floorDepth = -0.85 * projector.focalLength;  // z at which the perspective stops shrinking

    struct Corner {
        double x, y;
        bool floored;
    };
    auto corner = [&](double lon, double lat) {
        Corner c{0.0, 0.0, false};
        double depth = 0.0;
        projector.projectElevated(lon, lat, 0.0, &c.x, &c.y, &depth);
        c.floored = depth < floorDepth;
        return c;
    };
    const double step = (maxLon - minLon) / kWindowSlices;
    Corner prevLow = corner(minLon, -kMeridianLat);
    Corner prevHigh = corner(minLon, kMeridianLat);
    int firstHit = -1;
    int lastHit = -1;
    for (int i = 0; i < kWindowSlices; ++i) {
        const double lon = (i + 1 == kWindowSlices) ? maxLon : minLon + step * (i + 1);
        const Corner low = corner(lon, -kMeridianLat);
        const Corner high = corner(lon, kMeridianLat);
        const Corner quad[] = {prevLow, prevHigh, low, high};
        bool mixed = false;
        double x0 = quad[0].x, x1 = quad[0].x, y0 = quad[0].y, y1 = quad[0].y;
        for (const Corner& c : quad) {
            mixed = mixed || c.floored != quad[0].floored;
            x0 = std::min(x0, c.x);
            x1 = std::max(x1, c.x);
            y0 = std::min(y0, c.y);
            y1 = std::max(y1, c.y);
        }
        const bool meetsFrame = !(x1 < left || x0 > right || y1 < top || y0 > bottom);
        if (mixed || meetsFrame) {
            if (firstHit < 0) firstHit = i;
            lastHit = i;
        }
        prevLow = low;
        prevHigh = high;
    }
    if (firstHit < 0) return LonWindow{minLon, maxLon, true};
    window.lo = minLon + step * firstHit;
    window.hi = (lastHit + 1 == kWindowSlices) ? maxLon : minLon + step * (lastHit + 1);
    return window;
}

// Sample longitudes minLon + k × step up to maxLon, limited to one sample beyond the window on
// either side, so the samples drawn are exactly those of the whole walk that can matter.
void sampleRange(double minLon, double maxLon, double step, const LonWindow& window, long* kFirst, long* kLast) {
    const long total = static_cast<long>(std::floor((maxLon - minLon) / step + kTolerance));
    *kFirst = std::max(0L, static_cast<long>(std::floor((window.lo - minLon) / step)) - 1);
    *kLast = std::min(total, static_cast<long>(std::ceil((window.hi - minLon) / step)) + 1);
}

void addParallel(Path* path, const Projector& projector, double lat, double minLon, double maxLon, double step,
                 const LonWindow& window) {
    long k0 = 0;
    long k1 = 0;
    sampleRange(minLon, maxLon, step, window, &k0, &k1);
    LineBuilder line(path, projector);
    for (long k = k0; k <= k1; ++k) line.add(minLon + k * step, lat);
    // The range is rarely a whole number of steps: end the line at maxLon itself, or it stops
    // up to one step short of the frame's edge.
    const long total = static_cast<long>(std::floor((maxLon - minLon) / step + kTolerance));
    if (k1 == total && minLon + total * step < maxLon - kTolerance) line.add(maxLon, lat);
}

void addMark(Path* path, GridStyle style, double x, double y, double size) {
    if (style == GridStyle::Dots) {
        path->addCircle(x, y, size);
    } else {
        path->moveTo(x - size, y);
        path->lineTo(x + size, y);
        path->moveTo(x, y - size);
        path->lineTo(x, y + size);
    }
}

void buildScreenGrid(Path* path, const View& view, const MapStyle& style, GridStyle marks, double markSize) {
    const int n = std::clamp(style.gridDivisions < 2 ? 1 : style.gridDivisions, 1, 400);
    double aspect = style.gridAspect;
    if (!(aspect > 0.01) || aspect > 100.0) aspect = 1.0;
    const double W = view.width;
    const double H = view.height;
    const double cw = W / n;
    const double ch = cw / aspect;
    if (!(cw > 0.5) || !(ch > 0.5)) return;
    const long kx = static_cast<long>((W / 2) / cw);
    const long ky = static_cast<long>((H / 2) / ch);
    if (marks == GridStyle::Lines) {
        for (long i = -kx - 1; i <= kx + 1; ++i) {
            const double x = W / 2 + i * cw;
            path->moveTo(x, 0);
            path->lineTo(x, H);
        }
        for (long j = -ky - 1; j <= ky + 1; ++j) {
            const double y = H / 2 + j * ch;
            path->moveTo(0, y);
            path->lineTo(W, y);
        }
        return;
    }
    for (long i = -kx - 1; i <= kx + 1; ++i)
        for (long j = -ky - 1; j <= ky + 1; ++j) addMark(path, marks, W / 2 + i * cw, H / 2 + j * ch, markSize);
}

}  // namespace

void buildGeographicGrid(Path* path, const Projector& projector, double spacingDeg, bool special, GridStyle style,
                         double markSizePx) {
    const double step = projector.tilted ? 1.0 : 2.0;
    double minLon = 0.0;
    double maxLon = 0.0;
    projector.visibleLonRange(&minLon, &maxLon);
    const LonWindow window = visibleWindow(projector, minLon, maxLon, 2.0 * std::fabs(markSizePx) + 2.0);
    if (window.empty) return;

    if (special) {
        for (const double lat : kSpecialLatitudes) addParallel(path, projector, lat, minLon, maxLon, step, window);
        return;
    }

    const double a = std::max(spacingDeg, 1.0);
    const double firstMeridian = a * std::floor(minLon / a);
    // The globe's range spans a whole turn: a meridian a turn after one already taken is that
    // one again (−180° and +180°), and drawn twice it would show at double strength.
    const bool isGlobe = projector.view.projection == kProjectionGlobe;
    const auto isTaken = [&](const std::vector<double>& taken, double lon) {
        if (!isGlobe || taken.empty()) return false;
        const double k = (lon - 360.0 - taken.front()) / a;
        return k > -kTolerance && std::abs(k - std::round(k)) < 1e-6;
    };
    std::vector<double> meridians;
    for (long j = 0;; ++j) {
        const double lon = firstMeridian + j * a;
        if (lon > maxLon + kTolerance || isTaken(meridians, lon)) break;
        if (lon < window.lo - kTolerance) {
            // Jump straight to the window instead of walking the hidden part of the range.
            j = std::max(j, static_cast<long>(std::floor((window.lo - firstMeridian) / a)) - 1);
            continue;
        }
        if (lon > window.hi + kTolerance) break;
        meridians.push_back(lon);
    }
    std::vector<double> parallels;
    for (long k = 0;; ++k) {
        const double lat = -kParallelLat + k * a;
        if (lat > kParallelLat + kTolerance) break;
        parallels.push_back(lat);
    }

    if (style == GridStyle::Lines) {
        const long latSamples = static_cast<long>(std::floor(2 * kMeridianLat / step + kTolerance));
        for (const double lon : meridians) {
            LineBuilder line(path, projector);
            for (long k = 0; k <= latSamples; ++k) line.add(lon, -kMeridianLat + k * step);
        }
        for (const double lat : parallels) addParallel(path, projector, lat, minLon, maxLon, step, window);
        return;
    }
    for (const double lon : meridians) {
        for (const double lat : parallels) {
            double x = 0.0;
            double y = 0.0;
            if (projector.project(lon, lat, &x, &y)) addMark(path, style, x, y, markSizePx);
        }
    }
}

void drawGrid(Context& ctx, const Projector& projector, const View& view, const MapStyle& style) {
    if (style.gridMode == 0) return;
    const double s = view.height / 1080.0;
    const double w = s * style.graticuleWidth;
    const double m = 1.6 * w;
    const GridStyle marks = gridStyleOf(style.gridStyle);

    Path grid;
    if (style.gridMode == 1) {
        buildGeographicGrid(&grid, projector, style.graticuleSpacing, false, marks, m);
    } else {
        buildScreenGrid(&grid, view, style, marks, m);
    }
    if (!grid.isEmpty()) {
        if (marks == GridStyle::Dots) {
            ctx.setFillStyle(style.graticuleColour);
            ctx.fillPath(grid);
        } else {
            ctx.setStrokeWidth(w);
            ctx.setStrokeStyle(style.graticuleColour);
            ctx.strokePath(grid);
        }
    }

    if (style.gridMode == 1 && style.graticuleSpecial) {
        Path specials;
        buildGeographicGrid(&specials, projector, style.graticuleSpacing, true, GridStyle::Lines, m);
        if (!specials.isEmpty()) {
            ctx.setStrokeWidth(m);
            ctx.setStrokeStyle(style.graticuleSpecialColour);
            ctx.strokePath(specials);
        }
    }
}

}  // namespace ot

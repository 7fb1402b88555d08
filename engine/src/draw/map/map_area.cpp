#include "draw/map/map_area.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

#include "draw/map/globe_rim.hpp"
#include "ot/context.hpp"
#include "ot/image.hpp"
#include "ot/path.hpp"
#include "ot/projector.hpp"

namespace ot {

namespace {

// A tilted flat map is not straight where the perspective stops shrinking, so its pole lines
// are followed in this many pieces.
constexpr int kTiltedPieces = 512;
// A tilted view shows far more longitude towards its horizon (the projector's nearest depth).
constexpr double kTiltedWidening = 1.0 / 0.15;

void addPoleLine(Path* path, const Projector& projector, double lat, double fromLon, double toLon, int pieces,
                 bool first) {
    for (int i = 0; i <= pieces; ++i) {
        double x = 0.0;
        double y = 0.0;
        projector.project(fromLon + (toLon - fromLon) * i / pieces, lat, &x, &y);
        if (first && i == 0) {
            path->moveTo(x, y);
        } else {
            path->lineTo(x, y);
        }
    }
}

// True when the segment comes into the box [x0, x1] × [y0, y1] (Liang–Barsky).
bool entersBox(Vec2 a, Vec2 b, double x0, double y0, double x1, double y1) {
    double t0 = 0.0;
    double t1 = 1.0;
    const double d[2] = {b.x - a.x, b.y - a.y};
    const double p[4] = {-d[0], d[0], -d[1], d[1]};
    const double q[4] = {a.x - x0, x1 - a.x, a.y - y0, y1 - a.y};
    for (int i = 0; i < 4; ++i) {
        if (p[i] == 0.0) {
            if (q[i] < 0.0) return false;
            continue;
        }
        const double t = q[i] / p[i];
        if (p[i] < 0.0) {
            t0 = std::max(t0, t);
        } else {
            t1 = std::min(t1, t);
        }
        if (t0 > t1) return false;
    }
    return true;
}

}  // namespace

bool mapAreaHoldsFrame(const Projector& projector, int width, int height) {
    Path area;
    addMapArea(&area, projector);
    const std::vector<PathCommand>& commands = area.commands();
    const std::vector<Vec2>& points = area.points();
    // A pixel's coverage comes from edges inside it: with every edge a pixel away from the frame
    // and the frame's middle inside, nothing of the frame lies outside the map.
    const double x0 = -1.0, y0 = -1.0, x1 = width + 1.0, y1 = height + 1.0;
    const Vec2 mid{width / 2.0, height / 2.0};
    bool inside = false;
    std::size_t p = 0;
    Vec2 start, last;
    const auto edge = [&](Vec2 a, Vec2 b) {
        if (entersBox(a, b, x0, y0, x1, y1)) return false;
        if ((a.y > mid.y) != (b.y > mid.y) && mid.x < a.x + (mid.y - a.y) * (b.x - a.x) / (b.y - a.y)) inside = !inside;
        return true;
    };
    for (PathCommand c : commands) {
        switch (c) {
            case PathCommand::Move:
                if (p > 0 && !edge(last, start)) return false;
                start = last = points[p++];
                break;
            case PathCommand::Line:
            case PathCommand::Seam:
                if (!edge(last, points[p])) return false;
                last = points[p++];
                break;
            case PathCommand::Close:
                if (!edge(last, start)) return false;
                last = start;
                break;
            default:
                return false;  // curves: not looked into
        }
    }
    if (p > 0 && !edge(last, start)) return false;
    return inside;
}

void addMapArea(Path* path, const Projector& projector) {
    if (projector.view.projection == kProjectionGlobe) {
        GlobeRim(projector).addTo(path);
        return;
    }
    // Wide enough for the frame's diagonal in any rotation.
    double half = (std::hypot(projector.view.width, projector.view.height) / 2.0 + 2.0) / projector.pixelsPerDegree;
    if (projector.tilted) half *= kTiltedWidening;
    const double west = projector.view.lon - half;
    const double east = projector.view.lon + half;
    const int pieces = projector.tilted ? kTiltedPieces : 1;
    addPoleLine(path, projector, 90.0, west, east, pieces, true);
    addPoleLine(path, projector, -90.0, east, west, pieces, false);
    path->close();
}

void addOutsideMap(Path* path, const Projector& projector, int width, int height) {
    path->addRect(0.0, 0.0, width, height);
    addMapArea(path, projector);
}

void clearOutsideMap(Image& image, const Projector& projector) {
    if (image.isEmpty()) return;
    Path outside;
    addOutsideMap(&outside, projector, image.width(), image.height());
    Context ctx(image);
    // A transparent source with the keeping operator clears what it covers.
    ctx.setCompOp(CompOp::DstIn);
    ctx.setFillRule(FillRule::EvenOdd);
    ctx.fillPath(outside, 0x00000000u);
}

}  // namespace ot

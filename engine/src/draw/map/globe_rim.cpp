/*
 * Builds the globe's outline once per projector, then draws it or tests points against it. When
 * the projector is untilted, the outline is just the circle of globeRadius about the centre. When
 * it is tilted, the constructor places enough rim points through projector.place to keep each
 * chord within kChordError of the true curve. addTo and covers both read that polygon when it
 * exists and fall back to the circle when it does not.
 */
#include "draw/map/globe_rim.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "ot/path.hpp"
#include "ot/projector.hpp"

namespace ot {

namespace {

// Largest gap between the true rim and the polygon's chords, in pixels of the turned map.
constexpr double kChordError = 0.05;
constexpr int kMinCorners = 64;
constexpr int kMaxCorners = 16384;

// For example, radius 500 gives ceil(π × √5000) = 223 corners; radius 0 is raised to 64.
int cornersFor(double radius) {
    // A chord of a circle of radius r over the angle 2π/n stays within r π² / (2 n²) of the arc.
    const double n = std::ceil(std::numbers::pi * std::sqrt(std::max(radius, 0.0) / (2.0 * kChordError)));
    return static_cast<int>(std::clamp(n, static_cast<double>(kMinCorners), static_cast<double>(kMaxCorners)));
}

double squaredDistanceToSegment(double x, double y, const Vec2& a, const Vec2& b) {
    const double dx = b.x - a.x;
    const double dy = b.y - a.y;
    const double lengthSquared = dx * dx + dy * dy;
    // t is the position along the segment of the nearest point, clamped to the segment's ends; a
    // zero-length segment is measured from a.
    double t = lengthSquared > 0.0 ? ((x - a.x) * dx + (y - a.y) * dy) / lengthSquared : 0.0;
    t = std::clamp(t, 0.0, 1.0);
    const double ex = a.x + t * dx - x;
    const double ey = a.y + t * dy - y;
    return ex * ex + ey * ey;
}

}  // namespace

GlobeRim::GlobeRim(const Projector& projector) : projector_(projector) {
    if (!projector.tilted) return;
    const double r = projector.globeRadius;
    const int n = cornersFor(r);
    polygon_.resize(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        const double a = 2.0 * std::numbers::pi * i / n;
        projector.place(r * std::cos(a), r * std::sin(a), &polygon_[static_cast<size_t>(i)].x,
                        &polygon_[static_cast<size_t>(i)].y);
    }
}

void GlobeRim::addTo(Path* path) const {
    if (polygon_.empty()) {
        path->addCircle(projector_.centerX, projector_.centerY, projector_.globeRadius);
        return;
    }
    path->moveTo(polygon_.front().x, polygon_.front().y);
    for (size_t i = 1; i < polygon_.size(); ++i) path->lineTo(polygon_[i].x, polygon_[i].y);
    path->close();
}

bool GlobeRim::covers(double x, double y, double marginPx) const {
    if (polygon_.empty())
        return std::hypot(x - projector_.centerX, y - projector_.centerY) < projector_.globeRadius + marginPx;
    bool inside = false;
    // Starting at margin² means a margin of 0 never gives an early true, because a squared
    // distance cannot be below 0.
    double nearest = marginPx * marginPx;
    // j trails i, so the first edge tested joins the last corner to the first.
    for (size_t i = 0, j = polygon_.size() - 1; i < polygon_.size(); j = i++) {
        const Vec2& a = polygon_[i];
        const Vec2& b = polygon_[j];
        // Even-odd ray test: each edge that straddles y and crosses to the right of x flips
        // inside; straddling ensures a.y differs from b.y, so the division is defined.
        if ((a.y > y) != (b.y > y) && x < (b.x - a.x) * (y - a.y) / (b.y - a.y) + a.x) inside = !inside;
        if (squaredDistanceToSegment(x, y, a, b) < nearest) return true;
    }
    return inside;
}

}  // namespace ot

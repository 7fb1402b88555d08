/*
 * Lays a dashed or dotted pattern along a run of screen points into a path, or the plain polyline
 * when the style is Solid. emitPattern clips each segment to the visible box. The walker skips the
 * hidden lengths before and after the clipped part and walks only the clipped part, so one phase
 * carries across segments and vertices. The phase is the distance covered modulo the period;
 * values below `on` fall in a dash.
 */
#include "draw/overlays/route_pattern.hpp"

#include <algorithm>
#include <cmath>

#include "ot/geometry2d.hpp"
#include "ot/path.hpp"

namespace ot {

namespace {

constexpr double kShortestSegment = 1e-9;
constexpr double kSmallestPeriod = 0.01;
constexpr double kDotPhase = 1e-6;

// Walks the pattern along the runs; `phase` is the distance covered so far modulo the period.
class PatternWalker {
public:
    PatternWalker(Path* path, bool dotted, double on, double period, double radius)
        : path_(path), dotted_(dotted), on_(on), period_(period), radius_(radius) {}

    // Moves the phase over a length that is not drawn.
    void skip(double length) {
        // Skipped length still moves the phase on, so the pattern lines up again where the run
        // comes back on screen; a NaN phase is reset to 0.
        phase_ = std::fmod(phase_ + length, period_);
        if (!(phase_ >= 0.0 && phase_ < period_)) phase_ = 0.0;
        // The next drawn piece must start with moveTo, not join the dash before the gap.
        inDash_ = false;
    }

    // Draws the pattern on the piece a + d·(o / len) for o from `from` to `to`.
    void walk(const Vec2& a, const Vec2& d, double len, double from, double to) {
        double o = from;
        while (o < to) {
            const double v = phase_;
            // In a dash the next boundary is the dash's end, else the period's end. With on 6,
            // period 10, phase 4 and 5 left: step 2 to the dash end, then the phase becomes 6 and
            // 3 more gap lengths bring it to 9.
            const double boundary = v < on_ ? on_ : period_;
            const double rest = to - o;
            const bool reachesBoundary = boundary - v <= rest;
            const double step = reachesBoundary ? boundary - v : rest;
            const Vec2 start = at(a, d, len, o);
            if (dotted_) {
                // Dotted has `on` 0, so only a phase at the period's start places a dot.
                if (v < kDotPhase) path_->addCircle(start.x, start.y, radius_);
            } else if (v < on_) {
                const Vec2 end = at(a, d, len, reachesBoundary ? o + step : to);
                if (!inDash_) path_->moveTo(start.x, start.y);
                path_->lineTo(end.x, end.y);
            }
            // A dash reaching a vertex continues around it; one ending in between is left.
            inDash_ = v < on_;
            if (reachesBoundary) {
                // Snapping the phase to the boundary keeps rounding from drifting.
                phase_ = boundary >= period_ ? 0.0 : on_;
                o += step;
            } else {
                phase_ += step;
                if (phase_ >= period_) phase_ = 0.0;
                o = to;
            }
        }
    }

private:
    static Vec2 at(const Vec2& a, const Vec2& d, double len, double o) {
        const double t = o / len;
        return {a.x + d.x * t, a.y + d.y * t};
    }

    Path* path_;
    bool dotted_;
    double on_;
    double period_;
    double radius_;
    double phase_ = 0.0;
    bool inDash_ = false;
};

}  // namespace

void emitPattern(Path* path, const std::vector<Vec2>& points, RouteLine lineStyle, double width, double dash,
                 double gap, double dotGap, const Box& visible) {
    if (points.size() < 2) return;
    if (lineStyle == RouteLine::Solid) {
        path->moveTo(points[0].x, points[0].y);
        for (size_t i = 1; i < points.size(); ++i) path->lineTo(points[i].x, points[i].y);
        return;
    }
    const bool dotted = lineStyle == RouteLine::Dotted;
    const double on = dotted ? 0.0 : width * dash;
    const double period = dotted ? width * dotGap : on + width * gap;
    // A NaN, infinite or tiny period would loop forever or near so.
    if (!(period >= kSmallestPeriod) || !std::isfinite(period) || !(on >= 0.0)) return;

    PatternWalker walker(path, dotted, on, period, width / 2.0);
    for (size_t i = 1; i < points.size(); ++i) {
        const Vec2 a = points[i - 1];
        const Vec2 d{points[i].x - a.x, points[i].y - a.y};
        const double len = std::hypot(d.x, d.y);
        if (!(len >= kShortestSegment) || !std::isfinite(len)) continue;
        double t0 = 0.0;
        double t1 = 0.0;
        if (!clipSegment(a, d, visible, &t0, &t1)) {
            walker.skip(len);
            continue;
        }
        // clipSegment gives shares of the segment; these turn them into lengths.
        const double from = t0 * len;
        const double to = t1 * len;
        if (from > 0.0) walker.skip(from);
        walker.walk(a, d, len, from, to);
        if (to < len) walker.skip(len - to);
    }
}

}  // namespace ot

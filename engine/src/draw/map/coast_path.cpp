#include "draw/map/coast_path.hpp"

#include <cmath>

#include "ot/path.hpp"

namespace ot {

namespace {

constexpr double kPoleLat = 90.0 - 1e-9;
constexpr double kMinStepPx = 0.15;

// True when the edge a-b lies wholly beyond one side of the box (x in lon, y in lat).
bool beyond(const Box& box, const Point& a, const Point& b) {
    return (a.lon < box.x0 && b.lon < box.x0) || (a.lon > box.x1 && b.lon > box.x1) ||
           (a.lat < box.y0 && b.lat < box.y0) || (a.lat > box.y1 && b.lat > box.y1);
}

}  // namespace

uint8_t poleMark(double lat) { return std::fabs(lat) >= kPoleLat ? kOnPoleLine : 0; }

void appendCoastRing(const CoastOutput& out, const std::vector<Point>& screen, const std::vector<uint8_t>& marks) {
    const size_t n = screen.size();
    if (!out.path || n < 2 || marks.size() < n) return;
    auto next = [n](size_t i) { return i + 1 == n ? 0 : i + 1; };
    auto isCoast = [&](size_t i) {
        return (marks[i] & marks[next(i)]) == 0 && !beyond(out.reach, screen[i], screen[next(i)]);
    };
    size_t firstGap = n;
    for (size_t i = 0; i < n && firstGap == n; ++i)
        if (!isCoast(i)) firstGap = i;
    // A corner closer than kMinStepPx to the last one drawn adds nothing a stroke could show, but
    // costs the stroker as much as any other; the end of a run is always drawn.
    Point last{};
    auto lineTo = [&](const Point& p, bool runEnds) {
        if (!runEnds && std::fabs(p.lon - last.lon) < kMinStepPx && std::fabs(p.lat - last.lat) < kMinStepPx) return;
        out.path->lineTo(p.lon, p.lat);
        last = p;
    };
    if (firstGap == n) {
        out.path->moveTo(screen[0].lon, screen[0].lat);
        last = screen[0];
        for (size_t i = 1; i < n; ++i) lineTo(screen[i], false);
        out.path->close();
        return;
    }
    // Start right after a gap so that no run is split at the ring's first point.
    bool penDown = false;
    for (size_t k = 1; k <= n; ++k) {
        const size_t i = (firstGap + k) % n;
        if (!isCoast(i)) {
            penDown = false;
            continue;
        }
        if (!penDown) {
            out.path->moveTo(screen[i].lon, screen[i].lat);
            last = screen[i];
        }
        lineTo(screen[next(i)], !isCoast(next(i)));
        penDown = true;
    }
}

}  // namespace ot

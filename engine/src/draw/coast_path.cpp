#include "draw/coast_path.hpp"

#include <cmath>

#include "ot/path.hpp"

namespace ot {

namespace {

constexpr double kPoleLat = 90.0 - 1e-9;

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
    auto isCoast = [&](size_t i) {
        const size_t j = i + 1 == n ? 0 : i + 1;
        return (marks[i] & marks[j]) == 0 && !beyond(out.reach, screen[i], screen[j]);
    };
    size_t firstGap = n;
    for (size_t i = 0; i < n && firstGap == n; ++i)
        if (!isCoast(i)) firstGap = i;
    if (firstGap == n) {
        out.path->moveTo(screen[0].lon, screen[0].lat);
        for (size_t i = 1; i < n; ++i) out.path->lineTo(screen[i].lon, screen[i].lat);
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
        const Point& a = screen[i];
        const Point& b = screen[i + 1 == n ? 0 : i + 1];
        if (!penDown) out.path->moveTo(a.lon, a.lat);
        out.path->lineTo(b.lon, b.lat);
        penDown = true;
    }
}

}  // namespace ot

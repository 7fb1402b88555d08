/*
 * Computes the regional label rules: default minimum zooms looked up by place class and by road
 * bucket, a zoom fade that eases a tile-map label in after its start zoom and out around its
 * maximum, and the search for a road's longest straight stretch on screen. bestStretch projects
 * each open line's points, grows straight runs while the direction holds, clips each run's chord
 * to an inset frame with the local Liang-Barsky clipper, and keeps the longest chord, turned
 * upright by foldUpright.
 */
#include "draw/regional/regional_label_rules.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string_view>

#include "draw/regional/regional_common.hpp"
#include "ot/projector.hpp"
#include "ot/view.hpp"

namespace ot {

namespace {

struct KindZoom {
  std::string_view kind;
  double minZoom;
};

// Searched in order with an exact string match; a class not listed falls back to
// kOtherPlaceMinZoom.
constexpr KindZoom kPlaceMinZooms[] = {
    {"country", 0},  {"state", 4},  {"region", 4},   {"province", 5},       {"city", 6},
    {"county", 7},   {"town", 8},   {"village", 10}, {"suburb", 11},        {"neighbourhood", 12},
    {"hamlet", 12},  {"isolated_dwelling", 14},
};
constexpr double kOtherPlaceMinZoom = 11;

// Indexed by road bucket: bucket 0 names show only from zoom 16, bucket 6 names from 8.5.
constexpr double kRoadMinZooms[] = {16, 15, 13, 12, 11, 10, 8.5};

// Largest direction change, in radians, that still continues a straight run.
constexpr double kStraightTolerance = 0.15;

struct Segment {
  double x0, y0, x1, y1;
};

// Clips a segment to [lo, hi] on both axes (Liang-Barsky). An axis along which the segment does
// not move keeps it whole when it lies within that axis's bounds, and drops it otherwise. Unlike
// clipSegment in geometry2d.hpp, a move of less than 1e-12 pixels along an axis counts as none, so
// a road's chord that starts on a bound and runs all but along it stays whole, not cut to a point.
bool clipSegment(Segment* s, double lo, double hiX, double hiY) {
  // Each bound is written as p · t <= q for the point x0 + t · dx; an entering bound (p < 0)
  // raises t0, a leaving one (p > 0) lowers t1.
  const double dx = s->x1 - s->x0;
  const double dy = s->y1 - s->y0;
  double t0 = 0.0;
  double t1 = 1.0;
  auto edge = [&](double p, double q) {
    // p · t <= q must hold.
    if (std::fabs(p) < 1e-12) return q >= 0.0;
    const double t = q / p;
    if (p < 0) {
      if (t > t1) return false;
      // Example: x0 = 10, x1 = 110, lo = 20 gives edge(-100, -10), so t = 0.1 and the clipped
      // chord starts at x = 20.
      t0 = std::max(t0, t);
    } else {
      if (t < t0) return false;
      t1 = std::min(t1, t);
    }
    return true;
  };
  const bool inside = edge(-dx, s->x0 - lo) && edge(dx, hiX - s->x0) && edge(-dy, s->y0 - lo) &&
                      edge(dy, hiY - s->y0);
  // Either an axis rejected the segment outright or the entering and leaving parameters crossed,
  // leaving nothing inside.
  if (!inside || t0 > t1) return false;
  *s = {s->x0 + t0 * dx, s->y0 + t0 * dy, s->x0 + t1 * dx, s->y0 + t1 * dy};
  return true;
}

// Turns a direction by half a turn when it points leftward, e.g. 2.5 rad becomes 2.5 - pi, about
// -0.64.
double foldUpright(double angle) {
  if (angle > std::numbers::pi / 2) return angle - std::numbers::pi;
  if (angle < -std::numbers::pi / 2) return angle + std::numbers::pi;
  return angle;
}

// remainder brings the difference into -pi..pi, so 3.1 and -3.1 differ by about 0.083, not 6.2.
double turn(double a, double b) { return std::fabs(std::remainder(a - b, 2 * std::numbers::pi)); }

}  // namespace

double tileLabelFade(const CountryRecord& record, double zoom, double defaultMinZoom) {
  // A non-finite minZoom uses the default; a finite one is clamped to 0..24 and never starts
  // before the default.
  const double start = std::isfinite(record.minZoom)
                           ? std::max(defaultMinZoom, std::clamp(double{record.minZoom}, 0.0, 24.0))
                           : defaultMinZoom;
  // Example: start 10 makes the fade 0 at zoom 9.65, 0.5 at 9.95 and 1 at 10.25.
  const double fadeIn = smoothstep((zoom - (start - 0.35)) / 0.6);
  const double end = record.maxZoom;
  // The fade-out runs from end - 0.25 to end + 0.35 and applies only to a finite end of at most 26
  // that lies after the start.
  if (std::isfinite(end) && end <= 26 && end > start) return fadeIn * (1.0 - smoothstep((zoom - (end - 0.25)) / 0.6));
  return fadeIn;
}

double placeMinZoom(const std::string& kind) {
  for (const KindZoom& row : kPlaceMinZooms)
    if (row.kind == kind) return row.minZoom;
  return kOtherPlaceMinZoom;
}

double roadMinZoom(int bucket) {
  constexpr int kLast = static_cast<int>(std::size(kRoadMinZooms)) - 1;
  // Out-of-range buckets take the nearest end of the table.
  return kRoadMinZooms[std::clamp(bucket, 0, kLast)];
}

Stretch bestStretch(const Dataset& roads, const CountryRecord& record, const Projector& projector, const View& view,
                    double sizeFactor, double minLength, std::vector<Point>* scratch) {
  // One shift for the whole record, so every point is projected on the same world copy.
  const double shift = baseShift(record, view);
  // Points closer than 0.1 × s to the previous one are skipped so that tiny steps do not set a
  // direction.
  const double minSegment = 0.1 * sizeFactor;
  const double lo = 20 * sizeFactor;
  const double hiX = view.width - lo;
  const double hiY = view.height - lo;
  Stretch best;
  // Summed in 64 bits so firstRing + ringCount cannot wrap; rings past the dataset's end are
  // ignored.
  const uint64_t ringEnd = uint64_t{record.firstRing} + record.ringCount;
  for (uint64_t r = record.firstRing; r < ringEnd && r < roads.rings.size(); ++r) {
    const RingRecord& ring = roads.rings[r];
    if ((ring.flags & kRingOpen) == 0) continue;
    roads.decodeRing(ring, scratch);
    bool havePrevious = false;
    double prevX = 0.0, prevY = 0.0, prevDir = 0.0;
    double startX = 0.0, startY = 0.0, runDir = 0.0;
    int segments = 0;
    for (const Point& p : *scratch) {
      double x = 0.0;
      double y = 0.0;
      // A point that does not project breaks the line; the next projected point starts a new run.
      if (!projector.project(p.lon + shift, p.lat, &x, &y)) {
        havePrevious = false;
        continue;
      }
      if (!havePrevious) {
        startX = prevX = x;
        startY = prevY = y;
        segments = 0;
        havePrevious = true;
        continue;
      }
      // The skipped point does not become the previous one, so the next distance is still measured
      // from the same point.
      if (std::hypot(x - prevX, y - prevY) < minSegment) continue;
      const double dir = std::atan2(y - prevY, x - prevX);
      if (segments == 0) {
        runDir = dir;
      } else if (turn(dir, prevDir) > kStraightTolerance || turn(dir, runDir) > kStraightTolerance) {
        startX = prevX;
        startY = prevY;
        runDir = dir;
        segments = 0;
      }
      ++segments;
      // The chord runs from the run's start to the current point, so each accepted point is tried
      // as the end of a longer straight piece.
      Segment chord{startX, startY, x, y};
      if (clipSegment(&chord, lo, hiX, hiY)) {
        const double length = std::hypot(chord.x1 - chord.x0, chord.y1 - chord.y0);
        // Strictly longer only: among equal lengths the first one found is kept.
        if (length >= minLength && length > best.length)
          best = {(chord.x0 + chord.x1) / 2, (chord.y0 + chord.y1) / 2,
                  foldUpright(std::atan2(chord.y1 - chord.y0, chord.x1 - chord.x0)), length};
      }
      prevDir = dir;
      prevX = x;
      prevY = y;
    }
  }
  return best;
}

}  // namespace ot

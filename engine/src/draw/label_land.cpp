#include "draw/label_land.hpp"

#include <algorithm>
#include <cmath>

#include "draw/label_common.hpp"
#include "draw/regional_common.hpp"
#include "ot/dataset.hpp"
#include "ot/projector.hpp"
#include "ot/view.hpp"

namespace ot {

namespace {

// Rows across a label along which the land under it is measured: enough to tell whose land most
// of the box covers, few enough to ask for every label of a frame.
constexpr int kRows = 6;
// The share of the land under a name that must be its own country's, a little above half so that
// a name does not sit as much on a neighbour as on its own country.
constexpr double kOwnShare = 0.55;
// Points per side of the grid over a record's box that bounds it on the globe, and the share of
// its size by which that hull is grown on every side.
constexpr int kGlobeBoundsGrid = 5;
constexpr double kGlobeBoundsSlack = 0.1;

Box emptyBox() { return {HUGE_VAL, HUGE_VAL, -HUGE_VAL, -HUGE_VAL}; }

void grow(Box* b, double x, double y) {
  if (!std::isfinite(x) || !std::isfinite(y)) return;
  b->x0 = std::min(b->x0, x);
  b->y0 = std::min(b->y0, y);
  b->x1 = std::max(b->x1, x);
  b->y1 = std::max(b->y1, y);
}

}  // namespace

LandUnderLabels::LandUnderLabels(const Dataset& data, const Projector& projector, const View& view)
    : data_(data), projector_(projector), view_(view) {}

void LandUnderLabels::findCopies() {
  copiesFound_ = true;
  // A flat map keeps straight lines straight, so the corners of a record's box bound it; the
  // globe bends them, so there a grid over the box, its hull grown a little, stands in.
  const bool globe = view_.projection == kProjectionGlobe;
  const int grid = globe ? kGlobeBoundsGrid : 2;
  const double slack = globe ? kGlobeBoundsSlack : 0.0;
  for (uint32_t index = 0; index < data_.records.size(); ++index) {
    const CountryRecord& record = data_.records[index];
    if (record.ringCount == 0) continue;
    const WorldCopies copies = worldCopies(record, view_, true);
    for (int c = 0; c < copies.count; ++c) {
      Copy copy;
      copy.record = index;
      copy.shift = copies.shifts[c];
      copy.bounds = emptyBox();
      for (int i = 0; i < grid; ++i) {
        for (int j = 0; j < grid; ++j) {
          const double lon = record.minLon + (double{record.maxLon} - record.minLon) * i / (grid - 1);
          const double lat = record.minLat + (double{record.maxLat} - record.minLat) * j / (grid - 1);
          double x = 0.0;
          double y = 0.0;
          projector_.projectClamped(lon + copy.shift, lat, &x, &y);
          grow(&copy.bounds, x, y);
        }
      }
      if (!(copy.bounds.x0 <= copy.bounds.x1)) continue;
      const double slackX = slack * copy.bounds.width() + 1.0;
      const double slackY = slack * copy.bounds.height() + 1.0;
      copy.bounds = {copy.bounds.x0 - slackX, copy.bounds.y0 - slackY, copy.bounds.x1 + slackX,
                     copy.bounds.y1 + slackY};
      if (!touchesOrOverlaps(copy.bounds, {0.0, 0.0, double(view_.width), double(view_.height)})) continue;
      copies_.push_back(std::move(copy));
    }
  }
}

void LandUnderLabels::project(Copy& copy) {
  copy.projected = true;
  const CountryRecord& record = data_.records[copy.record];
  std::vector<Point> points;
  const uint64_t end = uint64_t{record.firstRing} + record.ringCount;
  for (uint64_t r = record.firstRing; r < end && r < data_.rings.size(); ++r) {
    const RingRecord& ring = data_.rings[r];
    if ((ring.flags & kRingOpen) != 0) continue;
    data_.decodeRing(ring, &points);
    if (points.size() < 3) continue;
    Ring out;
    out.hole = (ring.flags & kRingHole) != 0;
    out.bounds = emptyBox();
    out.points.reserve(points.size());
    bool seen = false;
    for (const Point& p : points) {
      double x = 0.0;
      double y = 0.0;
      // As the land is filled: a point on the globe's far side lies on the rim.
      seen |= projector_.projectClamped(p.lon + copy.shift, p.lat, &x, &y);
      if (!std::isfinite(x) || !std::isfinite(y)) continue;
      out.points.push_back({x, y});
      grow(&out.bounds, x, y);
    }
    // A ring wholly behind the globe would run round the rim and seem to hold the whole disc.
    if (seen && out.points.size() >= 3) copy.rings.push_back(std::move(out));
  }
}

double LandUnderLabels::lengthAlongRows(Copy& copy, const Box& box) {
  if (!copy.projected) project(copy);
  double length = 0.0;
  for (int r = 0; r < kRows; ++r) {
    const double y = box.y0 + box.height() * (r + 0.5) / kRows;
    // Where the record's rings cross the row; between every two crossings lies its land (rings
    // of one record do not overlap, and a hole inside an outer ring ends the land it cuts).
    crossings_.clear();
    for (const Ring& ring : copy.rings) {
      if (ring.bounds.y0 > y || ring.bounds.y1 < y || ring.bounds.x1 < box.x0) continue;
      const size_t n = ring.points.size();
      for (size_t i = 0, j = n - 1; i < n; j = i++) {
        const Vec2& a = ring.points[i];
        const Vec2& b = ring.points[j];
        if ((a.y > y) != (b.y > y)) crossings_.push_back(a.x + (y - a.y) * (b.x - a.x) / (b.y - a.y));
      }
    }
    std::sort(crossings_.begin(), crossings_.end());
    for (size_t i = 0; i + 1 < crossings_.size(); i += 2)
      length += std::max(0.0, std::min(crossings_[i + 1], box.x1) - std::max(crossings_[i], box.x0));
  }
  return length;
}

bool LandUnderLabels::ownsMostOf(const Box& box, uint32_t self) {
  if (!copiesFound_) findCopies();
  double own = 0.0;
  double land = 0.0;
  for (Copy& copy : copies_) {
    if (!touchesOrOverlaps(copy.bounds, box)) continue;
    const double length = lengthAlongRows(copy, box);
    land += length;
    if (copy.record == self) own += length;
  }
  return own >= kOwnShare * land;
}

}  // namespace ot

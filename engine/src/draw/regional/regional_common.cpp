/*
 * Shared helpers for regional drawing: size factors from the view, a pixels-per-metre ground
 * scale, longitude shifts that bring a record's box near the view, visibility and projected-area
 * tests, ring-to-path conversion and road paint lookup. worldCopies builds on baseShift, and both
 * isVisible and append try each copy it returns through visibleShift. projectedLandArea uses the
 * single base shift. roadPaint takes the two scales that groundScale returns, one for widths and
 * one for fades.
 */
#include "draw/regional/regional_common.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string_view>

#include "ot/path.hpp"
#include "ot/projector.hpp"
#include "ot/rgba.hpp"
#include "ot/view.hpp"

namespace ot {

namespace {

constexpr double kMetresPerDegreeAtEquator = 111320.0;
// Floor for the cosine of latitude in groundScale, so pixels per metre stay finite near the poles.
constexpr double kCos85 = 0.08715574274765814;
// Beyond this zoom a feature across the antimeridian is no longer worth two extra copies.
constexpr double kWrapScaleLimit = 256.0;
// Pixel margin that append passes to visibleShift, so copies just off screen still get their
// rings.
constexpr double kAppendMargin = 100.0;

// One row of the road paint table: real width in metres, pixel range at 1080 lines, zoom fade range.
struct RoadClass {
  // Ranks the classes, from 6 for motorways down to 0 for paths and steps.
  int32_t bucket;
  double metres;
  double minPx;
  double maxPx;
  // The fade runs from fadeIn to fadeFull of the fade scale: for a motorway, 0.0175 gives t = 0.5
  // and smoothstep 0.5.
  double fadeIn;
  double fadeFull;
};

constexpr RoadClass kMotorway{6, 15, 4.5, 12, 0.01, 0.025};
constexpr RoadClass kPrimary{5, 11, 3.5, 10, 0.02, 0.045};
constexpr RoadClass kSecondary{4, 8, 2.8, 8, 0.025, 0.06};
constexpr RoadClass kTertiary{3, 6, 2.1, 6, 0.05, 0.12};
constexpr RoadClass kMinor{2, 4.6, 1.6, 5, 0.08, 0.22};
constexpr RoadClass kService{1, 3.2, 1.1, 3.5, 0.32, 0.78};
constexpr RoadClass kPathNamed{0, 1, 0.65, 1.4, 0.55, 1.35};
// Unnamed paths start and finish fading in later than named ones.
constexpr RoadClass kPathUnnamed{0, 1, 0.65, 1.4, 0.85, 1.8};
constexpr RoadClass kSteps{0, 1, 0.65, 1.4, 1.0, 1.9};

struct RoadClassName {
  std::string_view kind;
  const RoadClass* named;
  const RoadClass* unnamed;
};

// Searched in order by roadPaint. Path kinds pick their row by whether the road is named; every
// other kind uses the same class either way.
constexpr RoadClassName kRoadClasses[] = {
    {"motorway", &kMotorway, &kMotorway},     {"trunk", &kMotorway, &kMotorway},
    {"primary", &kPrimary, &kPrimary},        {"secondary", &kSecondary, &kSecondary},
    {"tertiary", &kTertiary, &kTertiary},     {"residential", &kMinor, &kMinor},
    {"unclassified", &kMinor, &kMinor},       {"living_street", &kMinor, &kMinor},
    {"road", &kMinor, &kMinor},               {"service", &kService, &kService},
    {"footway", &kPathNamed, &kPathUnnamed},  {"path", &kPathNamed, &kPathUnnamed},
    {"pedestrian", &kPathNamed, &kPathUnnamed}, {"cycleway", &kPathNamed, &kPathUnnamed},
    {"bridleway", &kPathNamed, &kPathUnnamed}, {"steps", &kSteps, &kSteps},
};

}  // namespace

// A height below 2 counts as 1, not 0, so the factor is never zero: 2160 lines give 2.0.
double regionalSizeFactor(const View& view) { return (view.height < 2 ? 1.0 : view.height) / 1080.0; }

double zoomSizeFactor(const View& view) {
  // Uses the smaller side, so a tall portrait frame scales by its width.
  const int side = std::min(view.width, view.height);
  return (side < 2 ? 1.0 : side) / 1080.0;
}

double smoothstep(double t) {
  // Clamped first, so t ≤ 0 gives 0 and t ≥ 1 gives 1. Between them it eases in and out: 0.5 gives
  // 0.5.
  t = std::clamp(t, 0.0, 1.0);
  return t * t * (3.0 - 2.0 * t);
}

GroundScale groundScale(const Projector& projector, const View& view) {
  // Latitudes past ±85 use the cosine at 85 degrees. The max below keeps that floor for any other
  // small cosine.
  const double c = view.lat < -85.0 ? kCos85 : std::cos(std::min(view.lat, 85.0) * kRadiansPerDegree);
  const double pixelsPerMetre = projector.pixelsPerDegree / (std::max(c, 0.087) * kMetresPerDegreeAtEquator);
  // The same ground scale is divided by the height factor for one field and by the smaller-side
  // factor for the other.
  return {pixelsPerMetre / regionalSizeFactor(view), pixelsPerMetre / zoomSizeFactor(view)};
}

uint32_t colourWithAlpha(const Rgba& colour, double alpha) {
  // The alpha byte goes in the top eight bits and replaces whatever alpha toBl gave.
  return (channelToByte(alpha) << 24) | (toBl(colour) & 0x00FFFFFFu);
}

double baseShift(const CountryRecord& record, const View& view) {
  // A globe needs no shift because it does not wrap. Otherwise the record's box centre is moved by
  // the shift that unwrapLon applies around the view's longitude.
  if (view.projection == kProjectionGlobe) return 0.0;
  const double centre = (double{record.minLon} + double{record.maxLon}) * 0.5;
  return Projector::unwrapLon(centre, view.lon) - centre;
}

WorldCopies worldCopies(const CountryRecord& record, const View& view, bool limitWrap) {
  if (view.projection == kProjectionGlobe) return {{0.0, 0.0, 0.0}, 1};
  const double d = baseShift(record, view);
  // At high zoom only the base copy is kept. Otherwise the copies one turn west and one turn east
  // are tried as well.
  if (limitWrap && view.scale > kWrapScaleLimit) return {{d, 0.0, 0.0}, 1};
  return {{d - 360.0, d, d + 360.0}, 3};
}

bool visibleShift(const CountryRecord& record, const Projector& projector, const View& view, double margin,
                  double shift) {
  // Nine samples: each mix of the box's edges and middle in longitude and latitude.
  const double lons[3] = {record.minLon + shift, record.maxLon + shift,
                          (double{record.minLon} + double{record.maxLon}) * 0.5 + shift};
  const double lats[3] = {record.minLat, record.maxLat, (double{record.minLat} + double{record.maxLat}) * 0.5};
  bool anyVisible = false;
  bool anyFinite = false;
  double x0 = HUGE_VAL, y0 = HUGE_VAL, x1 = -HUGE_VAL, y1 = -HUGE_VAL;
  for (double lon : lons) {
    for (double lat : lats) {
      double x = 0.0;
      double y = 0.0;
      anyVisible |= projector.projectClamped(lon, lat, &x, &y);
      if (!std::isfinite(x) || !std::isfinite(y)) continue;
      anyFinite = true;
      x0 = std::min(x0, x);
      x1 = std::max(x1, x);
      y0 = std::min(y0, y);
      y1 = std::max(y1, y);
    }
  }
  // At least one sample must project as visible, and the extent of the finite samples must meet
  // the view grown by margin on every side.
  return anyVisible && anyFinite && x1 >= -margin && x0 <= view.width + margin && y1 >= -margin &&
         y0 <= view.height + margin;
}

bool isVisible(const CountryRecord& record, const Projector& projector, const View& view, double margin,
               bool limitWrap) {
  const WorldCopies copies = worldCopies(record, view, limitWrap);
  for (int i = 0; i < copies.count; ++i)
    if (visibleShift(record, projector, view, margin, copies.shifts[i])) return true;
  return false;
}

double projectedArea(const CountryRecord& record, const Projector& projector, const View& view) {
  const double d = baseShift(record, view);
  const double corners[4][2] = {{record.minLon + d, record.minLat},
                                {record.maxLon + d, record.minLat},
                                {record.maxLon + d, record.maxLat},
                                {record.minLon + d, record.maxLat}};
  double xs[4];
  double ys[4];
  // Any returned visibility is ignored. Only the clamped positions feed the shoelace sum.
  for (int i = 0; i < 4; ++i) projector.projectClamped(corners[i][0], corners[i][1], &xs[i], &ys[i]);
  double sum = 0.0;
  // Shoelace over the four corners. The absolute value makes the winding order irrelevant.
  for (int i = 0; i < 4; ++i) sum += xs[i] * ys[(i + 1) % 4] - xs[(i + 1) % 4] * ys[i];
  return std::fabs(sum) * 0.5;
}

double projectedLandArea(const Dataset& data, const CountryRecord& record, const Projector& projector,
                         const View& view) {
  // Each ring is whole on one side of the antimeridian, so one shift serves all.
  const double d = baseShift(record, view);
  std::vector<Point> points;
  double area = 0.0;
  // Summed in 64 bits so that a large firstRing plus ringCount cannot wrap. The loop also stops at
  // the end of data.rings.
  const uint64_t ringEnd = uint64_t{record.firstRing} + record.ringCount;
  for (uint64_t r = record.firstRing; r < ringEnd && r < data.rings.size(); ++r) {
    const RingRecord& ring = data.rings[r];
    // Open rings are lines and enclose no area.
    if ((ring.flags & kRingOpen) != 0) continue;
    data.decodeRing(ring, &points);
    if (points.size() < 3) continue;
    double sum = 0.0;
    bool started = false;
    double x0 = 0.0;
    double y0 = 0.0;
    double px = 0.0;
    double py = 0.0;
    for (const Point& p : points) {
      double x = 0.0;
      double y = 0.0;
      projector.projectClamped(p.lon + d, p.lat, &x, &y);
      // Points that project to non-finite values are left out, so the ring is measured over its
      // finite points only.
      if (!std::isfinite(x) || !std::isfinite(y)) continue;
      if (!started) {
        started = true;
        x0 = x;
        y0 = y;
      } else {
        // About the first point: the sums stay small where the frame's origin lies far off.
        sum += (px - x0) * (y - y0) - (x - x0) * (py - y0);
      }
      px = x;
      py = y;
    }
    const double ringArea = std::fabs(sum) * 0.5;
    // Holes subtract. The total is floored at 0 in case holes outweigh their outer rings.
    area += (ring.flags & kRingHole) != 0 ? -ringArea : ringArea;
  }
  return std::max(area, 0.0);
}

bool append(Path& path, const Dataset& data, const CountryRecord& record, const Projector& projector,
            const View& view, std::vector<Point>& scratch, bool lines, bool limitWrap) {
  bool appended = false;
  const WorldCopies copies = worldCopies(record, view, limitWrap);
  const uint64_t ringEnd = uint64_t{record.firstRing} + record.ringCount;
  for (int c = 0; c < copies.count; ++c) {
    const double shift = copies.shifts[c];
    // A copy whose sampled box falls outside the view plus the margin adds nothing.
    if (record.ringCount == 0 || !visibleShift(record, projector, view, kAppendMargin, shift)) continue;
    for (uint64_t r = record.firstRing; r < ringEnd && r < data.rings.size(); ++r) {
      const RingRecord& ring = data.rings[r];
      // lines selects open rings only; otherwise only closed rings are added.
      if (((ring.flags & kRingOpen) != 0) != lines) continue;
      data.decodeRing(ring, &scratch);
      if (lines) {
        if (scratch.size() < 2) continue;
        bool penDown = false;
        for (const Point& p : scratch) {
          double x = 0.0;
          double y = 0.0;
          // A point that fails to project lifts the pen, so the next one that projects starts a
          // new subpath instead of bridging the gap.
          if (!projector.project(p.lon + shift, p.lat, &x, &y)) {
            penDown = false;
            continue;
          }
          if (penDown) {
            path.lineTo(x, y);
          } else {
            path.moveTo(x, y);
            penDown = true;
          }
          appended = true;
        }
      } else {
        if (scratch.size() < 3) continue;
        for (size_t i = 0; i < scratch.size(); ++i) {
          double x = 0.0;
          double y = 0.0;
          // Closed rings are always projected with clamping, so each one stays a single closed
          // subpath.
          projector.projectClamped(scratch[i].lon + shift, scratch[i].lat, &x, &y);
          if (i == 0)
            path.moveTo(x, y);
          else
            path.lineTo(x, y);
        }
        path.close();
        appended = true;
      }
    }
  }
  return appended;
}

RoadPaint roadPaint(std::string kind, bool named, GroundScale g, double sizeFactor, double widthFactor) {
  constexpr std::string_view kLink = "_link";
  // "motorway_link" is looked up as "motorway". A kind that is exactly "_link" is left as it is.
  if (kind.size() > kLink.size() && std::string_view(kind).substr(kind.size() - kLink.size()) == kLink)
    kind.resize(kind.size() - kLink.size());
  for (const RoadClassName& row : kRoadClasses) {
    if (row.kind != kind) continue;
    const RoadClass& c = named ? *row.named : *row.unnamed;
    // The real width in pixels is held between minPx and maxPx. Example: a primary at 0.5 sizes
    // scale gives 5.5 px, which is then scaled by widthFactor and sizeFactor.
    const double px = std::max(std::min(g.sizes * c.metres, c.maxPx), c.minPx);
    return {c.bucket, widthFactor * sizeFactor * px, smoothstep((g.fades - c.fadeIn) / (c.fadeFull - c.fadeIn))};
  }
  // A kind not in the table gets a value-initialised RoadPaint.
  return {};
}

}  // namespace ot

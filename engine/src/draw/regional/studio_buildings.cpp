/*
 * Draws extruded buildings on a tilted flat view. Each record gets a height parsed from its
 * economy text and is culled with a margin that grows with that height. It is then faded by zoom
 * and by its on-screen area, and dropped unless every closed ring can be raised to that height.
 * The surviving shapes are sorted far to near by the depth of their label point. All shadows are
 * drawn first, as ground rings shifted by a height-scaled offset, then each building's walls and
 * roof in sorted order, so nearer blocks paint over farther ones. One scratch point buffer and one
 * ring buffer are reused for every record.
 */
#include "draw/regional/studio_buildings.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <numbers>
#include <utility>
#include <vector>

#include "draw/regional/regional_common.hpp"
#include "ot/context.hpp"
#include "ot/dataset.hpp"
#include "ot/path.hpp"
#include "ot/projector.hpp"
#include "ot/regional_style.hpp"
#include "ot/view.hpp"

namespace ot {

namespace {

// Economy texts that carry a height start with this prefix; the length below leaves out the
// terminating null.
constexpr char kHeightPrefix[] = "ot-height-m:";
constexpr size_t kHeightPrefixLength = sizeof kHeightPrefix - 1;
// Longest run of characters after the prefix that buildingHeight still reads.
constexpr size_t kMaxHeightText = 32;
constexpr double kDefaultHeight = 6.0;
constexpr double kMinHeight = 0.5;
constexpr double kMaxHeight = 1200.0;
// Metres in one degree at the equator, used to turn heights into degrees for culling; shadow
// offsets use the rounded figure below.
constexpr double kMetresPerDegree = 111319.49079327358;
constexpr double kShadowMetresPerDegree = 111320.0;
// Latitude limit of the Mercator projection, which keeps the cosine in cullingMargin away from
// zero.
constexpr double kMercatorMaxLat = 85.0511287798;
// The perspective never brings a point nearer than this share of the focal length.
constexpr double kNearestDepth = 0.15;

// One building that passed the tests.
struct Shape {
  // Index into set.records of the building.
  uint64_t index;
  double depth;  // of the label point at ground level; greater is farther
  // Height in metres as buildingHeight returns it.
  double height;
  // Opacity factor from the zoom and area ramps; only shapes above 0.002 are kept.
  double fade;
};

// One footprint ring of the building being drawn, on screen.
struct Ring {
  // Ground-level and roof-level screen points, one pair per decoded point, so both have the same
  // count.
  std::vector<Vec2> base;
  std::vector<Vec2> top;
  // Set from kRingHole; holes still get walls and are cut from the roof figure.
  bool hole = false;
  // Groups the rings of one building piece, so holes share the orientation of their part's outer
  // ring.
  uint32_t part = 0;
};

bool isFinite(double x, double y) { return std::isfinite(x) && std::isfinite(y); }

// How far beyond the frame a record may lie and still reach into it once raised.
double cullingMargin(const CountryRecord& record, const Projector& projector, const View& view, double height,
                     double s) {
  // The reach is the distance from the projection centre to the farthest frame edge, and outside
  // is how far the centre lies beyond the frame, or zero when it lies inside.
  const double cx = projector.centerX;
  const double cy = projector.centerY;
  const double w = view.width;
  const double h = view.height;
  const double reach = std::max({std::fabs(cx), std::fabs(w - cx), std::fabs(cy), std::fabs(h - cy)});
  const double outside = std::max({0.0, -cx, cx - w, -cy, cy - h});
  double metresPerDegree = kMetresPerDegree;
  if (view.projection == kProjectionMercator) {
    // On Mercator, a metre spans more degrees away from the equator, so the record's latitude
    // farthest from it (capped) gives the most generous margin.
    const double lat = std::min(std::max(std::fabs(double{record.minLat}), std::fabs(double{record.maxLat})), kMercatorMaxLat);
    metresPerDegree *= std::cos(lat * kRadiansPerDegree);
  }
  const double heightPx = height * projector.pixelsPerDegree / metresPerDegree;
  // Dividing by kNearestDepth takes the largest enlargement the perspective allows. Example:
  // heightPx 10, reach 960 and h 1080 give 66.7 × (960/1728 + 1) ≈ 104 px, which the 160 × s floor
  // lifts to 160 when s is 1.
  const double margin = outside + (heightPx / kNearestDepth) * (reach / (1.6 * std::max(h, 1.0)) + 1.0);
  return std::max(margin, 160.0 * s);
}

// Whether every point of every closed ring can be raised by `height`.
bool canRaise(const Dataset& set, const CountryRecord& record, const Projector& projector, double shift, double height,
              std::vector<Point>& scratch) {
  // The ring range is clipped to the dataset, so a record pointing past the end only checks the
  // rings that exist.
  const uint64_t end = uint64_t{record.firstRing} + record.ringCount;
  for (uint64_t r = record.firstRing; r < end && r < set.rings.size(); ++r) {
    // Open rings are lines, never raised into walls, so they are not tested.
    if (set.rings[r].flags & kRingOpen) continue;
    set.decodeRing(set.rings[r], &scratch);
    for (const Point& p : scratch) {
      double x = 0.0;
      double y = 0.0;
      // One point that fails at roof height rejects the whole building.
      if (!projector.projectElevated(shift + p.lon, p.lat, height, &x, &y, nullptr) || !isFinite(x, y)) return false;
    }
  }
  return true;
}

// Keeps the buildings that are visible with their raised margin, large enough on screen and
// raisable, in record order.
std::vector<Shape> collectShapes(const Dataset& set, const Projector& projector, const View& view, double s,
                                 std::vector<Point>& scratch) {
  // The argument runs from 0 when fades is 0.14 to 1 when it is 0.34.
  const double zoomFade = smoothstep((groundScale(projector, view).fades - 0.14) / 0.2);
  const double s2 = s * s;
  std::vector<Shape> shapes;
  for (size_t i = 0; i < set.records.size(); ++i) {
    const CountryRecord& record = set.records[i];
    const double height = buildingHeight(set.str(record.economy));
    if (!isVisible(record, projector, view, cullingMargin(record, projector, view, height, s), true)) continue;
    // Area ramp between 1.5 s² and 9 s² square pixels; with s = 1 an area of 5.25 gives an
    // argument of 0.5.
    const double fade =
        zoomFade * smoothstep((projectedArea(record, projector, view) - 1.5 * s2) / (9.0 * s2 - 1.5 * s2));
    // Written negated so that a NaN fade is dropped as well.
    if (!(fade > 0.002)) continue;
    const double shift = baseShift(record, view);
    double x = 0.0;
    double y = 0.0;
    double depth = 0.0;
    // Depth is taken at the label point on the ground; a record whose depth is not finite is
    // skipped.
    if (!projector.projectElevated(shift + record.labelLon, record.labelLat, 0.0, &x, &y, &depth) ||
        !std::isfinite(depth))
      continue;
    // canRaise decodes every ring, so it runs after the cheaper tests.
    if (!canRaise(set, record, projector, shift, height, scratch)) continue;
    shapes.push_back({i, depth, height, fade});
  }
  return shapes;
}

// Fills the ground footprint shifted east and south by 0.42 and 0.35 of the height, converted to
// degrees, as a faint black patch with a softer stroke.
void drawShadow(Context& ctx, const Dataset& set, const Shape& shape, const Projector& projector, const View& view,
                const RegionalStyle& style, double s, std::vector<Point>& scratch) {
  const CountryRecord& record = set.records[shape.index];
  const double shift = baseShift(record, view);
  const double lonOffset =
      shape.height * 0.42 / (std::max(std::cos(record.labelLat * kRadiansPerDegree), 0.087) * kShadowMetresPerDegree);
  const double latOffset = shape.height * 0.35 / kShadowMetresPerDegree;
  Path path;
  const uint64_t end = uint64_t{record.firstRing} + record.ringCount;
  for (uint64_t r = record.firstRing; r < end && r < set.rings.size(); ++r) {
    if (set.rings[r].flags & kRingOpen) continue;
    set.decodeRing(set.rings[r], &scratch);
    if (scratch.empty()) continue;
    for (size_t i = 0; i < scratch.size(); ++i) {
      double x = 0.0;
      double y = 0.0;
      // One point that cannot be placed abandons the whole shadow, including rings already added
      // to the path.
      if (!projector.projectClamped(shift + lonOffset + scratch[i].lon, scratch[i].lat - latOffset, &x, &y) ||
          !isFinite(x, y))
        return;
      if (i == 0)
        path.moveTo(x, y);
      else
        path.lineTo(x, y);
    }
    path.close();
  }
  // Shadow opacity is 13% of the building colour's alpha times the fade; the edge stroke uses 30%
  // of that.
  const double alpha = shape.fade * 0.13 * style.buildingColour.a;
  ctx.fillPath(path, colourWithAlpha(Rgba{0, 0, 0, 1}, alpha));
  ctx.setStrokeWidth(2.5 * s);
  ctx.strokePath(path, colourWithAlpha(Rgba{0, 0, 0, 1}, alpha * 0.3));
}

// Returns twice the signed area of the closed polygon, whose sign gives the winding. Example:
// (0,0), (1,0), (1,1), (0,1) gives 2.
double shoelace(const Vec2* points, size_t count) {
  double sum = 0.0;
  for (size_t i = 0; i < count; ++i) {
    const Vec2& a = points[i];
    const Vec2& b = points[(i + 1) % count];
    sum += a.x * b.y - b.x * a.y;
  }
  return sum;
}

// Projects the building's closed rings at ground and roof level; false when a point cannot be.
bool projectRings(const Dataset& set, const CountryRecord& record, const Shape& shape, const Projector& projector,
                  double shift, std::vector<Point>& scratch, std::vector<Ring>* rings) {
  // Output is cleared first, so a false return leaves only the rings projected before the failure.
  rings->clear();
  const uint64_t end = uint64_t{record.firstRing} + record.ringCount;
  for (uint64_t r = record.firstRing; r < end && r < set.rings.size(); ++r) {
    const RingRecord& ringRecord = set.rings[r];
    if (ringRecord.flags & kRingOpen) continue;
    set.decodeRing(ringRecord, &scratch);
    // Fewer than three points make no area, so such rings get no walls or roof.
    if (scratch.size() < 3) continue;
    Ring ring;
    ring.hole = (ringRecord.flags & kRingHole) != 0;
    ring.part = ringRecord.part;
    ring.base.reserve(scratch.size());
    ring.top.reserve(scratch.size());
    for (const Point& p : scratch) {
      Vec2 base;
      Vec2 top;
      // Both the ground and the roof point must project to finite positions, or the building is
      // not drawn.
      if (!projector.project(shift + p.lon, p.lat, &base.x, &base.y) || !isFinite(base.x, base.y)) return false;
      if (!projector.projectElevated(shift + p.lon, p.lat, shape.height, &top.x, &top.y, nullptr) ||
          !isFinite(top.x, top.y))
        return false;
      ring.base.push_back(base);
      ring.top.push_back(top);
    }
    rings->push_back(std::move(ring));
  }
  return true;
}

void drawBlock(Context& ctx, const Dataset& set, const Shape& shape, const Projector& projector, const View& view,
               const RegionalStyle& style, double s, std::vector<Point>& scratch, std::vector<Ring>& rings, int* drawn) {
  const CountryRecord& record = set.records[shape.index];
  // A building that cannot be projected is skipped without drawing or counting.
  if (!projectRings(set, record, shape, projector, baseShift(record, view), scratch, &rings)) return;

  // Orientation of each part's outer ring decides which wall faces the viewer, whatever the winding.
  std::vector<std::pair<uint32_t, double>> orientations;
  Path roof;
  for (const Ring& ring : rings) {
    // Holes compute a sign too, but only outer rings store it.
    const double sign = shoelace(ring.base.data(), ring.base.size()) < 0.0 ? -1.0 : 1.0;
    if (!ring.hole) {
      // When a part has several outer rings, the last one decides its orientation.
      auto it = std::find_if(orientations.begin(), orientations.end(), [&](const auto& o) { return o.first == ring.part; });
      if (it == orientations.end())
        orientations.emplace_back(ring.part, sign);
      else
        it->second = sign;
    }
    // Each ring has at least three points, so top[0] exists; holes go into the same roof path as
    // outlines.
    roof.moveTo(ring.top[0].x, ring.top[0].y);
    for (size_t i = 1; i < ring.top.size(); ++i) roof.lineTo(ring.top[i].x, ring.top[i].y);
    roof.close();
  }

  const Rgba& colour = style.buildingColour;
  const double alpha = colour.a * shape.fade;
  // Walls whose signed screen area falls below this are too thin to be seen and are skipped.
  const double minimumArea = 0.05 * s * s;
  for (const Ring& ring : rings) {
    // A part without an outer ring keeps orientation 0, so none of its walls pass the test below.
    double orientation = 0.0;
    for (const auto& o : orientations)
      if (o.first == ring.part) orientation = o.second;
    const size_t n = ring.base.size();
    for (size_t j = 0; j < n; ++j) {
      const size_t k = (j + 1) % n;
      const Vec2 quad[4] = {ring.base[j], ring.base[k], ring.top[k], ring.top[j]};
      // The quad's signed area, times the part's orientation, is positive only for walls facing
      // the viewer; the negated test also drops NaN.
      if (!(shoelace(quad, 4) * orientation > minimumArea)) continue;
      const double direction = std::atan2(ring.base[k].y - ring.base[j].y, ring.base[k].x - ring.base[j].x);
      // Shade runs from 0.43 to 0.73 with the edge's screen direction, so walls facing different
      // ways differ in brightness.
      const double shade = 0.58 + 0.15 * std::cos(direction + 0.7);
      const Rgba wallColour{std::min(colour.r * shade, 1.0), std::min(colour.g * shade, 1.0),
                            std::min(colour.b * shade, 1.0), 1.0};
      Path wall;
      wall.moveTo(quad[0].x, quad[0].y);
      for (int q = 1; q < 4; ++q) wall.lineTo(quad[q].x, quad[q].y);
      wall.close();
      ctx.fillPath(wall, colourWithAlpha(wallColour, alpha));
    }
  }

  // The roof is the building colour lightened by 0.055 per channel, capped at 1.
  const Rgba roofColour{std::min(colour.r + 0.055, 1.0), std::min(colour.g + 0.055, 1.0),
                        std::min(colour.b + 0.055, 1.0), 1.0};
  ctx.fillPath(roof, colourWithAlpha(roofColour, alpha));
  ctx.setStrokeWidth(0.55 * s);
  // The outline uses the casing colour at 70% of its alpha times the fade.
  ctx.strokePath(roof, colourWithAlpha(style.casingColour, style.casingColour.a * shape.fade * 0.7));
  // Counts the building only when its roof path got geometry.
  if (!roof.isEmpty()) ++*drawn;
}

}  // namespace

// Example: "ot-height-m:12.5" reads as 12 and then 0.5 after the point, giving 12.5.
double buildingHeight(const char* economy) {
  if (std::strncmp(economy, kHeightPrefix, kHeightPrefixLength) != 0) return kDefaultHeight;
  double value = 0.0;
  double place = 0.1;
  bool point = false;
  bool digit = false;
  size_t length = 0;
  for (const char* c = economy + kHeightPrefixLength; *c; ++c) {
    // More than 32 characters after the prefix falls back to the default.
    if (++length > kMaxHeightText) return kDefaultHeight;
    if (*c == '.') {
      if (point) return kDefaultHeight;
      point = true;
    } else if (*c >= '0' && *c <= '9') {
      const int d = *c - '0';
      if (point) {
        value += d * place;
        place *= 0.1;
      } else {
        value = value * 10.0 + d;
      }
      digit = true;
    } else {
      return kDefaultHeight;
    }
    // Stops as soon as the value passes the maximum, so a long run of digits never grows further.
    if (value > kMaxHeight) return kDefaultHeight;
  }
  // At least one digit is required, so "ot-height-m:." gives 6, and "0.3" is below the minimum and
  // also gives 6.
  return digit && value >= kMinHeight && value <= kMaxHeight ? value : kDefaultHeight;
}

void studioBuildings(Context& ctx, const Dataset& buildings, const Projector& projector, const View& view,
                     const RegionalStyle& style, double s, int* drawn) {
  // Nothing is drawn when buildings are off or the colour's alpha is not positive, NaN included.
  if (!style.drawBuildings || !(style.buildingColour.a > 0.0)) return;
  std::vector<Point> scratch;
  std::vector<Shape> shapes = collectShapes(buildings, projector, view, s, scratch);

  // Far to near; equal depths keep record order, and a depth that is not a number goes last.
  const auto key = [](double depth) { return std::isnan(depth) ? -std::numeric_limits<double>::infinity() : depth; };
  // stable_sort keeps record order among equal depths, so overlapping buildings at one depth draw
  // the same way every frame.
  std::stable_sort(shapes.begin(), shapes.end(),
                   [&](const Shape& a, const Shape& b) { return key(a.depth) > key(b.depth); });

  // Every shadow goes down before any block, so no shadow covers a nearer building's walls.
  for (const Shape& shape : shapes) drawShadow(ctx, buildings, shape, projector, view, style, s, scratch);
  // One ring buffer serves every building, and projectRings clears it each time.
  std::vector<Ring> rings;
  for (const Shape& shape : shapes) drawBlock(ctx, buildings, shape, projector, view, style, s, scratch, rings, drawn);
}

}  // namespace ot

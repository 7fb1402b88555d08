#include "draw/world_names/label_land.hpp"

#include <algorithm>
#include <bit>
#include <cmath>
#include <numbers>

#include "core/decoded_rings.hpp"
#include "draw/world_names/kept_globe_angles.hpp"
#include "draw/text/label_common.hpp"
#include "draw/map/ring_path.hpp"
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
// Height of the strips of rows by which a ring's edges are found, in pixels.
constexpr double kStripPx = 8.0;
// Points per side of the grid over a box that bounds it on the globe, and the share of its size
// by which that hull is grown on every side.
constexpr int kGlobeBoundsGrid = 5;
constexpr double kGlobeBoundsSlack = 0.1;
// The cap of the globe a frame shows: known only for a frame whose farthest corner lies within
// this share of the globe's radius from the centre, reaching a few pixels and a hundredth of its
// angle further than the corner, and not within this many degrees of a pole.
constexpr double kCapMostOfRadius = 0.9;
constexpr double kCapMarginPx = 4.0;
constexpr double kCapSlack = 1.01;
constexpr double kCapPoleDegrees = 1.0;
static_assert(kGlobeBoundsGrid >= 2);

// Where the edge from a to b crosses row y.
double crossingX(const Vec2& a, const Vec2& b, double y) { return a.x + (y - a.y) * (b.x - a.x) / (b.y - a.y); }

// Where the edge from a to b crosses row y, if it does, added to `crossings`.
inline void addCrossing(const Vec2& a, const Vec2& b, double y, std::vector<double>* crossings) {
  if ((a.y > y) != (b.y > y)) crossings->push_back(crossingX(a, b, y));
}

// Room for the crossings of each row, kept by the thread from one label to the next so that it is
// not allocated again for every copy measured.
std::vector<double>* rowScratch() {
  thread_local std::vector<double> rows[kRows];
  return rows;
}

// The rows across a box along which its land is measured, top to bottom.
void rowsAcross(const Box& box, double* ys) {
  for (int r = 0; r < kRows; ++r) ys[r] = box.y0 + box.height() * (r + 0.5) / kRows;
}

Box emptyBox() { return {HUGE_VAL, HUGE_VAL, -HUGE_VAL, -HUGE_VAL}; }

// Grows the box by a point that is finite in both coordinates.
inline void grow(Box* b, double x, double y) {
  if (std::isfinite(x) && std::isfinite(y)) extend(b, x, y);
}

}  // namespace

LandUnderLabels::LandUnderLabels(const Dataset& data, const Projector& projector, const View& view,
                                 KeptGlobeAngles* kept)
    : data_(data),
      projector_(projector),
      view_(view),
      plain_((view.projection == kProjectionEquirectangular || view.projection == kProjectionMercator) &&
             !projector.tilted && view.rotation == 0.0),
      mercator_(view.projection == kProjectionMercator),
      keptAngles_(view.projection == kProjectionGlobe ? kept : nullptr) {
  // The latitudes beyond which a box lies surely above or below the rows, and those within
  // which it surely reaches them, with a margin far beyond rounding; only in the margins do the
  // rows themselves decide.
  const double ppd = projector.pixelsPerDegree;
  const double slack = 1e-9 * (360.0 + (std::fabs(projector.centerY) + 2.0 + std::fabs(double(view.height))) / ppd);
  const double top = latitudeOfRow(-2.0);
  const double bottom = latitudeOfRow(view.height + 2.0);
  if (plain_ && ppd > 0.0 && std::isfinite(top) && std::isfinite(bottom)) {
    latAbove_ = top + slack;
    latBelow_ = bottom - slack;
    latReachAbove_ = top - slack;
    latReachBelow_ = bottom + slack;
  }
  // On the globe, neither tilted nor in perspective, a point an angle d from the centre (d up to a
  // quarter turn) lies R sin d from it on the screen, and one behind the globe on the rim: a frame
  // well inside the disc shows nothing beyond the cap whose edge lies as far as its farthest corner.
  const double radius = projector.globeRadius;
  if (view.projection == kProjectionGlobe && !projector.tilted && radius > 0.0 && std::isfinite(radius)) {
    const double farthestX = std::max(std::fabs(projector.centerX), std::fabs(view.width - projector.centerX));
    const double farthestY = std::max(std::fabs(projector.centerY), std::fabs(view.height - projector.centerY));
    const double reach = std::hypot(farthestX, farthestY) + kCapMarginPx;
    if (reach < kCapMostOfRadius * radius) {
      constexpr double kDegrees = 180.0 / std::numbers::pi;
      const double angle = std::asin(reach / radius) * kCapSlack;
      capDegrees_ = angle * kDegrees;
      // Within the cap longitudes reach asin(sin angle / cos latitude) either side, where it holds
      // no pole.
      if (std::fabs(view.lat) + capDegrees_ < 90.0 - kCapPoleDegrees) {
        const double sine = std::min(1.0, std::sin(angle) / std::cos(view.lat / kDegrees));
        capLonDegrees_ = std::asin(sine) * kDegrees * kCapSlack;
      }
    }
  }
}

bool LandUnderLabels::beyondTheCap(const GeoBox& box) const {
  if (capDegrees_ < 0.0) return false;
  if (box.maxLat < view_.lat - capDegrees_ || box.minLat > view_.lat + capDegrees_) return true;
  const double width = box.maxLon - box.minLon;
  if (capLonDegrees_ >= 180.0 || !(width < 360.0)) return false;
  // The box's longitudes from the centre's, a turn either way as well.
  const double from = std::remainder(box.minLon - view_.lon, 360.0);
  for (const double turn : {0.0, -360.0, 360.0})
    if (from + turn <= capLonDegrees_ && from + turn + width >= -capLonDegrees_) return false;
  return true;
}

inline double LandUnderLabels::plainX(double lon) const {
  return (lon - view_.lon) * projector_.pixelsPerDegree + projector_.centerX;
}

inline double LandUnderLabels::rowOfOrdinate(double ordinate) const {
  return -(ordinate - projector_.mercatorCenterY) * projector_.pixelsPerDegree + projector_.centerY;
}

inline double LandUnderLabels::plainY(double lat) const {
  if (mercator_) return rowOfOrdinate(Projector::mercatorOrdinate(lat));
  return -(lat - view_.lat) * projector_.pixelsPerDegree + projector_.centerY;
}

template <typename GeoPoint>
inline double LandUnderLabels::rowOf(const GeoPoint* points, const double* ordinates, size_t i) const {
  if (ordinates) return rowOfOrdinate(ordinates[i]);
  return plainY(points[i].lat);
}

const double* LandUnderLabels::latAnglesOf(size_t ring, int thinned) const {
  if (view_.projection != kProjectionGlobe) return nullptr;
  return decoded_->pointAngles->of(*decoded_, ring, thinned);
}

const double* LandUnderLabels::ordinatesOf(int thinned, size_t first) const {
  if (!(mercator_ && plain_)) return nullptr;
  return decoded_->mercator->of(*decoded_, thinned) + first;
}

double LandUnderLabels::latitudeOfRow(double y) const {
  const double degrees = (y - projector_.centerY) / projector_.pixelsPerDegree;
  if (!mercator_) return view_.lat - degrees;
  constexpr double kDegToRad = std::numbers::pi / 180.0;
  return std::atan(std::sinh((projector_.mercatorCenterY - degrees) * kDegToRad)) / kDegToRad;
}

inline bool LandUnderLabels::besideTheRows(const GeoBox& box) const {
  // More than the bounds' pixel of slack above or below: on a plain map the rows follow from the
  // latitudes alone.
  if (!plain_) return false;
  if (box.minLat > latAbove_ || box.maxLat < latBelow_) return true;
  if (box.minLat < latReachAbove_ && box.maxLat > latReachBelow_) return false;
  return plainY(box.minLat) + 2.0 < 0.0 || plainY(box.maxLat) - 2.0 > view_.height;
}

inline bool LandUnderLabels::besideTheColumns(const GeoBox& box, double shift) const {
  // The columns of the corners screenBounds takes: the screen box lies left or right of the frame.
  if (!plain_) return false;
  const double xa = plainX(gridLon(box, 0, 2) + shift);
  const double xb = plainX(gridLon(box, 1, 2) + shift);
  return std::max(xa, xb) + 1.0 < 0.0 || std::min(xa, xb) - 1.0 > view_.width;
}

Box LandUnderLabels::screenBounds(const GeoBox& box, size_t index, double shift) const {
  // A flat map keeps straight lines straight, so the corners of a box bound it; the globe bends
  // them, so there a grid over the box, its hull grown a little, stands in.
  const bool globe = view_.projection == kProjectionGlobe;
  const int grid = globe ? kGlobeBoundsGrid : 2;
  const auto lonAt = [&](int i) { return gridLon(box, i, grid) + shift; };
  const auto latAt = [&](int j) { return gridLat(box, j, grid); };
  if (plain_) {
    // Columns follow longitudes and rows latitudes, each in order: two of each make the corners.
    const double xa = plainX(lonAt(0));
    const double xb = plainX(lonAt(1));
    const double* sides = boxSides_ ? boxSides_ + 2 * index : nullptr;
    const double ya = sides ? rowOfOrdinate(sides[0]) : plainY(latAt(0));
    const double yb = sides ? rowOfOrdinate(sides[1]) : plainY(latAt(1));
    if (std::isfinite(xa) && std::isfinite(xb) && std::isfinite(ya) && std::isfinite(yb))
      return {std::min(xa, xb) - 1.0, std::min(ya, yb) - 1.0, std::max(xa, xb) + 1.0, std::max(ya, yb) + 1.0};
  }
  double lons[kGlobeBoundsGrid];
  double lats[kGlobeBoundsGrid];
  for (int k = 0; k < grid; ++k) {
    lons[k] = lonAt(k);
    lats[k] = latAt(k);
  }
  const auto gridBounds = [&](const Projector& projector) {
    double xs[kGlobeBoundsGrid * kGlobeBoundsGrid];
    double ys[kGlobeBoundsGrid * kGlobeBoundsGrid];
    if (plain_) {
      for (int i = 0; i < grid; ++i)
        for (int j = 0; j < grid; ++j) {
          xs[i * grid + j] = plainX(lons[i]);
          ys[i * grid + j] = plainY(lats[j]);
        }
    } else {
      projector.projectGridClamped(lons, grid, lats, grid, boxAngles_ ? boxAngles_ + 2 * grid * index : nullptr, xs, ys);
    }
    Box b = emptyBox();
    for (int k = 0; k < grid * grid; ++k) grow(&b, xs[k], ys[k]);
    return b;
  };
  const Box bounds = keptAngles_ ? keptAngles_->boundsOf(decoded_, projector_, shift, index, gridBounds)
                                 : gridBounds(projector_);
  if (!(bounds.x0 <= bounds.x1)) return bounds;
  const double slack = globe ? kGlobeBoundsSlack : 0.0;
  const double slackX = slack * bounds.width() + 1.0;
  const double slackY = slack * bounds.height() + 1.0;
  return {bounds.x0 - slackX, bounds.y0 - slackY, bounds.x1 + slackX, bounds.y1 + slackY};
}

struct LandUnderLabels::FrameBands {
  int firstLat = 0;
  int lastLat = 0;
  LonBandSpan lons;
};

void LandUnderLabels::findCopies() {
  copiesFound_ = true;
  decoded_ = data_.decoded.get(data_);
  if (mercator_ && plain_) boxSides_ = decoded_->mercator->ofBoxSides(*decoded_);
  if (view_.projection == kProjectionGlobe) boxAngles_ = decoded_->gridAngles->of(*decoded_, kGlobeBoundsGrid);
  // A name's frame holds a few copies; the room for them is made once.
  copies_.reserve(16);
  const Box frame{0.0, 0.0, double(view_.width), double(view_.height)};
  // The decoded rings run on without a jump at the antimeridian; a flat map shows them a turn
  // to either side as well.
  const bool globe = view_.projection == kProjectionGlobe;
  const double shifts[3] = {0.0, -360.0, 360.0};
  // On a plain map a copy's columns follow from its longitudes alone, so a copy beside the frame is
  // passed over without projecting its box.
  const size_t records = std::min(data_.records.size(), decoded_->records.size());
  const auto consider = [&](uint32_t index) {
    const GeoBox& box = decoded_->records[index];
    if (box.isEmpty || besideTheRows(box) || beyondTheCap(box)) return;
    for (int c = 0; c < (globe ? 1 : 3); ++c) {
      if (besideTheColumns(box, shifts[c])) continue;
      Copy copy;
      copy.record = index;
      copy.shift = shifts[c];
      copy.bounds = screenBounds(box, decoded_->rings.size() + index, copy.shift);
      if (copy.bounds.x0 <= copy.bounds.x1 && touchesOrOverlaps(copy.bounds, frame)) copies_.push_back(std::move(copy));
    }
  };
  const size_t words = decoded_->recordWords;
  FrameBands bands;
  if (!frameBands(&bands) || words * 64 < records || decoded_->latBandRecords.size() < words * kLatBands ||
      decoded_->lonBandRecords.size() < words * kLonBands) {
    for (uint32_t index = 0; index < records; ++index) consider(index);
    return;
  }
  // Only the records that reach the frame's bands, in the order of their indices: every other
  // record lies beside the frame whatever its shift, or beyond the globe's cap.
  const size_t first = static_cast<size_t>(bands.firstLat);
  const size_t last = static_cast<size_t>(bands.lastLat);
  const LonBandSpan& columns = bands.lons;
  for (size_t w = 0; w < words; ++w) {
    uint64_t lat = 0;
    for (size_t band = first; band <= last; ++band) lat |= decoded_->latBandRecords[band * words + w];
    uint64_t lon = 0;
    for (int k = 0; k < columns.count && lat != 0; ++k)
      lon |= decoded_->lonBandRecords[static_cast<size_t>((columns.first + k) % kLonBands) * words + w];
    for (uint64_t bits = lat & lon; bits != 0; bits &= bits - 1) {
      const size_t index = w * 64 + static_cast<size_t>(std::countr_zero(bits));
      if (index < records) consider(static_cast<uint32_t>(index));
    }
  }
}

bool LandUnderLabels::frameBands(FrameBands* bands) const {
  if (latBelow_ > -HUGE_VAL && latAbove_ < HUGE_VAL) {
    // The map plain: the rows' latitudes and the columns' longitudes are known.
    bands->firstLat = latBand(latBelow_);
    bands->lastLat = latBand(latAbove_);
    bands->lons = frameLonBands();
    return true;
  }
  if (capDegrees_ < 0.0 || !std::isfinite(view_.lat)) return false;
  // The cap grown by a band either side, far beyond the rounding of beyondTheCap's tests.
  bands->firstLat = latBand(view_.lat - capDegrees_ - kBandDegrees);
  bands->lastLat = latBand(view_.lat + capDegrees_ + kBandDegrees);
  if (capLonDegrees_ < 180.0)
    bands->lons = lonBandsOf(view_.lon - capLonDegrees_ - kBandDegrees, view_.lon + capLonDegrees_ + kBandDegrees);
  return true;
}

LonBandSpan LandUnderLabels::frameLonBands() const {
  // The longitudes of the frame's columns a pixel to either side, as a copy is tested against
  // them, with a margin far beyond rounding.
  const double ppd = projector_.pixelsPerDegree;
  const double west = view_.lon + (-1.0 - projector_.centerX) / ppd;
  const double east = view_.lon + (double(view_.width) + 1.0 - projector_.centerX) / ppd;
  const double slack =
      1e-9 * (360.0 + std::fabs(view_.lon) + (std::fabs(projector_.centerX) + 2.0 + std::fabs(double(view_.width))) / ppd);
  return lonBandsOf(west - slack, east + slack);
}

template <typename GeoPoint>
bool LandUnderLabels::projectRing(const GeoPoint* points, const double* ordinates, const double* latAngles, size_t count,
                                  double shift, Ring* out) const {
  if (plain_) {
    out->points.resize(count);
    // A point that does not project leaves the ring to the projector.
    Box b = emptyBox();
    bool finite = true;
    for (size_t i = 0; i < count; ++i) {
      const Vec2 p = Vec2{plainX(double(points[i].lon) + shift), rowOf(points, ordinates, i)};
      finite = finite && std::isfinite(p.x) && std::isfinite(p.y);
      out->points[i] = p;
      extend(&b, p);
    }
    if (finite) {
      out->bounds = b;
      return count > 0;
    }
  }
  out->points.clear();
  out->points.reserve(count);
  out->bounds = emptyBox();
  if (keptAngles_) {
    // Adding a number keeps the order of numbers: the kept bounds moved are those of the points.
    const KeptGlobeAngles::Offsets& kept = keptAngles_->offsetsOf(decoded_, projector_, shift, points, latAngles, count);
    const Vec2 centre{projector_.centerX, projector_.centerY};
    if (kept.finite) {
      out->kept = &kept;
      out->centre = centre;
      out->bounds = {kept.bounds.x0 + centre.x, kept.bounds.y0 + centre.y, kept.bounds.x1 + centre.x,
                     kept.bounds.y1 + centre.y};
      return kept.seen;
    }
    for (const Vec2& offset : kept.points) {
      const double x = offset.x + centre.x;
      const double y = offset.y + centre.y;
      if (!std::isfinite(x) || !std::isfinite(y)) continue;
      out->points.push_back({x, y});
      grow(&out->bounds, x, y);
    }
    return kept.seen;
  }
  bool seen = false;
  for (size_t i = 0; i < count; ++i) {
    double x = 0.0;
    double y = 0.0;
    // As the land is filled: a point on the globe's far side lies on the rim.
    if (latAngles) {
      const double lon = double(points[i].lon) + shift;
      seen |= projector_.projectClamped(projector_.globeAngles(lon, latAngles[2 * i], latAngles[2 * i + 1]), &x, &y);
    } else {
      seen |= projector_.projectClamped(double(points[i].lon) + shift, points[i].lat, &x, &y);
    }
    if (!std::isfinite(x) || !std::isfinite(y)) continue;
    out->points.push_back({x, y});
    grow(&out->bounds, x, y);
  }
  return seen;
}

template <typename Visit>
void LandUnderLabels::forRingsOnFrame(const Copy& copy, Visit visit) const {
  const CountryRecord& record = data_.records[copy.record];
  const Box frame{0.0, 0.0, double(view_.width), double(view_.height)};
  const size_t first = record.firstRing;
  const size_t last = std::min<size_t>(decoded_->rings.size(), first + record.ringCount);
  for (size_t r = first; r < last; ++r) {
    const DecodedRing& ring = decoded_->rings[r];
    if (ring.open || ring.box.isEmpty || besideTheRows(ring.box) || beyondTheCap(ring.box) ||
        besideTheColumns(ring.box, copy.shift) ||
        !touchesOrOverlaps(screenBounds(ring.box, r, copy.shift), frame))
      continue;
    // The copy the map is drawn from.
    const int thinned = thinnedCopyFor(pixelsPerDegreeAtMost(projector_, ring.box));
    if (thinned < 0) {
      visit(&decoded_->points[ring.first], ring.count, ring.runs[kThinnedCopies], ordinatesOf(-1, ring.first),
            latAnglesOf(r, -1));
    } else {
      const PointSpan& span = ring.thinned[static_cast<size_t>(thinned)];
      visit(&decoded_->thinned[static_cast<size_t>(thinned)][span.first], span.count,
            ring.runs[static_cast<size_t>(thinned)], ordinatesOf(thinned, span.first), latAnglesOf(r, thinned));
    }
  }
}

void LandUnderLabels::project(Copy& copy) {
  copy.projected = true;
  forRingsOnFrame(copy, [&](const auto* points, size_t count, const EdgeRuns&, const double* ordinates,
                            const double* latAngles) {
    Ring out;
    const bool seen = projectRing(points, ordinates, latAngles, count, copy.shift, &out);
    // A ring wholly behind the globe would run round the rim and seem to hold the whole disc.
    if (!seen || out.size() < 3) return;
    copy.rings.push_back(std::move(out));
  });
}

template <typename GeoPoint>
bool LandUnderLabels::addPlainCrossings(const GeoPoint* points, const double* ordinates, size_t count,
                                        const EdgeRuns& runs, double shift, const Box& box, const RowBand& band) {
  if (count < 3) return true;
  bool rows[kRows];
  bool any = false;
  size_t kept[kRows];
  for (int r = 0; r < kRows; ++r) {
    // A row the ring's bounds do not reach has no crossing: only the frame's rows are read.
    rows[r] = band.ys[r] >= 0.0 && band.ys[r] <= view_.height;
    any |= rows[r];
    kept[r] = rowCrossings_[r].size();
  }
  if (!any) return true;
  // A point that does not project leaves the ring to the projector. Rows follow latitudes in
  // order, so the extreme latitudes tell whether any point's row is not a number.
  if (!runs.finite || !std::isfinite(plainY(runs.bounds.minLat)) || !std::isfinite(plainY(runs.bounds.maxLat)))
    return false;
  const double latRowsHigh = band.latTop + band.latSlack;
  const double latRowsLow = band.latBottom - band.latSlack;
  // Along a row only the land within the box is measured: of a run wholly beside it, only how
  // often it crosses the row counts (its crossings lie all before or all after the box's), and a
  // chain of edges crosses a row an odd number of times exactly when its ends lie on either side.
  // Such a run stands in as one crossing at infinity where that is odd, none where it is even.
  const bool sides = band.skips && std::isfinite(box.x0) && std::isfinite(box.x1);
  const RunBounds* spans = decoded_->edgeRuns.data() + runs.first;
  for (size_t start = 0; start < count; start += kEdgeRun) {
    const RunBounds& span = spans[start / kEdgeRun];
    // The rows' latitudes tell nearly every run apart without a row worked out (on Mercator a
    // logarithm): only one whose extreme latitudes lie within rounding of the rows' needs them.
    if (band.skips &&
        (span.minLat > latRowsHigh || span.maxLat < latRowsLow ||
         (!(span.minLat < band.latTop - band.latSlack && span.maxLat > band.latBottom + band.latSlack) &&
          (plainY(span.minLat) <= band.low || plainY(span.maxLat) > band.high))))
      continue;
    // Edge i runs from point i - 1 (the last for i = 0) to point i.
    const size_t before = start == 0 ? count - 1 : start - 1;
    double previousLat = points[before].lat;
    const size_t end = std::min(count, start + kEdgeRun);
    if (sides) {
      const double previousY = rowOf(points, ordinates, before);
      const double runX0 = plainX(span.minLon + shift);
      const double runX1 = plainX(span.maxLon + shift);
      // Far beyond the rounding of a crossing between two of the run's points.
      const double margin = 1e-9 * (1.0 + std::fabs(runX0) + std::fabs(runX1));
      const bool left = runX1 < box.x0 - margin;
      if (left || runX0 > box.x1 + margin) {
        const double lastY = rowOf(points, ordinates, end - 1);
        for (int r = 0; r < kRows; ++r)
          if (rows[r] && (previousY > band.ys[r]) != (lastY > band.ys[r]))
            rowCrossings_[r].push_back(left ? -HUGE_VAL : HUGE_VAL);
        continue;
      }
    }
    for (size_t i = start; i < end; ++i) {
      const double lat = points[i].lat;
      // Likewise an edge: only one that may reach the rows has its ends' rows worked out.
      if (std::max(lat, previousLat) >= latRowsLow && std::min(lat, previousLat) <= latRowsHigh) {
        const double y = rowOf(points, ordinates, i);
        const double previousY = rowOf(points, ordinates, i == 0 ? count - 1 : i - 1);
        const double edgeLow = std::min(y, previousY);
        const double edgeHigh = std::max(y, previousY);
        if (edgeHigh > band.low && edgeLow <= band.high) {
          const Vec2 a{plainX(points[i].lon + shift), y};
          const Vec2 b{plainX(points[i == 0 ? count - 1 : i - 1].lon + shift), previousY};
          for (int r = 0; r < kRows; ++r)
            if (rows[r] && (a.y > band.ys[r]) != (b.y > band.ys[r]))
              rowCrossings_[r].push_back(crossingX(a, b, band.ys[r]));
        }
      }
      previousLat = lat;
    }
  }
  // The projection keeps the order of longitudes, so the ring's columns on the frame are those of
  // its extreme longitudes.
  const double x0 = plainX(runs.bounds.minLon + shift);
  const double x1 = plainX(runs.bounds.maxLon + shift);
  if (!std::isfinite(x0) || !std::isfinite(x1)) return false;
  // A ring wholly beside the box is left out.
  if (x1 < box.x0 || x0 > box.x1)
    for (int r = 0; r < kRows; ++r) rowCrossings_[r].resize(kept[r]);
  return true;
}

bool LandUnderLabels::crossingsOnPlainMap(const Copy& copy, const Box& box, RowBand& band) {
  // Rows grow downwards as latitudes fall: a run of edges whose latitudes all lie above or below
  // the rows has no edge across them. The rows' latitudes are worked out once for every box, the
  // first time a copy under it is read from its degrees.
  if (!band.latitudesKnown) {
    band.latitudesKnown = true;
    band.skips = projector_.pixelsPerDegree > 0.0;
    band.latSlack = 1e-9 * (360.0 + std::fabs(band.low) + std::fabs(band.high));
    band.latTop = band.skips ? latitudeOfRow(band.low) : HUGE_VAL;
    band.latBottom = band.skips ? latitudeOfRow(band.high) : -HUGE_VAL;
  }
  bool finite = true;
  forRingsOnFrame(copy, [&](const auto* points, size_t count, const EdgeRuns& runs, const double* ordinates,
                            const double*) {
    finite = finite && addPlainCrossings(points, ordinates, count, runs, copy.shift, box, band);
  });
  if (!finite)
    for (int r = 0; r < kRows; ++r) rowCrossings_[r].clear();
  return finite;
}

void LandUnderLabels::sortIntoStrips(Ring* ring) const {
  // Labels lie on the frame, so only the edges across its rows are kept.
  const double height = std::max(view_.height, 0);
  const size_t strips = static_cast<size_t>(height / kStripPx) + 1;
  const size_t n = ring->size();
  auto span = [&](size_t i, size_t* first, size_t* last) {
    const Vec2 a = ring->at(i);
    const Vec2 b = ring->at(i == 0 ? n - 1 : i - 1);
    const double lo = std::max(std::min(a.y, b.y), 0.0);
    const double hi = std::min(std::max(a.y, b.y), height);
    if (lo > hi) return false;
    *first = static_cast<size_t>(lo / kStripPx);
    *last = static_cast<size_t>(hi / kStripPx);
    return true;
  };
  ring->stripStart.assign(strips + 1, 0);
  size_t first = 0;
  size_t last = 0;
  for (size_t i = 0; i < n; ++i)
    if (span(i, &first, &last))
      for (size_t k = first; k <= last; ++k) ++ring->stripStart[k + 1];
  for (size_t k = 0; k < strips; ++k) ring->stripStart[k + 1] += ring->stripStart[k];
  ring->stripEdges.resize(ring->stripStart[strips]);
  std::vector<uint32_t> fill(ring->stripStart.begin(), ring->stripStart.end() - 1);
  for (size_t i = 0; i < n; ++i)
    if (span(i, &first, &last))
      for (size_t k = first; k <= last; ++k) ring->stripEdges[fill[k]++] = static_cast<uint32_t>(i);
}

void LandUnderLabels::addCrossings(const Ring& ring, uint32_t edge, double y, std::vector<double>* crossings) {
  const size_t n = ring.size();
  addCrossing(ring.at(edge), ring.at(edge == 0 ? n - 1 : edge - 1), y, crossings);
}

double LandUnderLabels::lengthAlongRows(Copy& copy, const Box& box, RowBand& band) {
  rowCrossings_ = rowScratch();
  for (int r = 0; r < kRows; ++r) rowCrossings_[r].clear();
  const double* ys = band.ys;
  // Most copies are asked once (a name tried on its own land): one pass over the edges answers
  // that, on a plain map without projecting every point; sorting them into strips pays from the
  // second question on.
  const bool once = copy.asked++ == 0;
  if (!(once && !copy.projected && plain_ && crossingsOnPlainMap(copy, box, band))) {
    if (!copy.projected) project(copy);
    if (!once)
      for (Ring& ring : copy.rings)
        if (ring.stripStart.empty()) sortIntoStrips(&ring);
    addProjectedCrossings(copy, box, ys, once);
  }
  double length = 0.0;
  for (int r = 0; r < kRows; ++r) {
    std::vector<double>& crossings = rowCrossings_[r];
    std::sort(crossings.begin(), crossings.end());
    for (size_t i = 0; i + 1 < crossings.size(); i += 2)
      length += std::max(0.0, std::min(crossings[i + 1], box.x1) - std::max(crossings[i], box.x0));
  }
  return length;
}

void LandUnderLabels::addProjectedCrossings(const Copy& copy, const Box& box, const double* ys, bool once) {
  if (once) {
    const double rowsLow = std::min(ys[0], ys[kRows - 1]);
    const double rowsHigh = std::max(ys[0], ys[kRows - 1]);
    // Where the record's rings cross the rows; between every two crossings lies its land (rings
    // of one record do not overlap, and a hole inside an outer ring ends the land it cuts).
    for (const Ring& ring : copy.rings) {
      if (ring.bounds.x1 < box.x0 || ring.bounds.x0 > box.x1) continue;
      bool any = false;
      bool rows[kRows];
      for (int r = 0; r < kRows; ++r) {
        rows[r] = ys[r] >= 0.0 && ys[r] <= view_.height && !(ring.bounds.y0 > ys[r] || ring.bounds.y1 < ys[r]);
        any |= rows[r];
      }
      if (!any) continue;
      const size_t n = ring.size();
      // A block of edges whose kept points all lie above or below the rows is passed over whole:
      // each of its edges would be. One wholly left or right of the box only tells, along each
      // row, whether it crosses the row an odd number of times (its ends on either side): as on
      // a plain map, one crossing at infinity stands in for it then, none otherwise.
      const auto passedOver = [&](const Box& span, size_t first, size_t end) {
        if (span.y1 + ring.centre.y <= rowsLow || span.y0 + ring.centre.y > rowsHigh) return true;
        const double x0 = span.x0 + ring.centre.x;
        const double x1 = span.x1 + ring.centre.x;
        // Far beyond the rounding of a crossing between two of the block's points.
        const double margin = 1e-9 * (1.0 + std::fabs(x0) + std::fabs(x1));
        const bool left = x1 < box.x0 - margin;
        if (!left && !(x0 > box.x1 + margin)) return false;
        const double startY = ring.at(first == 0 ? n - 1 : first - 1).y;
        const double endY = ring.at(end - 1).y;
        for (int r = 0; r < kRows; ++r)
          if (rows[r] && (startY > ys[r]) != (endY > ys[r])) rowCrossings_[r].push_back(left ? -HUGE_VAL : HUGE_VAL);
        return true;
      };
      constexpr size_t kBlock = KeptGlobeAngles::Offsets::kEdgeBlock;
      constexpr size_t kWide = kBlock * KeptGlobeAngles::Offsets::kWideBlocks;
      for (size_t first = 0; first < n; first += kBlock) {
        if (ring.kept && first % kWide == 0 &&
            passedOver(ring.kept->wideSpans[first / kWide], first, std::min(n, first + kWide))) {
          first += kWide - kBlock;
          continue;
        }
        if (ring.kept && passedOver(ring.kept->spans[first / kBlock], first, std::min(n, first + kBlock))) continue;
        const size_t end = std::min(n, first + kBlock);
        for (size_t i = first; i < end; ++i) {
          const Vec2 a = ring.at(i);
          const Vec2 b = ring.at(i == 0 ? n - 1 : i - 1);
          // A row is crossed where it lies within the edge's span.
          if (std::max(a.y, b.y) <= rowsLow || std::min(a.y, b.y) > rowsHigh) continue;
          for (int r = 0; r < kRows; ++r)
            if (rows[r]) addCrossing(a, b, ys[r], &rowCrossings_[r]);
        }
      }
    }
  } else {
    for (int r = 0; r < kRows; ++r) {
      const double y = ys[r];
      if (!(y >= 0.0 && y <= view_.height)) continue;
      const size_t strip = static_cast<size_t>(y / kStripPx);
      for (const Ring& ring : copy.rings) {
        if (ring.bounds.y0 > y || ring.bounds.y1 < y || ring.bounds.x1 < box.x0 || ring.bounds.x0 > box.x1) continue;
        for (uint32_t e = ring.stripStart[strip]; e < ring.stripStart[strip + 1]; ++e)
          addCrossings(ring, ring.stripEdges[e], y, &rowCrossings_[r]);
      }
    }
  }
}

LandUnderLabels::Shares LandUnderLabels::sharesOf(const Box& box, uint32_t self) {
  if (!copiesFound_) findCopies();
  Shares shares;
  double ys[kRows];
  rowsAcross(box, ys);
  RowBand band;
  band.ys = ys;
  band.low = std::min(ys[0], ys[kRows - 1]);
  band.high = std::max(ys[0], ys[kRows - 1]);
  for (Copy& copy : copies_) {
    if (!touchesOrOverlaps(copy.bounds, box)) continue;
    const double length = lengthAlongRows(copy, box, band);
    shares.land += length;
    if (copy.record == self) shares.own += length;
  }
  return shares;
}

bool LandUnderLabels::ownsMostOf(const Box& box, uint32_t self) {
  if (!copiesFound_) findCopies();
  // Where no other country comes near the box, all the land under it is the country's own.
  const bool alone = std::none_of(copies_.begin(), copies_.end(), [&](const Copy& copy) {
    return copy.record != self && touchesOrOverlaps(copy.bounds, box);
  });
  if (alone) return true;
  const Shares shares = sharesOf(box, self);
  return shares.own >= kOwnShare * shares.land;
}

}  // namespace ot

// Each name's range of map scales, in order of precedence: a name starts at the least scale at
// which it stands clear of every name before it that is shown there, and keeps its range to the
// end of its level. Two boxes beside their points meet below one scale and stand apart above it,
// so a name before this one that meets it does so over one stretch of its own range, and this
// name waits until that stretch ends.

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <numbers>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "draw/name_conflicts.hpp"
#include "draw/ranged_name_index.hpp"
#include "draw/world_name_items.hpp"
#include "ot/font.hpp"
#include "ot/view.hpp"
#include "ot/world_names.hpp"

namespace ot {

namespace {

constexpr double kMaxLabelPx = 400.0;
// The least ratio of the end of a name's range to its start.
constexpr double kLeastRange = 1.25;
// The most spots of a name looked at together (a place's name: right and left of its dot).
constexpr size_t kMostSpots = 2;
// Reaches a hair longer than the boxes', as tests of reach round otherwise; and degrees in a
// turn, that hair more.
constexpr double kReachSlack = 1.0 + 1e-6;
constexpr double kTurnAndSlack = 360.0 * kReachSlack;

// The farthest a box reaches from its point across and up or down, at growth g.
Vec2 reachOf(const Box& box, Vec2 pad, double g) {
  const Box b = grownBox(box, pad, g);
  return {std::max(std::fabs(b.x0), std::fabs(b.x1)), std::max(std::fabs(b.y0), std::fabs(b.y1))};
}

Vec2 farther(Vec2 a, Vec2 b) { return {std::max(a.x, b.x), std::max(a.y, b.y)}; }

std::vector<Vec2> pointsOf(const WorldNameItems& items) {
  std::vector<Vec2> points;
  points.reserve(items.size());
  for (size_t i = 0; i < items.size(); ++i) points.push_back({items[i].name.lon, items[i].name.lat});
  return points;
}

std::vector<double> cosinesOf(const WorldNameItems& items, int projection) {
  std::vector<double> cosines(items.size(), 1.0);
  if (projection == kProjectionGlobe)
    for (size_t i = 0; i < items.size(); ++i) cosines[i] = std::cos(items[i].name.lat * (std::numbers::pi / 180.0));
  return cosines;
}

class RangeWork {
 public:
  RangeWork(const WorldNameSettings& settings, WorldNameItems items) : s_(settings), items_(std::move(items)) {
    names_.reserve(items_.size());
    for (size_t i = items_.size(); i-- > 0;) leastLoFrom_[i] = std::min(items_[i].name.lo, leastLoFrom_[i + 1]);
  }

  // Works out the ranges, in order of precedence, of every name up to the first after which no
  // name may show at map scales up to z.
  void workOutUpTo(double z) {
    while (next_ < items_.size() && leastLoFrom_[next_] <= z) rangeOf(next_++);
  }
  // The least map scale at which a name not yet worked out may show.
  double workedOutBelow() const { return leastLoFrom_[next_]; }
  bool done() const { return next_ == items_.size(); }

  // The names worked out so far, with their ranges; once all are done, they are handed over.
  std::vector<WorldName> names() {
    if (done()) return std::move(names_);
    return names_;
  }

 private:
  // Name i's range, spot and boxes, all names before it done.
  void rangeOf(size_t i) {
    const NameItem& item = items_[i];
    WorldName& n = names_.emplace_back(item.name);
    // A place's dot is numbered among all names.
    if (i >= items_.countries->size() && n.dot >= 0) n.dot += static_cast<int>(items_.countries->size());
    // Equal texts get equal numbers, so that looking for a name by the same text compares numbers.
    if (!item.sameNameKey.empty())
      sameNames_[i] = sameNameNumbers_.emplace(item.sameNameKey, static_cast<int>(sameNameNumbers_.size())).first->second;
    if (n.dot >= 0) {
      // A place's name shows only with its dot.
      const WorldName& dot = names_[n.dot];
      n.lo = std::max(n.lo, dot.from);
      n.hi = std::min(n.hi, dot.to);
    }
    n.from = n.to = n.hi;
    if (!(n.lo < n.hi) || item.spots.empty()) return;
    planes_[i] = planePoint(s_.projection, n.lon, n.lat);
    // The spot that shows the name over the longest range; the first among equals. A flat map
    // looks for the names near every spot at once: the reach of the farthest spot holds the others.
    froms_.resize(item.spots.size());
    const size_t together = s_.projection == kProjectionGlobe ? 1 : kMostSpots;
    for (size_t k = 0; k < item.spots.size(); k += together)
      firstClearScales(static_cast<int>(i), k, std::min(k + together, item.spots.size()));
    size_t best = 0;
    double bestFrom = INFINITY;
    for (size_t k = 0; k < item.spots.size(); ++k) {
      if (froms_[k] < bestFrom) {
        bestFrom = froms_[k];
        best = k;
      }
    }
    n.origin = item.spots[best].origin;
    n.box = item.spots[best].box;
    n.inkBox = item.spots[best].inkBox;
    n.from = std::min(bestFrom, n.hi);
    n.to = n.hi;
    // A range shorter than a small zoom would show the name only for a moment.
    if (n.to < kLeastRange * n.from) n.from = n.to;
    if (n.from < n.to)
      index_.add({n.lon, n.lat, n.from, n.to, reachOf(n.box, n.pad, 1.0), static_cast<int>(i), sameNames_[i]},
                 n.grows);
  }

  double growth(const WorldName& n, double z) const { return n.grows ? nameGrowth(s_, n.size, z) : 1.0; }
  // The most any name grows at z.
  double anyGrowth(double z) const {
    if (s_.labels.constantSize) return 1.0;
    return std::max(1.0, std::sqrt(std::max(z / mapScaleOf(s_.projection, s_.aspect, 1.0), 0.01)));
  }

  // For each of the name's spots first .. last (at most kMostSpots), the least scale within its
  // levels at which, standing there, it is clear of every earlier name shown there (in froms_).
  void firstClearScales(int i, size_t first, size_t last) const {
    const NameItem& item = items_[i];
    const WorldName& n = names_[i];
    const double lo = n.lo;
    std::array<Vec2, kMostSpots> ownReach{};
    Vec2 farthestOwn;
    for (size_t k = first; k < last; ++k) {
      froms_[k] = lo;
      ownReach[k - first] = reachOf(item.spots[k].box, n.pad, 1.0);
      farthestOwn = farther(farthestOwn, ownReach[k - first]);
    }
    // Two names meet at z only while their points lie within both boxes' reach at z, across and
    // up and down; the reach shrinks against the scale as z grows.
    const auto reachAt = [&](double z, Vec2 groupReach, bool grows) {
      Vec2 farthest = farthestOwn;
      if (n.grows) {
        farthest = {};
        for (size_t k = first; k < last; ++k) farthest = farther(farthest, reachOf(item.spots[k].box, n.pad, growth(n, z)));
      }
      const double g = grows ? anyGrowth(z) : 1.0;
      const Vec2 reach{std::max(farthest.x + groupReach.x * g, kSameSpotPx), std::max(farthest.y + groupReach.y * g, kSameSpotPx)};
      const double lat = z > 0 ? reach.y / z * 360.0 : INFINITY;
      double lon = z > 0 ? reach.x / z * 360.0 : INFINITY;
      // The globe shortens a degree of longitude towards the poles.
      if (s_.projection == kProjectionGlobe)
        lon /= std::max(std::cos(std::min(89.0, std::fabs(n.lat) + lat) * std::numbers::pi / 180.0), 1e-3);
      return Vec2{lon, lat};
    };
    const int ownSameName = sameNames_[i];
    const double lon = n.lon;
    const double lat = n.lat;
    const double hi = n.hi;
    const int dot = n.dot;
    const bool ownGrows = n.grows;
    // The globe shortens a degree of longitude by the cosine of the two points' mean latitude, no
    // more than by the lesser of their own cosines.
    const double ownShortening = s_.projection == kProjectionGlobe ? cosines_[i] : 1.0;
    index_.near(lon, lat, lo, reachAt, [&, lon, lat, lo, hi, dot, ownGrows, ownShortening, ownSameName, farthestOwn](
                                           const RangedName& o, bool otherGrows) {
      if (o.item == dot) return;
      // Only where the other name is shown and this one may be.
      const double zMin = std::max(o.from, lo);
      if (!(zMin < std::min(o.to, hi))) return;
      const bool sameName = ownSameName >= 0 && ownSameName == o.sameName;
      if (!ownGrows && !otherGrows) {
        // Most names are passed over here: beyond the farthest spot's reach, beyond every spot's.
        // Multiplied out, and a hair further than the spot tests reach, as they round otherwise.
        const double least = sameName ? kSameSpotPx : 0.0;
        const double across = std::max(least, farthestOwn.x + o.reach.x) * kTurnAndSlack;
        const double upDown = std::max(least, farthestOwn.y + o.reach.y) * kTurnAndSlack;
        const double lonDegrees = std::fabs(o.lon - lon);
        const bool latBeyond = std::fabs(o.lat - lat) * zMin > upDown;
        const double shortening = std::min(ownShortening, cosines_[o.item]);
        const bool lonBeyond = std::min(lonDegrees, 360.0 - lonDegrees) * shortening * zMin > across;
        if (latBeyond || lonBeyond) return;
      }
      waitForSpots(i, first, last, ownReach, o, otherGrows, zMin, sameName);
    });
  }

  // Where name i's spots first .. last (whose reach at growth 1 is ownReach) meet the ranged name
  // o from zMin on, each spot waits (in froms_) until they part.
  void waitForSpots(int i, size_t first, size_t last, const std::array<Vec2, kMostSpots>& ownReach,
                    const RangedName& o, bool otherGrows, double zMin, bool sameName) const {
    const NameItem& item = items_[i];
    const WorldName& n = names_[i];
    const double lo = n.lo;
    const WorldName& other = names_[o.item];
    const Vec2 otherReach = otherGrows ? reachOf(other.box, other.pad, growth(other, zMin)) : o.reach;
    const double latApart = std::fabs(o.lat - n.lat) / 360.0 * zMin;
    double lonApart = -1.0;
    bool offsetFound = false;
    Vec2 d;
    for (size_t s = first; s < last; ++s) {
      const NameSpot& spot = item.spots[s];
      // Points further apart than both boxes reach at the least scale both show at never meet,
      // nor do two of one name further apart than the same spot. A hair further, as the parting
      // scale rounds up.
      const double least = sameName ? kSameSpotPx : 0.0;
      const Vec2 own = n.grows ? reachOf(spot.box, n.pad, growth(n, zMin)) : ownReach[s - first];
      if (latApart > std::max(least, own.y + otherReach.y) * kReachSlack) continue;
      if (s_.projection != kProjectionGlobe) {
        if (lonApart < 0.0) lonApart = std::fabs(wrappedDegrees(o.lon - n.lon)) / 360.0 * zMin;
        if (lonApart > std::max(least, own.x + otherReach.x) * kReachSlack) continue;
      }
      if (!offsetFound) {
        d = planeOffset(s_.projection, planes_[o.item], planes_[i]);
        offsetFound = true;
      }
      double parts = 0.0;
      if (!n.grows && !otherGrows) {
        parts = partingScale(other.box, spot.box, d);
      } else {
        parts = partingScale([&](double z) { return grownBox(other.box, other.pad, growth(other, z)); },
                             [&](double z) { return grownBox(spot.box, n.pad, growth(n, z)); }, d);
      }
      if (sameName) parts = std::max(parts, nearUntil(d, kSameSpotPx));
      const double ends = std::min(parts, o.to);
      // The stretch over which the other name is shown and meets this one reaches into this
      // one's levels: it waits until that stretch ends.
      if (std::max(o.from, lo) < ends) froms_[s] = std::max(froms_[s], ends);
    }
  }

  const WorldNameSettings s_;
  const WorldNameItems items_;
  // Each name worked out, with its range, spot and boxes.
  std::vector<WorldName> names_;
  // Per name, the number of its text in capitals; -1 without one.
  std::vector<int> sameNames_ = std::vector<int>(items_.size(), -1);
  std::unordered_map<std::string_view, int> sameNameNumbers_;
  // On the globe, per name, the cosine of its latitude (1 on a flat map).
  const std::vector<double> cosines_ = cosinesOf(items_, s_.projection);
  // On a flat map the tests of a name against another pass over every name beyond both boxes'
  // reach; on the globe they leave the longitude to the index.
  RangedNameIndex index_{pointsOf(items_), false};
  mutable std::vector<double> froms_;  // per spot of the name at work
  // Per name, the least scale from which on it or a name after it may show (the last: none).
  std::vector<double> leastLoFrom_ = std::vector<double>(items_.size() + 1, INFINITY);
  size_t next_ = 0;  // the first name not yet worked out
  // Per name given a range, its point on the projection's plane (Mercator's ordinate is a logarithm).
  std::vector<PlanePoint> planes_ = std::vector<PlanePoint>(items_.size());
};

}  // namespace

bool giveSamePlaceItems(const WorldNameSettings& a, const WorldNameSettings& b) {
  const PlaceStyle& pa = a.places;
  const PlaceStyle& pb = b.places;
  return a.projection == b.projection && a.aspect == b.aspect && a.placesOn == b.placesOn &&
         pa.placesShow == pb.placesShow && pa.placesOnly == pb.placesOnly && pa.placesMinPop == pb.placesMinPop &&
         pa.placesDotSize == pb.placesDotSize && pa.placesTextSize == pb.placesTextSize &&
         pa.placesNames == pb.placesNames && pa.placesOutline == pb.placesOutline && a.placeLevels == b.placeLevels;
}

bool giveSameCountryItems(const WorldNameSettings& a, const WorldNameSettings& b) {
  const LabelStyle& la = a.labels;
  const LabelStyle& lb = b.labels;
  return a.projection == b.projection && a.aspect == b.aspect && a.labelsOn == b.labelsOn &&
         la.showLabels == lb.showLabels && la.constantSize == lb.constantSize && la.labelSize == lb.labelSize &&
         la.labelUpper == lb.labelUpper && la.labelRank == lb.labelRank && la.labelOutline == lb.labelOutline &&
         la.labelBoxes == lb.labelBoxes && a.markCountry == b.markCountry && a.countryLevels == b.countryLevels;
}

bool giveSameRanges(const WorldNameSettings& a, const WorldNameSettings& b) {
  return giveSameCountryItems(a, b) && giveSamePlaceItems(a, b);
}

double mapScaleOf(int projection, double aspect, double viewScale) {
  if (projection == kProjectionGlobe) return viewScale * 0.45 * 1080.0 * 2.0 * std::numbers::pi;
  return viewScale * aspect * 1080.0;
}

double mapScaleOf(const View& view) {
  const double aspect = view.width > 0 && view.height > 0 ? double(view.width) / view.height : 16.0 / 9.0;
  return mapScaleOf(view.projection, aspect, view.scale);
}

double nameGrowth(const WorldNameSettings& settings, double size, double z) {
  if (settings.labels.constantSize) return 1.0;
  const double scale = z / mapScaleOf(settings.projection, settings.aspect, 1.0);
  return std::min(std::sqrt(std::max(scale, 0.01)), size > 0 ? kMaxLabelPx / size : 1.0);
}

struct WorldNameRangeWork::Work {
  WorldNameSettings settings;
  std::unique_ptr<RangeWork> left;  // until every name is worked out
  std::shared_ptr<const WorldNameRanges> shown;  // as far as worked out
};

WorldNameRangeWork::WorldNameRangeWork(const WorldNameSettings& settings, const FontFace& face)
    : work_(std::make_unique<Work>(
          Work{settings, std::make_unique<RangeWork>(settings, worldNameItems(settings, face)), nullptr})) {}

WorldNameRangeWork::~WorldNameRangeWork() = default;

const WorldNameSettings& WorldNameRangeWork::settings() const { return work_->settings; }

std::shared_ptr<const WorldNameRanges> WorldNameRangeWork::upTo(double z) {
  // A frame of no known scale reads every name.
  if (std::isnan(z)) z = INFINITY;
  RangeWork* left = work_->left.get();
  if (!left || (work_->shown && z < left->workedOutBelow())) return work_->shown;
  left->workOutUpTo(z);
  auto ranges = std::make_shared<WorldNameRanges>();
  ranges->settings = work_->settings;
  ranges->names = left->names();
  work_->shown = std::move(ranges);
  // The work's tables are let go once nothing is left to work out.
  if (left->done()) work_->left.reset();
  return work_->shown;
}

std::shared_ptr<const WorldNameRanges> computeWorldNameRanges(const WorldNameSettings& settings,
                                                              const FontFace& face) {
  return WorldNameRangeWork(settings, face).upTo(INFINITY);
}

}  // namespace ot

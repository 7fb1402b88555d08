// Each name's range of map scales, in order of precedence: a name starts at the least scale at
// which it stands clear of every name before it that is shown there, and keeps its range to the
// end of its level. Two boxes beside their points meet below one scale and stand apart above it,
// so a name before this one that meets it does so over one stretch of its own range, and this
// name waits until that stretch ends.

#include <algorithm>
#include <array>
#include <cmath>
#include <deque>
#include <memory>
#include <mutex>
#include <numeric>
#include <numbers>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "draw/world_names/name_conflicts.hpp"
#include "draw/world_names/name_facts.hpp"
#include "draw/world_names/ranged_name_index.hpp"
#include "draw/world_names/world_name_items.hpp"
#include "ot/font.hpp"
#include "ot/view.hpp"
#include "ot/world_names.hpp"

namespace ot {

namespace {

constexpr double kMaxLabelPx = 400.0;
// The least ratio of the end of a name's range to its start.
constexpr double kLeastRange = 1.25;
// Reaches a hair longer than the boxes', as tests of reach round otherwise; and degrees in a
// turn, that hair more.
constexpr double kReachSlack = 1.0 + 1e-6;
constexpr double kTurnAndSlack = 360.0 * kReachSlack;
// From the scale of this view scale on, names reach a few degrees: the names whose levels allow
// them only from there on are worked out as frames ask for them.
constexpr double kLeastFewDegreesViewScale = 2.0;

// A box with `gap` more room on either side across.
Box widened(const Box& b, double gap) { return {b.x0 - gap, b.y0, b.x1 + gap, b.y1}; }

// The part of a name's box its text takes: a place's name without its dot.
const Box& textOf(WorldNameKind kind, const Box& box, const Box& inkBox) {
  return kind == WorldNameKind::PlaceName ? inkBox : box;
}

std::vector<Vec2> pointsOf(const NameFactTable& facts) {
  std::vector<Vec2> points;
  points.reserve(facts.size());
  for (size_t i = 0; i < facts.size(); ++i) points.push_back({facts[i].bounds.lon, facts[i].bounds.lat});
  return points;
}

// A name's reach (across and up and down) over all its spots at growth g.
Vec2 farthestReach(const NameItem& item, double g) {
  Vec2 reach;
  for (size_t k = 0; k < item.spots.size(); ++k) reach = farther(reach, meetingReachOf(item.name, item.spots[k].box, g));
  return reach;
}

// The names from `first` on by their points and the least scales their levels allow, to find the
// names before one that it may meet.
RangedNameIndex boundsIndex(const NameFactTable& facts, size_t first, const NameSlots& slots) {
  RangedNameIndex index(slots);
  for (size_t i = first; i < facts.size(); ++i) {
    const NameFacts& f = facts[i];
    if (f.mayShow)
      index.add({f.bounds.lon, f.bounds.lat, f.bounds.lo, f.bounds.hi, f.farthest, static_cast<int>(i), -1}, f.grows);
  }
  return index;
}

// The first name whose level allows it to show only from a scale at which names reach a few
// degrees: it and every name after it. The names before it reach far, so a name among them may
// meet most of them; they are all worked out at once.
size_t firstOfFewDegrees(const WorldNameSettings& s, const NameFactTable& facts) {
  const double least = mapScaleOf(s.projection, s.aspect, kLeastFewDegreesViewScale);
  size_t first = facts.size();
  while (first > 0 && facts[first - 1].bounds.lo >= least) --first;
  return first;
}

// Works out the ranges of the names asked for: the names that reach far all at once, in order;
// each later one with the later names before it that it may meet. A name's range depends on the
// names before it that it may meet alone, so it is what working out every name in order gives.
class RangeWork {
 public:
  // Names worked out are kept in `names`, and found by their numbers in `at`.
  RangeWork(const WorldNameSettings& settings, WorldNameItems items, std::deque<WorldName>& names,
            std::vector<const WorldName*>& at)
      : s_(settings), items_(std::move(items)), names_(names), at_(at) {}

  void workOut(const std::vector<int>& needed) {
    for (; left_ > 0 && inOrder_ < firstOfFew_; ++inOrder_) workOutOne(static_cast<int>(inOrder_));
    for (const int root : needed) {
      if (done_[static_cast<size_t>(root)]) continue;
      push(root);
      while (!stack_.empty()) {
        const size_t depth = stack_.size() - 1;
        Step& step = stack_.back();
        const std::vector<int>& before = before_[depth];
        while (step.next < before.size() && done_[static_cast<size_t>(before[step.next])]) ++step.next;
        // Names before this one come earlier in order, so none is on the stack already.
        if (step.next < before.size()) {
          push(before[step.next]);
          continue;
        }
        workOutOne(step.item);
        stack_.pop_back();
      }
    }
  }
  bool done() const { return left_ == 0; }

 private:
  struct Step {
    int item = -1;
    size_t next = 0;  // the first of the names before it not known to be worked out
  };

  void workOutOne(int i) {
    rangeOf(i);
    done_[static_cast<size_t>(i)] = 1;
    --left_;
  }

  void push(int i) {
    if (before_.size() <= stack_.size()) before_.emplace_back();
    namesBefore(i, before_[stack_.size()]);
    stack_.push_back({i, 0});
  }

  // The later names before name i that it may meet where both may show (its dot among them), by
  // their points and the least scales their levels allow; what it meets depends on their ranges.
  void namesBefore(int i, std::vector<int>& before) const {
    before.clear();
    const NameItem& item = items_[i];
    const WorldName& n = item.name;
    if (n.dot >= 0) before.push_back(dotOf(i));
    if (!(n.lo < n.hi) || item.spots.empty()) return;
    const Vec2 own = facts_[static_cast<size_t>(i)].farthest;
    const auto reachAt = [&](double z, Vec2 groupReach, bool grows) {
      const Vec2 ownAt = n.grows ? farthestReach(item, growth(n, z)) : own;
      const double g = grows ? anyGrowth(z) : 1.0;
      return degreesOf(ownAt, {groupReach.x * g, groupReach.y * g}, z, n.lat);
    };
    const double lo = n.lo;
    const double hi = n.hi;
    const double lon = n.lon;
    const double lat = n.lat;
    const bool grows = n.grows;
    const double ownShortening = shortening(i);
    bounds_.near(lon, lat, lo, i, reachAt, [&](const RangedName& o, bool otherGrows) {
      if (o.item >= i) return;
      const double z = std::max(o.from, lo);
      if (!(z < std::min(o.to, hi))) return;
      if (!grows && !otherGrows && beyond(o, lon, lat, z, own, ownShortening, true)) return;
      before.push_back(o.item);
    });
  }

  // Whether the ranged name o lies beyond reach at z of a name at (lon, lat) whose spots reach
  // `own`: apart further than both boxes reach across or up and down, or than the same spot for
  // two of one name. Multiplied out, and a hair further than the spot tests reach, as they round
  // otherwise.
  bool beyond(const RangedName& o, double lon, double lat, double z, Vec2 own, double ownShortening,
              bool sameName) const {
    const double least = sameName ? kSameSpotPx : 0.0;
    const double across = std::max(least, own.x + o.reach.x) * kTurnAndSlack;
    const double upDown = std::max(least, own.y + o.reach.y) * kTurnAndSlack;
    if (std::fabs(o.lat - lat) * z > upDown) return true;
    const double lonDegrees = std::fabs(o.lon - lon);
    return std::min(lonDegrees, 360.0 - lonDegrees) * std::min(ownShortening, shortening(o.item)) * z > across;
  }

  // Degrees of longitude and latitude within which a name reaching `own` pixels meets one reaching
  // `other` at scale z, and two of one name stand at the same spot.
  Vec2 degreesOf(Vec2 own, Vec2 other, double z, double lat) const {
    const Vec2 reach{std::max(own.x + other.x, kSameSpotPx), std::max(own.y + other.y, kSameSpotPx)};
    const double latDegrees = z > 0 ? reach.y / z * 360.0 : INFINITY;
    double lonDegrees = z > 0 ? reach.x / z * 360.0 : INFINITY;
    // The globe shortens a degree of longitude towards the poles.
    if (s_.projection == kProjectionGlobe)
      lonDegrees /= std::max(std::cos(std::min(89.0, std::fabs(lat) + latDegrees) * std::numbers::pi / 180.0), 1e-3);
    return {lonDegrees, latDegrees};
  }

  // A place's dot, numbered among all names.
  int dotOf(int i) const {
    const int dot = items_[i].name.dot;
    return static_cast<size_t>(i) >= items_.countries->size() ? dot + static_cast<int>(items_.countries->size()) : dot;
  }

  // Name i's range, spot and boxes, the names before it that it may meet done.
  void rangeOf(int i) {
    const NameItem& item = items_[i];
    WorldName& n = names_.emplace_back(item.name);
    at_[static_cast<size_t>(i)] = &n;
    n.dot = n.dot >= 0 ? dotOf(i) : -1;
    // Equal texts get equal numbers, so that looking for a name by the same text compares numbers.
    if (!item.sameNameKey.empty())
      sameNames_[i] = sameNameNumbers_.emplace(item.sameNameKey, static_cast<int>(sameNameNumbers_.size())).first->second;
    if (n.dot >= 0) {
      // A place's name shows only with its dot.
      const WorldName& dot = name(n.dot);
      n.lo = std::max(n.lo, dot.from);
      n.hi = std::min(n.hi, dot.to);
    }
    n.from = n.to = n.hi;
    if (!(n.lo < n.hi) || item.spots.empty()) return;
    planes_[i] = planePoint(s_.projection, n.lon, n.lat);
    // The spot that shows the name over the longest range; the first among equals.
    froms_.resize(item.spots.size());
    for (size_t k = 0; k < item.spots.size(); k += kMostSpots)
      firstClearScales(i, k, std::min(k + kMostSpots, item.spots.size()));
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
      shown_.add({n.lon, n.lat, n.from, n.to, spotReach(i, best), i, sameNames_[i]}, n.grows);
  }

  const WorldName& name(int i) const { return *at_[static_cast<size_t>(i)]; }
  // Spot k's reach at growth 1.
  Vec2 spotReach(int i, size_t k) const { return facts_[static_cast<size_t>(i)].spotReach[k]; }
  // How much shorter than on the equator a degree of longitude is about name i (on the globe).
  double shortening(int i) const {
    return s_.projection == kProjectionGlobe ? facts_[static_cast<size_t>(i)].cosLat : 1.0;
  }

  double growth(const WorldName& n, double z) const { return n.grows ? nameGrowth(s_, n.size, z) : 1.0; }
  // The most any name grows at z.
  double anyGrowth(double z) const {
    if (s_.labels.constantSize) return 1.0;
    return std::max(1.0, std::sqrt(std::max(z / mapScaleOf(s_.projection, s_.aspect, 1.0), 0.01)));
  }

  // For each of the name's spots first .. last (at most kMostSpots), the least scale within its
  // levels at which, standing there, it is clear of every name before it shown there (in froms_).
  void firstClearScales(int i, size_t first, size_t last) const {
    const NameItem& item = items_[i];
    const WorldName& n = name(i);
    const double lo = n.lo;
    std::array<Vec2, kMostSpots> ownReach{};
    Vec2 farthestOwn;
    for (size_t k = first; k < last; ++k) {
      froms_[k] = lo;
      ownReach[k - first] = spotReach(i, k);
      farthestOwn = farther(farthestOwn, ownReach[k - first]);
    }
    // Two names meet at z only while their points lie within both boxes' reach at z, across and
    // up and down; the reach shrinks against the scale as z grows.
    const auto reachAt = [&](double z, Vec2 groupReach, bool grows) {
      Vec2 farthest = farthestOwn;
      if (n.grows) {
        farthest = {};
        for (size_t k = first; k < last; ++k) farthest = farther(farthest, meetingReachOf(n, item.spots[k].box, growth(n, z)));
      }
      const double g = grows ? anyGrowth(z) : 1.0;
      return degreesOf(farthest, {groupReach.x * g, groupReach.y * g}, z, n.lat);
    };
    const int ownSameName = sameNames_[i];
    const double ownShortening = shortening(i);
    const double hi = n.hi;
    const int dot = n.dot;
    const bool ownGrows = n.grows;
    shown_.near(n.lon, n.lat, lo, i, reachAt, [&, lo, hi, dot, ownGrows, ownSameName, ownShortening, farthestOwn](
                                                   const RangedName& o, bool otherGrows) {
      // Names after this one (worked out for other frames) and its own dot take nothing from it.
      if (o.item >= i || o.item == dot) return;
      // Only where the other name is shown and this one may be.
      const double zMin = std::max(o.from, lo);
      if (!(zMin < std::min(o.to, hi))) return;
      const bool sameName = ownSameName >= 0 && ownSameName == o.sameName;
      // Most names are passed over here: beyond the farthest spot's reach, beyond every spot's.
      if (!ownGrows && !otherGrows && beyond(o, n.lon, n.lat, zMin, farthestOwn, ownShortening, sameName)) return;
      waitForSpots(i, first, last, ownReach, o, otherGrows, zMin, sameName);
    });
  }

  // Where name i's spots first .. last (whose reach at growth 1 is ownReach) meet the ranged name
  // o from zMin on, each spot waits (in froms_) until they part.
  void waitForSpots(int i, size_t first, size_t last, const std::array<Vec2, kMostSpots>& ownReach,
                    const RangedName& o, bool otherGrows, double zMin, bool sameName) const {
    const NameItem& item = items_[i];
    const WorldName& n = name(i);
    const double lo = n.lo;
    const WorldName& other = name(o.item);
    const Vec2 otherReach = otherGrows ? meetingReachOf(other, other.box, growth(other, zMin)) : o.reach;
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
      const Vec2 own = n.grows ? meetingReachOf(n, spot.box, growth(n, zMin)) : ownReach[s - first];
      if (latApart > std::max(least, own.y + otherReach.y) * kReachSlack) continue;
      if (s_.projection != kProjectionGlobe) {
        if (lonApart < 0.0) lonApart = std::fabs(wrappedDegrees(o.lon - n.lon)) / 360.0 * zMin;
        if (lonApart > std::max(least, own.x + otherReach.x) * kReachSlack) continue;
      }
      if (!offsetFound) {
        d = planeOffset(s_.projection, planes_[o.item], planes_[i]);
        offsetFound = true;
      }
      // The boxes stand apart, and two texts (a place's name without its dot) keep the gap of the
      // larger beside each other: both hold above the later of the two scales.
      const bool texts = n.kind != WorldNameKind::Dot && other.kind != WorldNameKind::Dot;
      const Box& otherText = textOf(other.kind, other.box, other.inkBox);
      const Box& ownText = textOf(n.kind, spot.box, spot.inkBox);
      const auto gapAt = [&](double gOther, double gOwn) { return std::max(nameGapOf(other, gOther), nameGapOf(n, gOwn)); };
      double parts = 0.0;
      if (!n.grows && !otherGrows) {
        parts = partingScale(other.box, spot.box, d);
        if (texts) parts = std::max(parts, partingScale(widened(otherText, gapAt(1.0, 1.0)), ownText, d));
      } else {
        parts = partingScale([&](double z) { return grownBox(other.box, other.pad, growth(other, z)); },
                             [&](double z) { return grownBox(spot.box, n.pad, growth(n, z)); }, d);
        if (texts) {
          parts = std::max(parts, partingScale(
                                      [&](double z) {
                                        const double gOther = growth(other, z);
                                        return widened(grownBox(otherText, other.pad, gOther), gapAt(gOther, growth(n, z)));
                                      },
                                      [&](double z) { return grownBox(ownText, n.pad, growth(n, z)); }, d));
        }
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
  const NameFactTable facts_{items_};
  // Each name worked out, with its range, spot and boxes, and per name where it is kept.
  std::deque<WorldName>& names_;
  std::vector<const WorldName*>& at_;
  std::vector<char> done_ = std::vector<char>(items_.size(), 0);
  size_t left_ = items_.size();
  // The names from here on are worked out as frames ask for them; those before, all at once.
  const size_t firstOfFew_ = firstOfFewDegrees(s_, facts_);
  size_t inOrder_ = 0;  // the first of those before not yet worked out
  // The names worked out and shown at some scales, as the tests of later names read them.
  const NameSlots slots_{pointsOf(facts_)};
  RangedNameIndex shown_{slots_};
  // Per name, the number of its text in capitals; -1 without one.
  std::vector<int> sameNames_ = std::vector<int>(items_.size(), -1);
  std::unordered_map<std::string_view, int> sameNameNumbers_;
  const RangedNameIndex bounds_ = boundsIndex(facts_, firstOfFew_, slots_);
  // The names being worked out, each waiting for the one above it, and per depth the names before
  // the one there that it may meet.
  std::vector<Step> stack_;
  std::vector<std::vector<int>> before_;
  mutable std::vector<double> froms_;  // per spot of the name at work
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
  std::vector<NameBounds> bounds;
  std::deque<WorldName> names;        // those worked out, in the order they were
  std::vector<const WorldName*> at;   // per name, its range once worked out
  std::mutex mutex;
  std::unique_ptr<RangeWork> left;  // until every name is worked out
};

WorldNameRangeWork::WorldNameRangeWork(const WorldNameSettings& settings, const FontFace& face)
    : work_(std::make_unique<Work>()) {
  WorldNameItems items = worldNameItems(settings, face);
  work_->settings = settings;
  work_->at.assign(items.size(), nullptr);
  const NameFactTable facts(items);
  work_->bounds.reserve(facts.size());
  for (size_t i = 0; i < facts.size(); ++i) work_->bounds.push_back(facts[i].bounds);
  work_->left = std::make_unique<RangeWork>(settings, std::move(items), work_->names, work_->at);
}

WorldNameRangeWork::~WorldNameRangeWork() = default;

const WorldNameSettings& WorldNameRangeWork::settings() const { return work_->settings; }

const std::vector<NameBounds>& WorldNameRangeWork::bounds() const { return work_->bounds; }

const WorldName* WorldNameRangeWork::name(int i) const { return work_->at[static_cast<size_t>(i)]; }

void WorldNameRangeWork::workOut(const std::vector<int>& needed) {
  const std::lock_guard<std::mutex> lock(work_->mutex);
  if (!work_->left) return;
  work_->left->workOut(needed);
  // The work's tables are let go once nothing is left to work out.
  if (work_->left->done()) work_->left.reset();
}

std::shared_ptr<const WorldNameRanges> computeWorldNameRanges(const WorldNameSettings& settings,
                                                              const FontFace& face) {
  WorldNameRangeWork work(settings, face);
  const size_t count = work.bounds().size();
  std::vector<int> every(count);
  std::iota(every.begin(), every.end(), 0);
  work.workOut(every);
  auto ranges = std::make_shared<WorldNameRanges>();
  ranges->settings = settings;
  ranges->names.reserve(count);
  for (size_t i = 0; i < count; ++i) ranges->names.push_back(*work.name(static_cast<int>(i)));
  return ranges;
}

}  // namespace ot

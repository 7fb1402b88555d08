#pragma once
// What working out the ranges reads of every name again and again, worked out once per half of
// the items (the countries' or the places') and kept with it: a change of the one leaves the
// other's facts as they are.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <memory>
#include <vector>

#include "draw/world_names/world_name_items.hpp"
#include "ot/geometry2d.hpp"
#include "ot/world_names.hpp"

namespace ot {

// The most spots a name has.
constexpr size_t kMostSpots = NameSpots::kMost;

struct NameFacts {
  NameBounds bounds;
  double cosLat = 1.0;
  std::array<Vec2, kMostSpots> spotReach{};  // per spot, across and up and down, at growth 1
  Vec2 farthest;                             // over all its spots
  bool mayShow = false;                      // a spot, and scales its level allows
  bool grows = false;                        // its box grows with the scale
};

// The farthest a box reaches from its point across and up or down, at growth g.
inline Vec2 reachOf(const Box& box, Vec2 pad, double g) {
  const Box b = grownBox(box, pad, g);
  return {std::max(std::fabs(b.x0), std::fabs(b.x1)), std::max(std::fabs(b.y0), std::fabs(b.y1))};
}

// Two names on one line stand at least this many times the larger one's text size apart, so that
// they never read as one.
constexpr double kNameGapPerSize = 0.75;

// The gap a name's text asks for beside it at growth g; none for a dot.
inline double nameGapOf(const WorldName& n, double g) {
  return n.kind == WorldNameKind::Dot ? 0.0 : kNameGapPerSize * n.size * g;
}

// How far across and up or down a name may meet another: its box's reach, and across the gap its
// text asks for. Two names' gaps added hold the larger of the two.
inline Vec2 meetingReachOf(const WorldName& n, const Box& box, double g) {
  const Vec2 reach = reachOf(box, n.pad, g);
  return {reach.x + nameGapOf(n, g), reach.y};
}

inline Vec2 farther(Vec2 a, Vec2 b) { return {std::max(a.x, b.x), std::max(a.y, b.y)}; }

// A name's facts.
NameFacts factsOf(const NameItem& item);

// Every name's facts, numbered as the items. The places' come without making their items.
class NameFactTable {
 public:
  explicit NameFactTable(const WorldNameItems& items);
  const NameFacts& operator[](size_t i) const { return i < split_ ? (*countries_)[i] : (*places_)[i - split_]; }
  size_t size() const { return split_ + places_->size(); }

 private:
  std::shared_ptr<const std::vector<NameFacts>> countries_;
  std::shared_ptr<const std::vector<NameFacts>> places_;
  size_t split_ = 0;
};

}  // namespace ot

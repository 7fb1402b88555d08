#pragma once
// The world's names as boxes beside their points, in order of precedence, with the map scales
// their levels and own rules allow; their ranges are worked out in world_name_ranges.cpp.

#include <array>
#include <cassert>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "ot/world_names.hpp"

namespace ot {

class FontFace;

// One place a name may stand beside its point.
struct NameSpot {
  Vec2 origin;
  Box box;     // what it takes against the other names (a place's name: with its dot)
  Box inkBox;  // a place's name: its text alone
};

// A name's spots, held in its item: with every place, thousands of items are made at each change
// of the least population, and an allocation for each item's spots would cost most of that.
class NameSpots {
 public:
  static constexpr size_t kMost = 2;  // a place's name: right and left of its dot

  NameSpots() = default;
  NameSpots(std::initializer_list<NameSpot> spots) {
    for (const NameSpot& s : spots) push_back(s);
  }
  void push_back(const NameSpot& spot) {
    assert(size_ < kMost);
    if (size_ < kMost) spots_[size_++] = spot;
  }
  size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  const NameSpot& operator[](size_t i) const { return spots_[i]; }

 private:
  std::array<NameSpot, kMost> spots_{};
  size_t size_ = 0;
};

struct NameItem {
  WorldName name;
  NameSpots spots;          // the first that gives the longest range is taken
  std::string sameNameKey;  // a text in capitals; a name by the same text near it is left out
};

// The countries' names, then the places' dots and names; a place's dot is numbered from the first
// place item. Both halves are shared: a change of the one leaves the other as it is.
struct WorldNameItems {
  std::shared_ptr<const std::vector<NameItem>> countries;
  std::shared_ptr<const std::vector<NameItem>> places;

  size_t size() const { return countries->size() + places->size(); }
  const NameItem& operator[](size_t i) const {
    return i < countries->size() ? (*countries)[i] : (*places)[i - countries->size()];
  }
};

WorldNameItems worldNameItems(const WorldNameSettings& settings, const FontFace& face);

// Whether two settings give the same countries' names, or the same places' dots and names (before
// their ranges).
bool giveSameCountryItems(const WorldNameSettings& a, const WorldNameSettings& b);
bool giveSamePlaceItems(const WorldNameSettings& a, const WorldNameSettings& b);

// A name's box at growth g. Inline: the ranges ask for it at every scale of every name.
inline Box grownBox(const Box& box, Vec2 pad, double g) {
  if (g == 1.0) return box;
  return {(box.x0 + pad.x) * g - pad.x, (box.y0 + pad.y) * g - pad.y, (box.x1 - pad.x) * g + pad.x,
          (box.y1 - pad.y) * g + pad.y};
}

}  // namespace ot

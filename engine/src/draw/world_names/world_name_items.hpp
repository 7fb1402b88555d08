#pragma once
// The world's names as boxes beside their points, in order of precedence, with the map scales
// their levels and own rules allow; their ranges are worked out in world_name_ranges.cpp.

#include <array>
#include <atomic>
#include <cassert>
#include <cstdint>
#include <deque>
#include <initializer_list>
#include <memory>
#include <mutex>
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

struct PlaceItem;

// The places' dots and names, a place's dot before its name. What the ranges read of every place
// (its point, its level's scales and its spots) is kept lean; an item itself, with its text, is
// made the first time it is asked for: with every place there are some 17,000, and a frame's
// ranges read a few hundred.
class PlaceNameItems {
 public:
  // What every place's dot and name are made of.
  struct Look {
    double dotRadius = 0.0;
    double textSize = 0.0;
    double pad = 0.0;  // about the text's ink
  };
  PlaceNameItems(std::vector<PlaceItem> places, Look look, std::shared_ptr<const void> keep);
  ~PlaceNameItems();
  PlaceNameItems(const PlaceNameItems&) = delete;
  PlaceNameItems& operator=(const PlaceNameItems&) = delete;

  size_t size() const { return entries_.size(); }
  // Item i, made the first time; threads may ask at once.
  const NameItem& operator[](size_t i) const {
    if (const NameItem* item = made_[i].load(std::memory_order_acquire)) return *item;
    return make(i);
  }
  // Item i without its text and key in capitals, into *item (a new item, or one this filled
  // before), without keeping it: what an item's facts are worked out from.
  void fillBare(size_t i, NameItem* item) const;

 private:
  struct Entry {
    uint32_t place = 0;
    int dot = -1;  // a name: its dot's index; -1 for a dot
  };
  const NameItem& make(size_t i) const;

  std::vector<PlaceItem> places_;
  std::vector<Entry> entries_;
  Look look_;
  std::shared_ptr<const void> keep_;  // what the places' texts lie in
  std::unique_ptr<std::atomic<const NameItem*>[]> made_;
  mutable std::mutex mutex_;
  mutable std::deque<NameItem> kept_;  // the items made, where they stay
};

// The countries' names, then the places' dots and names; a place's dot is numbered from the first
// place item. Both halves are shared: a change of the one leaves the other as it is.
struct WorldNameItems {
  std::shared_ptr<const std::vector<NameItem>> countries;
  std::shared_ptr<const PlaceNameItems> places;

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

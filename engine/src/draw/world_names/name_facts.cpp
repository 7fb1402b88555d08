/*
 * Works out each name's facts for one half of the items and keeps them by that half, so a table
 * built again over an unchanged half reuses facts already worked out. Lookups and insertions into
 * the kept list share one mutex; the facts themselves are worked out outside it.
 */
#include "draw/world_names/name_facts.hpp"

#include <cmath>
#include <mutex>
#include <numbers>
#include <utility>

namespace ot {

namespace {

std::vector<NameFacts> factsOfAll(const std::vector<NameItem>& items) {
  std::vector<NameFacts> facts;
  facts.reserve(items.size());
  for (const NameItem& item : items) facts.push_back(factsOf(item));
  return facts;
}

std::vector<NameFacts> factsOfAll(const PlaceNameItems& items) {
  std::vector<NameFacts> facts;
  facts.reserve(items.size());
  // One item refilled in turn, so the places' facts come without keeping an item per place.
  NameItem bare;
  for (size_t i = 0; i < items.size(); ++i) {
    items.fillBare(i, &bare);
    facts.push_back(factsOf(bare));
  }
  return facts;
}

// The facts of the last few halves, by the half they were worked out from.
template <typename Half>
std::shared_ptr<const std::vector<NameFacts>> keptFactsOf(const std::shared_ptr<const Half>& half) {
  static constexpr size_t kMostKept = 8;
  struct Kept {
    std::weak_ptr<const void> half;
    std::shared_ptr<const std::vector<NameFacts>> facts;
  };
  // Never destroyed: a thread may still work out ranges while the process ends.
  static auto* mutex = new std::mutex;
  static auto* kept = new std::vector<Kept>;
  {
    const std::lock_guard<std::mutex> lock(*mutex);
    for (const Kept& k : *kept)
      if (k.half.lock() == half) return k.facts;
  }
  // Worked out without the lock, so threads asking for different halves do not wait on each other.
  auto facts = std::make_shared<const std::vector<NameFacts>>(factsOfAll(*half));
  const std::lock_guard<std::mutex> lock(*mutex);
  // Entries whose half is gone are dropped first; past eight, the oldest entry goes.
  std::erase_if(*kept, [](const Kept& k) { return k.half.expired(); });
  if (kept->size() >= kMostKept) kept->erase(kept->begin());
  kept->push_back({half, facts});
  return facts;
}

}  // namespace

NameFacts factsOf(const NameItem& item) {
  const WorldName& n = item.name;
  NameFacts f;
  f.bounds = {n.lon, n.lat, n.lo, n.hi};
  f.cosLat = std::cos(n.lat * (std::numbers::pi / 180.0));
  for (size_t k = 0; k < item.spots.size(); ++k) {
    const Vec2 reach = meetingReachOf(n, item.spots[k].box, 1.0);
    f.spotReach[k] = reach;
    f.farthest = farther(f.farthest, reach);
  }
  // An empty or reversed range of scales, or no spot at all, keeps the name from showing.
  f.mayShow = n.lo < n.hi && !item.spots.empty();
  f.grows = n.grows;
  return f;
}

NameFactTable::NameFactTable(const WorldNameItems& items)
    : countries_(keptFactsOf(items.countries)), places_(keptFactsOf(items.places)), split_(items.countries->size()) {}

}  // namespace ot

#include "gfx/glyph_mask_cache.hpp"

#include <algorithm>
#include <initializer_list>
#include <utility>

namespace ot {

namespace {

// The entry, its slots, the shared control block and mask record of one kept mask.
constexpr std::size_t kEntryOverheadBytes = 160;

// A frame of names over a continent brings a few thousand masks of a few hundred bytes; this
// holds those of several sizes, so a zoom does not rasterise the same letters twice.
constexpr std::size_t kMaxCacheBytes = std::size_t{8} << 20;

// Sizes and pen widths differ in the high bits of their doubles, while the table picks buckets by
// the low bits: each value is mixed through before it is combined.
uint64_t spread(uint64_t v) {
  v ^= v >> 33;
  v *= 0xFF51AFD7ED558CCDull;
  return v ^ (v >> 33);
}

}  // namespace

std::size_t GlyphMaskKeyHash::operator()(const GlyphMaskKey& k) const {
  uint64_t h = 0;
  for (uint64_t v : {k.face, k.sizeBits, k.weightBits, uint64_t{k.isHalo}, k.penWidthBits,
                     static_cast<uint64_t>(k.penJoin), k.miterLimitBits, uint64_t{k.glyph},
                     static_cast<uint64_t>(k.phase)})
    h = (h ^ spread(v)) * 0x9E3779B97F4A7C15ull;
  return static_cast<std::size_t>(h ^ (h >> 32));
}

std::size_t GlyphMaskCache::bytesOf(const GlyphMask& mask) { return mask.coverage.size() + kEntryOverheadBytes; }

std::size_t GlyphMaskCache::slotOf(const GlyphMaskKey& key, uint32_t hash) const {
  const std::size_t last = slots_.size() - 1;
  for (std::size_t s = hash & last;; s = (s + 1) & last) {
    const Slot& slot = slots_[s];
    if (slot.entry == kNone) return s;
    if (slot.hash == hash && entries_[slot.entry].key == key) return s;
  }
}

void GlyphMaskCache::unlink(uint32_t e) {
  Entry& entry = entries_[e];
  (entry.newer == kNone ? newest_ : entries_[entry.newer].older) = entry.older;
  (entry.older == kNone ? oldest_ : entries_[entry.older].newer) = entry.newer;
}

void GlyphMaskCache::linkNewest(uint32_t e) {
  Entry& entry = entries_[e];
  entry.newer = kNone;
  entry.older = newest_;
  (newest_ == kNone ? oldest_ : entries_[newest_].newer) = e;
  newest_ = e;
}

std::shared_ptr<const GlyphMask> GlyphMaskCache::used(uint32_t e) {
  if (e != newest_) {
    unlink(e);
    linkNewest(e);
  }
  return entries_[e].mask;
}

std::shared_ptr<const GlyphMask> GlyphMaskCache::find(const GlyphMaskKey& key) {
  const auto hash = static_cast<uint32_t>(GlyphMaskKeyHash{}(key));
  std::lock_guard<std::mutex> hold(lock_);
  if (slots_.empty()) return nullptr;
  const uint32_t e = slots_[slotOf(key, hash)].entry;
  if (e == kNone) return nullptr;
  return used(e);
}

std::shared_ptr<const GlyphMask> GlyphMaskCache::keep(const GlyphMaskKey& key, std::shared_ptr<const GlyphMask> mask) {
  const auto hash = static_cast<uint32_t>(GlyphMaskKeyHash{}(key));
  std::lock_guard<std::mutex> hold(lock_);
  if (!slots_.empty()) {
    if (const uint32_t e = slots_[slotOf(key, hash)].entry; e != kNone) {
      return used(e);
    }
  }
  const std::size_t size = bytesOf(*mask);
  evictBeyond(maxBytes_ > size ? maxBytes_ - size : 0);
  add(key, hash, std::move(mask));
  return entries_[newest_].mask;
}

void GlyphMaskCache::add(const GlyphMaskKey& key, uint32_t hash, std::shared_ptr<const GlyphMask> mask) {
  if (2 * (count_ + 1) > slots_.size()) growSlots();
  uint32_t e = kNone;
  if (!freeEntries_.empty()) {
    e = freeEntries_.back();
    freeEntries_.pop_back();
  } else {
    e = static_cast<uint32_t>(entries_.size());
    entries_.emplace_back();
  }
  Entry& entry = entries_[e];
  entry.key = key;
  entry.hash = hash;
  bytes_ += bytesOf(*mask);
  entry.mask = std::move(mask);
  slots_[slotOf(key, hash)] = Slot{hash, e};
  linkNewest(e);
  ++count_;
}

// Takes the entry out, and moves the slots after its own back where the gap would break their
// run from the slot their hash points at.
void GlyphMaskCache::remove(uint32_t e) {
  Entry& entry = entries_[e];
  const std::size_t last = slots_.size() - 1;
  std::size_t gap = entry.hash & last;
  while (slots_[gap].entry != e) gap = (gap + 1) & last;
  for (std::size_t s = (gap + 1) & last; slots_[s].entry != kNone; s = (s + 1) & last) {
    const std::size_t home = slots_[s].hash & last;
    // The slot may move to the gap unless its home lies cyclically after the gap, up to it.
    const bool staysPut = gap <= s ? (gap < home && home <= s) : (gap < home || home <= s);
    if (staysPut) continue;
    slots_[gap] = slots_[s];
    gap = s;
  }
  slots_[gap] = Slot{};
  unlink(e);
  bytes_ -= bytesOf(*entry.mask);
  entry.mask.reset();
  freeEntries_.push_back(e);
  --count_;
}

void GlyphMaskCache::growSlots() {
  std::vector<Slot> old(std::max<std::size_t>(slots_.size() * 2, 64));
  old.swap(slots_);
  const std::size_t last = slots_.size() - 1;
  for (const Slot& slot : old) {
    if (slot.entry == kNone) continue;
    std::size_t s = slot.hash & last;
    while (slots_[s].entry != kNone) s = (s + 1) & last;
    slots_[s] = slot;
  }
}

void GlyphMaskCache::evictBeyond(std::size_t maxBytes) {
  while (bytes_ > maxBytes && oldest_ != kNone) remove(oldest_);
}

std::size_t GlyphMaskCache::bytes() const {
  std::lock_guard<std::mutex> hold(lock_);
  return bytes_;
}

std::size_t GlyphMaskCache::count() const {
  std::lock_guard<std::mutex> hold(lock_);
  return count_;
}

GlyphMaskCache& glyphMaskCache() {
  static auto* cache = new GlyphMaskCache(kMaxCacheBytes);
  return *cache;
}

}  // namespace ot

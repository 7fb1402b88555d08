#include "gfx/glyph_mask_cache.hpp"

#include <initializer_list>
#include <utility>


namespace ot {

namespace {

// The list node, hash node, shared control block and mask record of one kept mask.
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

std::shared_ptr<const GlyphMask> GlyphMaskCache::find(const GlyphMaskKey& key) {
  std::lock_guard<std::mutex> hold(lock_);
  const auto found = index_.find(key);
  if (found == index_.end()) return nullptr;
  recent_.splice(recent_.begin(), recent_, found->second);
  return found->second->mask;
}

std::shared_ptr<const GlyphMask> GlyphMaskCache::keep(const GlyphMaskKey& key, std::shared_ptr<const GlyphMask> mask) {
  std::lock_guard<std::mutex> hold(lock_);
  if (const auto found = index_.find(key); found != index_.end()) {
    recent_.splice(recent_.begin(), recent_, found->second);
    return found->second->mask;
  }
  const std::size_t size = bytesOf(*mask);
  evictBeyond(maxBytes_ > size ? maxBytes_ - size : 0);
  recent_.push_front(Entry{key, std::move(mask)});
  index_.emplace(key, recent_.begin());
  bytes_ += size;
  return recent_.front().mask;
}

void GlyphMaskCache::evictBeyond(std::size_t maxBytes) {
  while (bytes_ > maxBytes && !recent_.empty()) {
    bytes_ -= bytesOf(*recent_.back().mask);
    index_.erase(recent_.back().key);
    recent_.pop_back();
  }
}

std::size_t GlyphMaskCache::bytes() const {
  std::lock_guard<std::mutex> hold(lock_);
  return bytes_;
}

std::size_t GlyphMaskCache::count() const {
  std::lock_guard<std::mutex> hold(lock_);
  return index_.size();
}

GlyphMaskCache& glyphMaskCache() {
  static auto* cache = new GlyphMaskCache(kMaxCacheBytes);
  return *cache;
}

}  // namespace ot

#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "gfx/glyph_mask_raster.hpp"

namespace ot {

// What a glyph's mask depends on: the font (face, size, weight), the halo pen or none, the glyph
// and the part of a pixel it is placed at. Numbers are kept bit for bit.
struct GlyphMaskKey {
  uint64_t face = 0;  // the font's, as FontKey holds them
  uint64_t sizeBits = 0;
  uint64_t weightBits = 0;
  bool isHalo = false;
  uint64_t penWidthBits = 0;
  int penJoin = 0;
  uint64_t miterLimitBits = 0;
  uint32_t glyph = 0;
  int phase = 0;

  bool operator==(const GlyphMaskKey&) const = default;
};

struct GlyphMaskKeyHash {
  std::size_t operator()(const GlyphMaskKey& k) const;
};

// Immutable glyph masks shared by the threads of a process, at most so many bytes of them: what
// was used longest ago goes first. A mask handed out stays alive while its holder keeps it.
//
// A frame looks up a few thousand masks, most of them kept long ago and out of the processor's
// caches: the entries lie in one array, linked in order of use by their numbers, and are found
// through an open table of slots holding part of each key's hash, so a lookup reads few lines.
class GlyphMaskCache {
 public:
  explicit GlyphMaskCache(std::size_t maxBytes) : maxBytes_(maxBytes) {}

  // The mask kept for the key, now the most recently used; null when none is.
  std::shared_ptr<const GlyphMask> find(const GlyphMaskKey& key);
  // Keeps the mask for the key and returns it; when another thread kept one for it meanwhile,
  // that one is returned instead, so that every caller draws the same bytes.
  std::shared_ptr<const GlyphMask> keep(const GlyphMaskKey& key, std::shared_ptr<const GlyphMask> mask);

  std::size_t bytes() const;
  std::size_t count() const;

  // What one kept mask is counted as: its coverage and the bookkeeping around it.
  static std::size_t bytesOf(const GlyphMask& mask);

 private:
  static constexpr uint32_t kNone = UINT32_MAX;

  struct Entry {
    GlyphMaskKey key;
    std::shared_ptr<const GlyphMask> mask;  // null while the entry is free
    uint32_t hash = 0;
    uint32_t newer = kNone;  // the entry used next after this one
    uint32_t older = kNone;
  };
  struct Slot {
    uint32_t hash = 0;
    uint32_t entry = kNone;  // kNone: empty
  };

  // The slot that holds the key, or the empty slot where it would go.
  std::size_t slotOf(const GlyphMaskKey& key, uint32_t hash) const;
  void unlink(uint32_t e);
  void linkNewest(uint32_t e);
  // The entry's mask, the entry now the most recently used.
  std::shared_ptr<const GlyphMask> used(uint32_t e);
  void add(const GlyphMaskKey& key, uint32_t hash, std::shared_ptr<const GlyphMask> mask);
  void remove(uint32_t e);
  void growSlots();
  void evictBeyond(std::size_t maxBytes);

  mutable std::mutex lock_;
  std::size_t maxBytes_;
  std::size_t bytes_ = 0;
  std::size_t count_ = 0;
  std::vector<Entry> entries_;
  std::vector<uint32_t> freeEntries_;
  std::vector<Slot> slots_;  // a power of two of them, at most half in use
  uint32_t newest_ = kNone;
  uint32_t oldest_ = kNone;
};

// The process's cache, never destroyed: threads may still draw while the process ends.
GlyphMaskCache& glyphMaskCache();

}  // namespace ot

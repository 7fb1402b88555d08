#pragma once

#include <cstddef>
#include <cstdint>
#include <list>
#include <memory>
#include <mutex>
#include <unordered_map>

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
  struct Entry {
    GlyphMaskKey key;
    std::shared_ptr<const GlyphMask> mask;
  };

  void evictBeyond(std::size_t maxBytes);

  mutable std::mutex lock_;
  std::size_t maxBytes_;
  std::size_t bytes_ = 0;
  std::list<Entry> recent_;  // most recently used first
  std::unordered_map<GlyphMaskKey, std::list<Entry>::iterator, GlyphMaskKeyHash> index_;
};

// The process's cache, never destroyed: threads may still draw while the process ends.
GlyphMaskCache& glyphMaskCache();

}  // namespace ot

#include "gfx/glyph_pens.hpp"

#include <bit>
#include <cstddef>
#include <functional>
#include <unordered_map>

#include "gfx/font_impl.hpp"
#include "ot/path.hpp"

namespace ot {

namespace {

// Enough for the glyphs of every size and weight a frame of names uses; beyond it the thread
// starts again with none.
constexpr std::size_t kMaxKept = 4096;

struct GlyphPen {
  uint64_t face = 0;
  uint64_t sizeBits = 0;
  uint64_t weightBits = 0;
  uint64_t widthBits = 0;
  uint64_t miterBits = 0;
  uint32_t glyph = 0;
  StrokeCap cap = StrokeCap::Butt;
  StrokeJoin join = StrokeJoin::Miter;

  bool operator==(const GlyphPen&) const = default;
};

struct GlyphPenHash {
  std::size_t operator()(const GlyphPen& k) const {
    std::size_t h = std::hash<uint64_t>()(k.face);
    for (uint64_t v : {k.sizeBits, k.weightBits, k.widthBits, k.miterBits,
                       uint64_t{k.glyph} << 16 | uint64_t{static_cast<uint8_t>(k.cap)} << 8 | static_cast<uint8_t>(k.join)}) {
      h = (h ^ std::hash<uint64_t>()(v)) * 0x9E3779B97F4A7C15ull;
    }
    return h;
  }
};

}  // namespace

const PenOutline& glyphPenOutline(const Font& font, uint32_t glyph, const SolidStroke& pen) {
  thread_local std::unordered_map<GlyphPen, PenOutline, GlyphPenHash> kept;
  thread_local PenOutline none;
  const Font::Impl* f = font.impl();
  if (!f) return none;
  const GlyphPen key{f->face.impl()->serial,
                     std::bit_cast<uint64_t>(f->size),
                     std::bit_cast<uint64_t>(f->weight),
                     std::bit_cast<uint64_t>(pen.widthPx),
                     std::bit_cast<uint64_t>(pen.miterLimit),
                     glyph,
                     pen.cap,
                     pen.join};
  const auto found = kept.find(key);
  if (found != kept.end()) return found->second;
  if (kept.size() >= kMaxKept) kept.clear();
  GlyphRun run;
  run.glyphs.push_back(GlyphPlacement{glyph, 0.0, 0.0});
  Path outline;
  font.appendOutlines(run, 0.0, 0.0, &outline);
  PenOutline& made = kept[key];
  outlinePen(outline, Matrix2D{}, pen, &made);
  return made;
}

}  // namespace ot

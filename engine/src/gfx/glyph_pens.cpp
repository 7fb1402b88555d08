/*
 * Keeps, per thread, the outline a pen draws around one glyph, so that a halo's strokes are made
 * once and reused at any position. glyphPenOutline looks a glyph up by font, pen and glyph; on a
 * miss it lays the glyph alone at (0, 0), takes its outline from the font and strokes it into a
 * new map entry. makeRoomForGlyphPens must come before a set of lookups, because it is the only
 * place the store is emptied, and emptying it invalidates every reference handed out.
 */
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
constexpr std::size_t kMaxKept = 1024;

// Width and miter limit are held as their bit patterns, so the defaulted == matches only pens with
// exactly the same values.
struct GlyphPen {
  FontKey font;
  uint64_t widthBits = 0;
  uint64_t miterBits = 0;
  uint32_t glyph = 0;
  StrokeCap cap = StrokeCap::Butt;
  StrokeJoin join = StrokeJoin::Miter;

  bool operator==(const GlyphPen&) const = default;
};

struct GlyphPenHash {
  std::size_t operator()(const GlyphPen& k) const {
    // The last word packs glyph, cap and join together: the glyph above bit 16, the cap in bits 8
    // to 15 and the join in the low byte.
    return mixHash(std::hash<uint64_t>()(k.font.face),
                   {k.font.sizeBits, k.font.weightBits, k.widthBits, k.miterBits,
                    uint64_t{k.glyph} << 16 | uint64_t{static_cast<uint8_t>(k.cap)} << 8 | static_cast<uint8_t>(k.join)});
  }
};

using KeptPens = std::unordered_map<GlyphPen, PenOutline, GlyphPenHash>;

KeptPens& keptPens() {
  thread_local KeptPens kept;
  return kept;
}

}  // namespace

void makeRoomForGlyphPens(std::size_t glyphs) {
  KeptPens& kept = keptPens();
  // The whole store is dropped rather than evicted entry by entry; with 1000 kept and 30 asked
  // for, all go.
  if (kept.size() + glyphs > kMaxKept) kept.clear();
}

const PenOutline& glyphPenOutline(const Font& font, uint32_t glyph, const SolidStroke& pen) {
  KeptPens& kept = keptPens();
  // This empty outline is returned for a font with no implementation.
  thread_local PenOutline none;
  const Font::Impl* f = font.impl();
  if (!f) return none;
  const GlyphPen key{fontKey(*f),
                     std::bit_cast<uint64_t>(pen.widthPx),
                     std::bit_cast<uint64_t>(pen.miterLimit),
                     glyph,
                     pen.cap,
                     pen.join};
  const auto found = kept.find(key);
  if (found != kept.end()) return found->second;
  GlyphRun run;
  run.glyphs.push_back(GlyphPlacement{glyph, 0.0, 0.0});
  Path outline;
  font.appendOutlines(run, 0.0, 0.0, &outline);
  // References to unordered_map elements survive rehashing, so this entry stays valid while later
  // glyphs are inserted, until the store is cleared.
  PenOutline& made = kept[key];
  outlinePen(outline, Matrix2D{}, pen, &made);
  return made;
}

}  // namespace ot

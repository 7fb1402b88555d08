#pragma once

#include <hb.h>

#include <cstddef>
#include <bit>
#include <cstdint>
#include <functional>
#include <initializer_list>

#include "ot/font.hpp"

namespace ot {

class Path;

// The shared, immutable HarfBuzz face of one font file.
struct FontFace::Impl {
  hb_face_t* face = nullptr;
  int glyphCount = 0;
  int unitsPerEm = 0;
  // Never the same for two faces of a process, unlike their addresses.
  uint64_t serial = 0;

  ~Impl() {
    if (face) hb_face_destroy(face);
  }
};

// One HarfBuzz font of the shared face, private to its owner.
struct Font::Impl {
  FontFace face;  // keeps the shared face alive
  hb_font_t* font = nullptr;
  double size = 0.0;
  double weight = 0.0;  // NaN for the face's default instance
  // Pixels per HarfBuzz unit.
  double k = 0.0;

  ~Impl() {
    if (font) hb_font_destroy(font);
  }
};

// HarfBuzz works in integer units; a scale of 16 per font unit keeps advances of variable
// instances from being rounded to whole font units.
constexpr int kHbUnitsPerFontUnit = 16;

inline double pixelsPerHbUnit(const FontFace& face, double sizePx) {
  return sizePx / (face.unitsPerEm() * kHbUnitsPerFontUnit);
}

// A HarfBuzz font of the face at the weight (NaN: the face's default instance), immutable, in
// units of 1/16 of the face's font unit; to be destroyed by the caller.
hb_font_t* makeHbFont(const FontFace& face, double weight);

// Appends the outline of the glyph with its origin at (x, y), k pixels per unit of `font`.
void appendGlyphOutline(hb_font_t* font, uint32_t glyph, double x, double y, double k, Path* path);

// What a font's glyph work depends on: its face, size and weight, the numbers bit for bit.
struct FontKey {
  uint64_t face = 0;
  uint64_t sizeBits = 0;
  uint64_t weightBits = 0;

  bool operator==(const FontKey&) const = default;
};

inline FontKey fontKey(const Font::Impl& f) {
  return FontKey{f.face.impl()->serial, std::bit_cast<uint64_t>(f.size), std::bit_cast<uint64_t>(f.weight)};
}

// A hash of the keys by which glyph work is kept: `h` mixed with each value in turn.
inline std::size_t mixHash(std::size_t h, std::initializer_list<uint64_t> values) {
  for (uint64_t v : values) h = (h ^ std::hash<uint64_t>()(v)) * 0x9E3779B97F4A7C15ull;
  return h;
}

}  // namespace ot

#pragma once

#include <hb.h>

#include <cstdint>

#include "ot/font.hpp"

namespace ot {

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

}  // namespace ot

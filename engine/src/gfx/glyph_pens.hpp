#pragma once
// The halo of a name is the same pen around the same glyphs frame after frame: the outline the
// pen draws around each glyph is made once, with the glyph's origin at (0, 0), and kept by the
// thread for the glyph at any place.

#include <cstddef>
#include <cstdint>

#include "gfx/solid_raster.hpp"
#include "ot/font.hpp"

namespace ot {

// Lets the next `glyphs` pen outlines be taken without the thread's store being emptied, so that
// all of them stay valid together; the store may be emptied now.
void makeRoomForGlyphPens(std::size_t glyphs);

// The pen outline of the glyph of this font with its origin at (0, 0); empty for a glyph without
// ink. Valid until the next makeRoomForGlyphPens on this thread.
const PenOutline& glyphPenOutline(const Font& font, uint32_t glyph, const SolidStroke& pen);

}  // namespace ot

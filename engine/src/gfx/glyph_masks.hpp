#pragma once
// Names bring the same glyphs frame after frame. Each glyph's coverage, and the coverage of the pen
// drawn around it for a halo, is rasterised once for a font, size, halo pen and part of a pixel,
// kept, and composited wherever the glyph stands. Solid colours drawn source-over keep the engine's
// own masks (gfx/glyph_mask_drawing.hpp); any other source goes through Cairo's glyph cache of a
// scaled font made here.

#include <cairo.h>

#include <vector>

#include "gfx/glyph_placement.hpp"
#include "ot/font.hpp"

namespace ot {

// A reference to the scaled font whose glyphs are the font's coverage masks, filled when `pen` is
// null and the pen's outline around them otherwise; to be released with cairo_scaled_font_destroy.
// Null when Cairo cannot make it.
cairo_scaled_font_t* glyphMaskFont(const Font& font, const HaloPen* pen);

// The run's glyphs with their origin at (x, y) in device pixels, as glyphs of a mask font: each
// at a whole pixel, the part of a pixel it stands off that carried in its index.
void maskGlyphs(const GlyphRun& run, double x, double y, std::vector<cairo_glyph_t>* glyphs);

}  // namespace ot

#pragma once
// Names bring the same glyphs frame after frame. Each glyph's coverage, and the coverage of the pen
// drawn around it for a halo, is rasterised once by Cairo for a font, size, halo pen and part of a
// pixel, kept in Cairo's own glyph cache of the scaled font, and composited wherever the
// glyph stands.

#include <cairo.h>

#include <vector>

#include "ot/context.hpp"
#include "ot/font.hpp"

namespace ot {

// The pen of a halo: its width in pixels and its joins (caps never show on closed outlines).
struct HaloPen {
  double widthPx = 0.0;
  StrokeJoin join = StrokeJoin::Miter;
  double miterLimit = 4.0;
};

// A reference to the scaled font whose glyphs are the font's coverage masks, filled when `pen` is
// null and the pen's outline around them otherwise; to be released with cairo_scaled_font_destroy.
// Null when Cairo cannot make it.
cairo_scaled_font_t* glyphMaskFont(const Font& font, const HaloPen* pen);

// The run's glyphs with their origin at (x, y) in device pixels, as glyphs of a mask font: each
// at a whole pixel, the part of a pixel it stands off that carried in its index.
void maskGlyphs(const GlyphRun& run, double x, double y, std::vector<cairo_glyph_t>* glyphs);

}  // namespace ot

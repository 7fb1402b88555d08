#pragma once
// The engine's own glyph masks: rasterised exactly for a font, halo pen and part of a pixel, kept
// in the process's glyph mask cache and composited source-over in a solid colour.

#include <cstdint>
#include <memory>

#include "gfx/glyph_mask_raster.hpp"
#include "gfx/glyph_placement.hpp"
#include "gfx/solid_raster.hpp"
#include "ot/font.hpp"
#include "ot/image.hpp"
#include "ot/path.hpp"

namespace ot {

// The coverage of the path's figures under the non-zero rule (`pen` null), or of the pen's
// outline along them (butt caps), in device pixels.
void rasteriseMask(const Path& path, const HaloPen* pen, GlyphMask* mask);

// The mask of the glyph at the phase (see MaskPlacement), filled or the pen around it, from the
// cache or rasterised and kept there; null for a font without a face.
std::shared_ptr<const GlyphMask> keptGlyphMask(const Font& font, const HaloPen* pen, uint32_t glyph, int phase);

// What masks are painted with: one premultiplied colour, or, where `image` is given, its pixels
// with its top left pixel at device pixel (imageX, imageY), its edge pixels going on beyond it.
struct MaskSource {
  uint32_t premultiplied = 0;
  const Image* image = nullptr;
  long long imageX = 0;
  long long imageY = 0;
};

// Source-over of the source with the mask, its top left pixel at (x, y), within the clip.
void paintMask(const PixelTarget& target, const PixelClip& clip, const GlyphMask& mask, long long x, long long y,
               const MaskSource& source);

// The run's glyphs with their origin at (x, y) in device pixels, each from its kept mask; false
// when a font has no face and nothing was drawn.
bool paintGlyphMasks(const PixelTarget& target, const PixelClip& clip, const Font& font, const GlyphRun& run, double x,
                     double y, const HaloPen* pen, const MaskSource& source);

}  // namespace ot

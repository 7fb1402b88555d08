#pragma once

#include "ot/rgba.hpp"

namespace ot {

// The retro screen look applied to the finished frame. Lengths marked "px at 1080" are scaled by
// the frame's shorter side / 1080 within 0.125..8. A new record holds the defaults.
struct PixelStyle {
  bool pixelEnabled = false;
  double pixelBlockSize = 2;     // px at 1080, 1..16
  double pixelDotSpacing = 6;    // px at 1080, 2..96
  double pixelDotRadius = 0.65;  // px at 1080, 0..24
  Rgba pixelRasterColour{0, 0.9, 1, 0.25};  // alpha is the raster's strength
  double pixelScanline = 0.1;    // darkening of every other band of rows, 0..1
  double pixelGlow = 0.6;        // 0..2
  double pixelGlowRadius = 6;    // px at 1080, 0..32
};

}  // namespace ot

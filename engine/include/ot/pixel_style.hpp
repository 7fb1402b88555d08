#pragma once
// The pixel look applied to the finished frame.

#include "ot/rgba.hpp"

namespace ot {

struct PixelStyle {
  bool pixelEnabled = false;
  double pixelBlockSize = 2;
  double pixelDotSpacing = 6;
  double pixelDotRadius = 0.65;
  Rgba pixelRasterColour{0, 0.9, 1, 0.25};
  double pixelScanline = 0.1;
  double pixelGlow = 0.6;
  double pixelGlowRadius = 6;
};

}  // namespace ot

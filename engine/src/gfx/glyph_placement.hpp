#pragma once
// Where a glyph's mask is drawn, and the pen of a halo: what every kind of glyph mask shares.

#include "ot/context.hpp"

namespace ot {

// The pen of a halo: its width in pixels and its joins (caps never show on closed outlines).
struct HaloPen {
  double widthPx = 0.0;
  StrokeJoin join = StrokeJoin::Miter;
  double miterLimit = 4.0;
};

// Glyphs stand at whole pixels plus a part of a pixel: an eighth across and a quarter down (the
// letters of a name share their baseline).
inline constexpr int kPhasesX = 8;
inline constexpr int kPhasesY = 4;

// Where a glyph with its origin at (x, y) in device pixels is drawn: its mask, rasterised with the
// origin at (phase % kPhasesX / kPhasesX, phase / kPhasesX / kPhasesY), stands at (wholeX, wholeY).
struct MaskPlacement {
  double wholeX = 0.0;
  double wholeY = 0.0;
  int phase = 0;
};

MaskPlacement placeMaskGlyph(double x, double y);

}  // namespace ot

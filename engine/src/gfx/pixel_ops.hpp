#pragma once
// Per-pixel arithmetic on premultiplied ARGB32 pixels, four 8-bit channels at a time.

#include <cstddef>
#include <cstdint>
#include <cwchar>

#include "gfx/solid_raster.hpp"

namespace ot {

// Each 8-bit channel of a premultiplied pixel times a / 255, rounded.
inline uint32_t scalePixel(uint32_t p, uint32_t a) {
  uint32_t rb = (p & 0x00FF00FFu) * a + 0x00800080u;
  rb = ((rb + ((rb >> 8) & 0x00FF00FFu)) >> 8) & 0x00FF00FFu;
  uint32_t ag = ((p >> 8) & 0x00FF00FFu) * a + 0x00800080u;
  ag = (ag + ((ag >> 8) & 0x00FF00FFu)) & 0xFF00FF00u;
  return rb | ag;
}

// Source-over of the premultiplied colour with coverage a (1 … 255) onto the pixel.
inline void coverPixel(uint32_t* pixel, uint32_t premultiplied, bool isOpaque, uint32_t a) {
  if (a == 255 && isOpaque) {
    *pixel = premultiplied;
    return;
  }
  const uint32_t source = a == 255 ? premultiplied : scalePixel(premultiplied, a);
  *pixel = source + scalePixel(*pixel, 255u - (source >> 24));
}

// The C library's wide-character fill is a vectorised 32-bit fill on this platform.
static_assert(sizeof(wchar_t) == sizeof(uint32_t), "pixel fill assumes a 32-bit wchar_t");

inline void fillPixels(uint32_t* p, int n, uint32_t value) {
  if (n > 0) std::wmemset(reinterpret_cast<wchar_t*>(p), static_cast<wchar_t>(value), static_cast<std::size_t>(n));
}

// Each 8-bit channel of the two pixels added, at most 255.
inline uint32_t addSaturated(uint32_t p, uint32_t q) {
  const uint32_t sum = ((p & 0x7F7F7F7Fu) + (q & 0x7F7F7F7Fu)) ^ ((p ^ q) & 0x80808080u);
  const uint32_t carried = ((p & q) | ((p | q) & ~sum)) & 0x80808080u;
  return sum | ((carried >> 7) * 0xFFu);
}

// Row y of the target, from column x0 on.
inline uint32_t* rowOf(const PixelTarget& target, int y, int x0) {
  return reinterpret_cast<uint32_t*>(target.data + static_cast<std::ptrdiff_t>(y) * target.stride) + x0;
}

}  // namespace ot

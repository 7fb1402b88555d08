#pragma once
// Per-pixel arithmetic on premultiplied ARGB32 pixels, four 8-bit channels at a time.

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cwchar>

#include <emmintrin.h>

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

// Each 16-bit lane (a channel, 0 … 255) times the factor's lane / 255, rounded as scalePixel rounds.
inline __m128i scaleLanes(__m128i lanes, __m128i factor) {
  const __m128i t = _mm_add_epi16(_mm_mullo_epi16(lanes, factor), _mm_set1_epi16(128));
  return _mm_srli_epi16(_mm_add_epi16(t, _mm_srli_epi16(t, 8)), 8);
}

// Source-over of the premultiplied colour onto four pixels, each with its coverage (a byte each,
// the first pixel's lowest): the same bytes as coverPixel gives pixel by pixel.
inline void coverFourPixels(uint32_t* p, uint32_t premultiplied, uint32_t coverage) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i colour = _mm_unpacklo_epi8(_mm_set1_epi32(static_cast<int>(premultiplied)), zero);
  // Each pixel's coverage in the four lanes of its channels.
  const __m128i a = _mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(coverage)), zero);
  const __m128i aPairs = _mm_unpacklo_epi16(a, a);
  const __m128i aLow = _mm_unpacklo_epi32(aPairs, aPairs);
  const __m128i aHigh = _mm_unpackhi_epi32(aPairs, aPairs);
  const __m128i sourceLow = scaleLanes(colour, aLow);
  const __m128i sourceHigh = scaleLanes(colour, aHigh);
  const __m128i full = _mm_set1_epi16(255);
  const auto keepOf = [&](__m128i source) {
    return _mm_sub_epi16(full, _mm_shufflehi_epi16(_mm_shufflelo_epi16(source, _MM_SHUFFLE(3, 3, 3, 3)),
                                                   _MM_SHUFFLE(3, 3, 3, 3)));
  };
  const __m128i ground = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  const __m128i low = _mm_add_epi16(sourceLow, scaleLanes(_mm_unpacklo_epi8(ground, zero), keepOf(sourceLow)));
  const __m128i high = _mm_add_epi16(sourceHigh, scaleLanes(_mm_unpackhi_epi8(ground, zero), keepOf(sourceHigh)));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(p), _mm_packus_epi16(low, high));
}

// The colour (0xAARRGGBB, straight) with the global alpha applied, premultiplied.
inline uint32_t premultipliedColour(uint32_t argb, double globalAlpha) {
  const auto channel = [argb](int shift) { return static_cast<double>((argb >> shift) & 0xFFu) / 255.0; };
  const double a = channel(24) * globalAlpha;
  const auto byte = [](double v) { return static_cast<uint32_t>(std::lround(std::clamp(v, 0.0, 1.0) * 255.0)); };
  return byte(a) << 24 | byte(channel(16) * a) << 16 | byte(channel(8) * a) << 8 | byte(channel(0) * a);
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

#pragma once

#include <cstdint>

namespace ot {

// A colour with channels meant to lie in 0..1, not premultiplied.
struct Rgba {
  double r = 0.0;
  double g = 0.0;
  double b = 0.0;
  double a = 0.0;
};

// One channel as 8 bits: 0 at or below 0 (and for NaN), 255 at or above 1, else c·255 + 0.5 truncated.
uint32_t channelToByte(double c);

// Packs a colour as 32-bit non-premultiplied 0xAARRGGBB, each channel by channelToByte.
uint32_t toBl(const Rgba& colour);

}  // namespace ot

#pragma once
// Legibility of a text against the halo or box drawn behind it, by relative luminance as in the
// usual accessibility rules: a ratio of at least 3 reads as large text.

#include <cstdint>

#include "ot/rgba.hpp"

namespace ot {

constexpr double kMinTextContrast = 3.0;

// Relative luminance of the colour's red, green and blue (sRGB), 0 for black to 1 for white.
double relativeLuminance(const Rgba& colour);

// (lighter + 0.05) / (darker + 0.05), from 1 (equal) to 21 (black on white). Alpha is not used.
double contrastRatio(const Rgba& a, const Rgba& b);
// The same ratio of two relative luminances.
double luminanceContrast(double a, double b);
// Relative luminance of a premultiplied 0xAARRGGBB pixel as it shows over black, the same as
// relativeLuminance of that colour, each channel's share looked up among its 256 values.
double pixelLuminance(uint32_t argb);

// The backing itself when the text reads on it; otherwise the backing moved towards white or
// black, whichever the text stands out from more, just far enough for a ratio a little above the
// floor. Hue and alpha of the backing are kept.
Rgba readableBacking(const Rgba& text, const Rgba& backing);
// The same for a goal of its own (at most about 4.5, which white or black always reach).
Rgba readableBacking(const Rgba& text, const Rgba& backing, double goal);

}  // namespace ot

#pragma once

#include <cstdint>

namespace ot {

class Image;

// Anaglyph look: which colour channels move which way. Other non-zero values change nothing.
enum class Anaglyph : int32_t {
  Off = 0,
  RedCyan = 1,       // red one way, green and blue the other
  YellowBlue = 2,    // red and green one way, blue the other
  GreenMagenta = 3,  // green one way, red and blue the other
  AllThree = 4,      // red sideways, green and blue diagonally, one up and one down
};

// Shifts the colour channels of a finished premultiplied image against each other by
// trunc(shiftPx + 0.5) pixels, repeating the edge rows and columns; alpha stays in place and a
// channel brought in from a more opaque pixel is held to it.
void applyAnaglyph(Image& image, Anaglyph mode, double shiftPx);

}  // namespace ot

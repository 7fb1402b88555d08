#pragma once

#include <cstdint>
#include <string>

#include "ot/rgba.hpp"

namespace ot {

// Style of the pointers that mark named countries and places, filled once per frame. Lengths
// marked "px at 1080" are pixels at an output height of 1080 lines. A new record holds the defaults.
struct PointerStyleSet {
  bool pointerShow = true;
  std::string pointerCountries;  // comma list of country and place names
  int32_t pointerStyle = 0;      // 0 area, 1 outline, 2 pulse rings, 3 map pin; others like 0
  Rgba pointerColour{0.91, 0.137, 0.102, 1};
  double pointerWidth = 2.5;  // px at 1080
  int32_t pointerRings = 3;   // used within 1..8
  double pointerSpeed = 0.6;  // pulse cycles per second
  double pointerRadius = 60;  // px at 1080, largest ring
  double time = 0;            // seconds
  bool pointerGlow = false;
  double pointerGlowSize = 30;  // px at 1080
  double pointerGlowGain = 1.2;
  double pointerDotSize = 14;  // px at 1080, place dot diameter; also the pin size (14 normal)
};

}  // namespace ot

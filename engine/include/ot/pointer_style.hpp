#pragma once
// Animated pointers at countries and places. Sizes are pixels at an output height of 1080 lines.

#include <cstdint>
#include <string>

#include "ot/rgba.hpp"

namespace ot {

struct PointerStyleSet {
  bool pointerShow = true;
  std::string pointerCountries;  // comma-separated names
  int32_t pointerStyle = 0;      // 0 area, 1 outline, 2 pulse ring, 3 map pin
  Rgba pointerColour{0.91, 0.137, 0.102, 1};
  double pointerWidth = 2.5;
  int32_t pointerRings = 3;
  double pointerSpeed = 0.6;
  double pointerRadius = 60;
  double time = 0;  // seconds
  bool pointerGlow = false;
  double pointerGlowSize = 30;
  double pointerGlowGain = 1.2;
  double pointerDotSize = 14;
};

}  // namespace ot

#pragma once

#include <cstdint>
#include <string>

#include "ot/rgba.hpp"

namespace ot {

// Style of the information box, the fact card of one country, filled once per frame.
// A new record holds the defaults.
struct InfoBoxStyle {
  bool infoShow = true;
  std::string infoCountry;                          // empty: the country under the frame's centre
  std::string infoFields = "pop,gdp,continent,region";  // comma list of row keys
  Rgba infoTextColour{0.95, 0.95, 0.95, 1};
  Rgba infoAccentColour{0.91, 0.137, 0.102, 1};
  Rgba infoBackColour{0, 0, 0, 0.55};
  double infoSize = 1;        // 1 is the normal size at 1080 lines
  int32_t infoPosition = 0;   // 0 top left, 1 top right, 2 bottom left, 3 bottom right
  bool infoCompact = true;    // numbers with one decimal and a word for the magnitude
};

}  // namespace ot

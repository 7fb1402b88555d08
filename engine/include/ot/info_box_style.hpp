#pragma once
// The information box of one country.

#include <cstdint>
#include <string>

#include "ot/rgba.hpp"

namespace ot {

struct InfoBoxStyle {
  bool infoShow = true;
  std::string infoCountry;
  std::string infoFields = "pop,gdp,continent,region";
  Rgba infoTextColour{0.95, 0.95, 0.95, 1};
  Rgba infoAccentColour{0.91, 0.137, 0.102, 1};
  Rgba infoBackColour{0, 0, 0, 0.55};
  double infoSize = 1;
  int32_t infoPosition = 0;  // 0 top left, 1 top right, 2 bottom left, 3 bottom right
  bool infoCompact = true;
};

}  // namespace ot

#pragma once
// Place dots and names, of the world places set or of a regional map in the classic look.
// Sizes are pixels at an output height of 1080 lines.

#include <string>
#include <vector>

#include "ot/geometry2d.hpp"
#include "ot/rgba.hpp"

namespace ot {

struct PlaceStyle {
  bool placesShow = true;
  std::string placesOnly;  // comma-separated names; empty: every place above placesMinPop
  double placesMinPop = 1000000;
  double placesDotSize = 3.5;
  double placesTextSize = 1;
  Rgba placesDotColour{0.91, 0.137, 0.102, 1};
  Rgba placesTextColour{0.09, 0.1, 0.12, 0.95};
  bool placesNames = true;
  double placesOutline = 0;
  Rgba placesOutlineColour{1, 1, 1, 0.85};
  std::vector<Box> keepOut;  // screen boxes no name may cover
};

}  // namespace ot

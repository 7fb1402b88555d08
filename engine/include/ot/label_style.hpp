#pragma once

#include <string>

#include "ot/rgba.hpp"

namespace ot {

// Style of the country labels, filled once per frame from the effect's parameters. Sizes are
// pixels at an output height of 1080 lines. A new record holds the defaults below.
struct LabelStyle {
  bool showLabels = true;
  bool constantSize = true;  // true: fixed size; false: grows with the zoom
  double labelSize = 1;
  Rgba labelColour{0.09, 0.1, 0.12, 0.92};  // text, and the frame of a label box
  bool labelUpper = false;
  double labelRank = 10;  // records ranked above this stay unlabelled
  double labelOutline = 0;
  Rgba labelOutlineColour{0, 0, 0, 0.7};  // outline, and the fill of a label box
  bool labelBoxes = false;
};

// Style of the place dots and names, filled once per frame from the effect's parameters. Sizes
// are pixels at an output height of 1080 lines. A new record holds the defaults below.
struct PlaceStyle {
  bool placesShow = true;
  std::string placesOnly;  // comma list of names; when set, the population threshold is off
  double placesMinPop = 1000000;
  double placesDotSize = 3.5;   // dot diameter
  double placesTextSize = 1;    // names are 15 × this many pixels
  Rgba placesDotColour{0.91, 0.137, 0.102, 1};
  Rgba placesTextColour{0.09, 0.1, 0.12, 0.95};
  bool placesNames = true;
  double placesOutline = 0;
  Rgba placesOutlineColour{1, 1, 1, 0.85};
};

}  // namespace ot

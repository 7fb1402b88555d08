#pragma once

#include <vector>

#include "ot/geometry2d.hpp"
#include "ot/rgba.hpp"

namespace ot {

// Style of the place and road names of a regional map, filled once per frame from the effect's
// parameters. A new record holds the defaults below.
struct RegionalLabelStyle {
  bool placeLabels = true;
  bool roadLabels = true;
  double textScale = 1;  // used within 0.5 .. 3
  double opacity = 1;    // must be finite and above 0; used up to 1
  Rgba placeTextColour{0.9, 0.93, 0.96, 1};
  Rgba roadTextColour{0.77, 0.83, 0.89, 1};
  Rgba haloColour{0.1, 0.16, 0.22, 0.95};
  std::vector<Box> keepOut;  // screen boxes no label may overlap
  std::vector<Box> avoid;    // obstacles a label is shifted away from before it is tested
};

}  // namespace ot

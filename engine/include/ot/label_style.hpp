#pragma once
// Country labels: filled once per frame from the effect's parameters. Sizes are pixels at an
// output height of 1080 lines.

#include "ot/rgba.hpp"

namespace ot {

struct LabelStyle {
  bool showLabels = true;
  bool constantSize = true;  // same size at every zoom; false scales with the map
  double labelSize = 1;
  Rgba labelColour{0.09, 0.1, 0.12, 0.92};
  bool labelUpper = false;
  double labelRank = 10;
  double labelOutline = 0;
  Rgba labelOutlineColour{0, 0, 0, 0.7};
  bool labelBoxes = false;
};

}  // namespace ot

#pragma once
// Place and road labels of a regional map in the studio look.

#include <vector>

#include "ot/geometry2d.hpp"
#include "ot/rgba.hpp"

namespace ot {

struct RegionalLabelStyle {
  bool placeLabels = true;
  bool roadLabels = true;
  double textScale = 1;
  double opacity = 1;
  Rgba placeTextColour{0.9, 0.93, 0.96, 1};
  Rgba roadTextColour{0.77, 0.83, 0.89, 1};
  Rgba haloColour{0.1, 0.16, 0.22, 0.95};
  std::vector<Box> keepOut;  // no label may cover these boxes
  std::vector<Box> avoid;    // labels move clear of these boxes
};

}  // namespace ot

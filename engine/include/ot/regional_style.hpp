#pragma once

#include "ot/rgba.hpp"

namespace ot {

// Style of the regional map (a loaded place package), filled once per frame from the effect's
// parameters. A new record holds the classic look's defaults.
struct RegionalStyle {
  bool drawRoads = true;
  bool drawWater = true;  // also paints the package extent in the water colour under its land polygons
  bool drawParks = true;
  bool drawBuildings = true;  // flat, or raised on a tilted flat view in the studio look
  Rgba roadColour{0.36, 0.43, 0.52, 0.95};
  Rgba waterColour{0.12, 0.24, 0.35, 1};
  Rgba parkColour{0.12, 0.27, 0.2, 0.95};
  Rgba buildingColour{0.18, 0.22, 0.27, 0.95};
  double roadWidth = 1.2;  // used within 0.1 .. 30; 1.2 gives the studio roads their table widths
  bool studio = false;     // the studio look instead of the classic one
  Rgba casingColour{0.1, 0.16, 0.22, 1};  // studio: road casings and building outlines
  Rgba landColour{0.15, 0.2, 0.26, 1};    // land polygons and the tile background
  Rgba urbanColour{0.2, 0.27, 0.33, 1};         // studio: built-up land use
  Rgba agriculturalColour{0.14, 0.31, 0.26, 1};  // studio: farmland and the like
  bool tileBackground = false;  // studio look on a tile map: fill the extent with the land colour
};

}  // namespace ot

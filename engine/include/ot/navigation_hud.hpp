#pragma once

#include <string>

#include "ot/rgba.hpp"

namespace ot {

// The navigation display's content, filled once per frame from the route and its parameters.
// A new record holds the defaults.
struct NavigationHud {
  bool show = true;
  bool panel = false;  // also draw the route card; the compass card is always drawn
  std::string from;    // empty shows "Start nicht gesetzt"
  std::string to;      // empty shows "Ziel nicht gesetzt"
  double lengthMetres = 0;
  double progress = 0;  // 0..1
  Rgba accent{0.04, 0.48, 1, 1};
  double opacity = 1;
};

}  // namespace ot

#pragma once
// The navigation display of a followed route: route card and compass card.

#include <string>

#include "ot/rgba.hpp"

namespace ot {

struct NavigationHud {
  bool show = true;
  bool panel = false;
  std::string from;
  std::string to;
  double lengthMetres = 0;
  double progress = 0;
  Rgba accent{0.04, 0.48, 1, 1};
  double opacity = 1;
};

}  // namespace ot

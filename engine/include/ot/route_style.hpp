#pragma once
// The route line between stations, its stops and progress marker. Sizes are pixels at an output
// height of 1080 lines.

#include <cstdint>
#include <string>
#include <vector>

#include "ot/dataset.hpp"
#include "ot/rgba.hpp"

namespace ot {

struct RouteStyle {
  bool routeShow = false;
  std::string routeStations;  // comma-separated station names
  double routeProgress = 1;
  int32_t routeEasing = 10;  // ot::Easing
  double routeArc = 0.14;
  Rgba routeColour{0.95, 0.35, 0.25, 1};
  double routeWidth = 2.5;
  int32_t routeLineStyle = 0;  // 0 solid, 1 dashed, 2 dotted
  bool routeGlow = false;
  double routeGlowSize = 16;
  double routeGlowGain = 1.2;
  bool routeMarker = true;
  double routeMarkerSize = 1;
  Rgba routeMarkerColour{1, 1, 1, 1};
  bool routeStops = true;
  double routeStopSize = 1;
  Rgba routeStopColour{0.95, 0.35, 0.25, 1};
  double routeDashLength = 4;
  double routeDashGap = 3;
  double routeDotGap = 2.8;
  bool roadMode = false;  // the route follows roads: no arcs
  double minRoadWidth = 5;
  // A route line computed elsewhere and its station points; not owned, null when absent.
  const std::vector<Point>* geometry = nullptr;
  const std::vector<Point>* stationPoints = nullptr;
};

struct RouteStats {
  int32_t points = 0;
  int32_t missingStations = 0;  // station names that resolved to nothing
};

}  // namespace ot

#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ot/dataset.hpp"
#include "ot/rgba.hpp"

namespace ot {

// Line pattern of the route, stored as the option index of the line style choice.
enum class RouteLine : int32_t { Solid = 0, Dashed = 1, Dotted = 2 };

// Style of the travel route, filled once per frame from the effect's route parameters. Lengths
// marked "px at 1080" are pixels at an output height of 1080 lines. A new record holds the defaults.
struct RouteStyle {
  bool routeShow = false;
  std::string routeStations;  // comma list of names; used unless station points are given
  double routeProgress = 1;   // drawn share, eased with routeEasing and clamped to 0..1
  int32_t routeEasing = 10;   // ot::Easing
  double routeArc = 0.14;     // sideways bow of air-line legs on screen
  Rgba routeColour{0.95, 0.35, 0.25, 1};
  double routeWidth = 2.5;      // px at 1080
  int32_t routeLineStyle = 0;   // ot::RouteLine
  bool routeGlow = false;
  double routeGlowSize = 16;  // px at 1080
  double routeGlowGain = 1.2;
  bool routeMarker = true;
  double routeMarkerSize = 1;
  Rgba routeMarkerColour{1, 1, 1, 1};
  bool routeStops = true;
  double routeStopSize = 1;
  Rgba routeStopColour{0.95, 0.35, 0.25, 1};
  double routeDashLength = 4;  // line widths
  double routeDashGap = 3;     // line widths
  double routeDotGap = 2.8;    // line widths between dot centres
  bool roadMode = false;       // road look; station names prefer the place package's places
  double minRoadWidth = 5;     // px at 1080, used within 0..5 in road mode
  const std::vector<Point>* geometry = nullptr;       // the polyline to follow, or null for the air line
  const std::vector<Point>* stationPoints = nullptr;  // station positions belonging to geometry
};

// What ot::drawRoute placed.
struct RouteStats {
  int32_t points = 0;           // stations the route was laid through
  int32_t missingStations = 0;  // station names that resolved to nothing
};

}  // namespace ot

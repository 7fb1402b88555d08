#pragma once
// Rules of the regional labels: fades by zoom on tile maps, class minimum zooms, and the straight
// stretch of a road that carries its name.

#include <string>
#include <vector>

#include "ot/dataset.hpp"

namespace ot {

class Projector;
struct View;

// Fade 0..1 of a tile-map label at `zoom`: in from the record's minimum zoom (never before
// `defaultMinZoom`), out at its maximum zoom when it has one.
double tileLabelFade(const CountryRecord& record, double zoom, double defaultMinZoom);

// Default minimum zoom of a place class ("city", "village", ...); 11 for an unknown class.
double placeMinZoom(const std::string& kind);

// Default minimum zoom of a road name on a tile map by road bucket (0 .. 6); 16 below 0, 8.5 above 6.
double roadMinZoom(int bucket);

// A straight piece of a road on the screen: its midpoint, its direction folded into -pi/2..pi/2 so
// that text along it reads left to right, and its length in pixels (0: none).
struct Stretch {
  double x = 0.0;
  double y = 0.0;
  double angle = 0.0;
  double length = 0.0;
};

// The longest straight run of the record's open lines inside the frame less 20 × s on every side
// that is at least `minLength` pixels long; length 0 when there is none. A run keeps its direction
// within 0.15 radians from segment to segment and from its first segment.
Stretch bestStretch(const Dataset& roads, const CountryRecord& record, const Projector& projector, const View& view,
                    double sizeFactor, double minLength, std::vector<Point>* scratch);

}  // namespace ot

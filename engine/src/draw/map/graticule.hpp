#pragma once

#include "ot/grid.hpp"

namespace ot {

class Context;
class Path;
class Projector;
struct MapStyle;
struct View;

// The grid the style asks for (gridMode 1: graticule, optionally with the special parallels;
// 2: screen grid; 0: none), as lines, dots or crosses. Leaves the stroke width changed.
void drawGrid(Context& ctx, const Projector& projector, const View& view, const MapStyle& style);

// Appends the graticule's net (or, with `special`, the equator, tropics and polar circles) as
// lines broken at the globe's rim, or marks of `markSizePx` at the visible crossings.
void buildGeographicGrid(Path* path, const Projector& projector, double spacingDeg, bool special, GridStyle style,
                         double markSizePx);

}  // namespace ot

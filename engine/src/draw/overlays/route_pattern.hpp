#pragma once

#include <vector>

#include "ot/geometry2d.hpp"
#include "ot/route_style.hpp"

namespace ot {

class Path;

// Adds one run of screen points to `path` in the line pattern: the polyline itself (Solid), its
// dashes of width·dash with gaps of width·gap (Dashed; any other value too), or filled dots of
// radius width / 2 every width·dotGap (Dotted), starting with the run's first point. The pattern
// runs on across vertices. Parts of the run outside `visible` only advance the pattern, so an
// enormous run costs no more than the part of it on screen.
void emitPattern(Path* path, const std::vector<Vec2>& points, RouteLine lineStyle, double width, double dash,
                 double gap, double dotGap, const Box& visible);

}  // namespace ot

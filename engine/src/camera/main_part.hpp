#pragma once
// Where a country mainly lies: its largest landmass with the parts near it, leaving out far
// overseas parts, which would otherwise pull a fit into the ocean between them.

#include "core/decoded_rings.hpp"
#include "ot/dataset.hpp"

namespace ot {

// Parts whose boxes lie at most this far (degrees of arc) from the main part gather with it; a
// part near one gathered counts as near too.
constexpr double kNearPartDegrees = 2.0;

// The box of record `index`'s main part. Its longitudes run on across +-180 from the largest
// ring, so a part beyond the seam widens it there; the box may pass 180 but spans less than 360.
// False when the record has no closed outer ring.
bool mainPartBox(const Dataset& set, int index, GeoBox* box);

}  // namespace ot

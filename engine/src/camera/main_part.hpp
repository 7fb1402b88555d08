#pragma once
// Where a country mainly lies: the landmass of its seat of government (else its largest) with the
// parts near it, leaving out far overseas parts, which would otherwise pull a fit into the ocean
// between them.

#include "core/decoded_rings.hpp"
#include "ot/dataset.hpp"

namespace ot {

// Parts whose boxes lie at most this far (degrees of arc) from the main part gather with it; a
// part near one gathered counts as near too. The largest landmass, where the seat lies on another
// part, joins from as far as its own extent.
constexpr double kNearPartDegrees = 2.0;

// The box of record `index`'s main part: the part holding `seat` (the capital; the nearest part
// when none holds it), or the largest part when `seat` is null. Its longitudes run on across
// +-180 from that part, so a part beyond the seam widens it there; the box may pass 180 but spans
// less than 360. False when the record has no closed outer ring.
bool mainPartBox(const Dataset& set, int index, const Point* seat, GeoBox* box);

}  // namespace ot

#pragma once
// The pole of inaccessibility of a polygon: the interior point farthest from its edges, where a
// label has the most room.

#include <vector>

#include "ot/dataset.hpp"

namespace worlddata {

// The point inside the polygon of `outer` and its `holes` (unwrapped coordinates) farthest from
// all their edges, to within `tolerance` degrees. Distances are taken on the ground: a degree of
// longitude counts cos(latitude) of a degree of latitude at the point measured from.
ot::Point poleOfInaccessibility(const std::vector<ot::Point>& outer, const std::vector<std::vector<ot::Point>>& holes,
                                double tolerance);

// Signed distance in degrees of latitude from `p` to the nearest edge of the polygon: positive
// inside, negative outside.
double distanceInside(const std::vector<ot::Point>& outer, const std::vector<std::vector<ot::Point>>& holes, ot::Point p);

}  // namespace worlddata

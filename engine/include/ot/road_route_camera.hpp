#pragma once
// Following a route through an animation: the exact point at a share of the route's length for
// the route marker, and a smoothed camera centre that rounds corners instead of jerking at bends.

#include <vector>

#include "ot/dataset.hpp"
#include "ot/road_router.hpp"
#include "ot/view.hpp"

namespace ot {

// The point at `fraction` (0 first point, 1 last point) of the route's length. False, with *out
// untouched, for a null out, a route that is not ok or empty, a fraction that is not finite, or a
// point outside -180..180 / -90..90.
bool roadRoutePosition(const RoadRouteResult& route, double fraction, Point* out);

class RoadRouteCamera {
public:
    // Prepares the route once; a route that is not ok, has no or more than 1,000,000 points or an
    // invalid point leaves the camera empty.
    explicit RoadRouteCamera(const RoadRouteResult& route);

    // The camera centre at `fraction` of the route: the Hann-weighted mean of the route over a
    // window around that point, reaching to either side at most half of smoothingMetres, 45 % of
    // the route and 8 % of the frame's shorter side on the ground. Reads the view's projection,
    // scale, width and height.
    bool position(double fraction, double smoothingMetres, const View& view, Point* out) const;

    std::vector<Point> points;             // unwrapped longitudes; near-duplicate points dropped
    std::vector<double> cumulativeMetres;  // distance along the route, strictly increasing from 0
    Point firstPoint;
    Point lastPoint;                       // as given, not unwrapped
};

}  // namespace ot

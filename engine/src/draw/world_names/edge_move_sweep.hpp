#pragma once
// A name whose point lies near the frame's edge is moved inside it, and its box then keeps to the
// edge while the names around it move on with the map. Whether it may show is asked of the whole
// way from its own spot to the moved one, so that along a pan or a zoom it goes once a name stands
// in that way and does not come back for a frame or two before its point leaves (nor, coming in,
// shows and goes again): along a pan the names keep their places around its point while the box
// slides back to its own spot; along a zoom about the frame's centre they move out with their
// points while the box keeps to the edge.

#include <limits>
#include <vector>

#include "ot/geometry2d.hpp"

namespace ot {

// A box on the frame and the point it moves with; along a zoom out it stands from `since` on (see
// meetsAlongZoom), a name of the world only down to the start of its range.
struct PointedBox {
  Box box;
  Vec2 point;
  double since = -std::numeric_limits<double>::infinity();
};

// A name's box moved inside the frame by `shift` to keep `margin` from its edges.
struct EdgeMove {
  Box box;  // moved
  Vec2 shift;
  Vec2 point;
  double margin = 0.0;
  double since = -std::numeric_limits<double>::infinity();  // as for PointedBox
};

// The box slid back over the way of the move: from its own spot to the moved one.
Box panSweep(const EdgeMove& move);

// Whether, zooming out about `centre` from this frame of `width` × `height` pixels until the box
// needs no move, the moved box touches or overlaps one of `others` at some scale on the way. The
// way is measured by g = (the scale there) / (this frame's scale) − 1, from a negative g up to 0:
// a point p then lies at p + (p − centre)·g.
bool meetsAlongZoom(const EdgeMove& move, const std::vector<PointedBox>& others, Vec2 centre, double width,
                    double height);

}  // namespace ot

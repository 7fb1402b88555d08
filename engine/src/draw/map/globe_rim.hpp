#pragma once
// The globe's visible outline. It is the circle of globeRadius on the turned map, seen through the
// projector's tilt like everything drawn on the globe, so the sea disc, the night side, the stars'
// keep-out and the clipping of land effects all share one shape with the land pinned to the rim.

#include <vector>

#include "ot/geometry2d.hpp"

namespace ot {

class Path;
class Projector;

class GlobeRim {
public:
    explicit GlobeRim(const Projector& projector);

    // Adds the rim as one closed figure: a circle when untilted, else a polygon finer than a
    // tenth of a pixel.
    void addTo(Path* path) const;
    // True when (x, y) lies inside the rim or less than marginPx outside it.
    bool covers(double x, double y, double marginPx) const;

private:
    const Projector& projector_;
    std::vector<Vec2> polygon_;  // empty when untilted
};

}  // namespace ot

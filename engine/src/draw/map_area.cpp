#include "draw/map_area.hpp"

#include <cmath>

#include "draw/globe_rim.hpp"
#include "ot/context.hpp"
#include "ot/image.hpp"
#include "ot/path.hpp"
#include "ot/projector.hpp"

namespace ot {

namespace {

// A tilted flat map is not straight where the perspective stops shrinking, so its pole lines
// are followed in this many pieces.
constexpr int kTiltedPieces = 512;
// A tilted view shows far more longitude towards its horizon (the projector's nearest depth).
constexpr double kTiltedWidening = 1.0 / 0.15;

void addPoleLine(Path* path, const Projector& projector, double lat, double fromLon, double toLon, int pieces,
                 bool first) {
    for (int i = 0; i <= pieces; ++i) {
        double x = 0.0;
        double y = 0.0;
        projector.project(fromLon + (toLon - fromLon) * i / pieces, lat, &x, &y);
        if (first && i == 0) {
            path->moveTo(x, y);
        } else {
            path->lineTo(x, y);
        }
    }
}

}  // namespace

void addMapArea(Path* path, const Projector& projector) {
    if (projector.view.projection == kProjectionGlobe) {
        GlobeRim(projector).addTo(path);
        return;
    }
    // Wide enough for the frame's diagonal in any rotation.
    double half = (std::hypot(projector.view.width, projector.view.height) / 2.0 + 2.0) / projector.pixelsPerDegree;
    if (projector.tilted) half *= kTiltedWidening;
    const double west = projector.view.lon - half;
    const double east = projector.view.lon + half;
    const int pieces = projector.tilted ? kTiltedPieces : 1;
    addPoleLine(path, projector, 90.0, west, east, pieces, true);
    addPoleLine(path, projector, -90.0, east, west, pieces, false);
    path->close();
}

void addOutsideMap(Path* path, const Projector& projector, int width, int height) {
    path->addRect(0.0, 0.0, width, height);
    addMapArea(path, projector);
}

void clearOutsideMap(Image& image, const Projector& projector) {
    if (image.isEmpty()) return;
    Path outside;
    addOutsideMap(&outside, projector, image.width(), image.height());
    Context ctx(image);
    // A transparent source with the keeping operator clears what it covers.
    ctx.setCompOp(CompOp::DstIn);
    ctx.setFillRule(FillRule::EvenOdd);
    ctx.fillPath(outside, 0x00000000u);
}

}  // namespace ot

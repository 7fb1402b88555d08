#pragma once
// Writing a fitted camera into the view parameters, shared by the fits of a regional map, an
// imported route and the country jump.

#include <ot/view.hpp>

namespace OFX {
class ImageEffect;
class ChoiceParam;
class DoubleParam;
class BooleanParam;
}  // namespace OFX

namespace viewfit {

// A view of the project's frame: 1920 x 1080, or the project size with its width divided by the
// pixel aspect ratio (0 or less counts as 1) when the host reports both sides above 0.
ot::View projectFrame(const OFX::ImageEffect& effect);

// The zoom parameter of a linear scale: log2 of it, limited to -3 .. 14.
double zoomOf(double scale);

// The handles a fit writes; each null handle is skipped.
struct Handles {
    OFX::ChoiceParam* projection;
    OFX::DoubleParam* lon;
    OFX::DoubleParam* lat;
    OFX::DoubleParam* zoom;
    OFX::DoubleParam* rotation;
    OFX::DoubleParam* tiltX;
    OFX::DoubleParam* tiltY;
    OFX::DoubleParam* offsetX;
    OFX::DoubleParam* offsetY;
    OFX::BooleanParam* frameCountry;
    OFX::BooleanParam* flyActive;
    OFX::BooleanParam* routeFollow;
};

// The order of the writes: the region fit zeroes the turn, tilts and offsets before the centre,
// the route fit after the zoom.
enum class Order { ZeroFirst, CentreFirst };

// Writes projection 1, the centre and zoom of `view`, zero turn, tilts and offsets, and switches
// the framing, the flight and the route follow off.
void write(const Handles& handles, const ot::View& view, Order order);

}  // namespace viewfit

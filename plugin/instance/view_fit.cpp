/*
 * Builds a Mercator view of the project frame and writes a fitted view back into the camera
 * parameters. write sets the projection, stores the centre and the log2 zoom from zoomOf, and
 * zeroes turn, tilts and offsets in the order asked for. It then switches framing, flight and
 * route follow off, so none of them moves the camera afterwards. fitHandles gathers the plugin's
 * parameters in the field order of Handles.
 */
#include "instance/view_fit.hpp"

#include "instance/orbiterra_plugin.hpp"

#include <ofxsImageEffect.h>

#include <algorithm>
#include <cmath>

namespace viewfit {

ot::View projectFrame(const OFX::ImageEffect& effect) {
    ot::View view;
    view.projection = ot::kProjectionMercator;
    view.width = 1920;
    view.height = 1080;
    const OfxPointD size = effect.getProjectSize();
    if (size.x > 0 && size.y > 0) {
        double aspect = effect.getProjectPixelAspectRatio();
        if (!(aspect > 0)) aspect = 1.0;
        view.width = static_cast<int>(size.x / aspect);
        view.height = static_cast<int>(size.y);
    }
    return view;
}

// Scale 8 gives zoom 3; scale 0.01 gives about -6.64, which is held at -3.
double zoomOf(double scale) { return std::clamp(std::log2(scale), -3.0, 14.0); }

void write(const Handles& h, const ot::View& view, Order order) {
    auto zeroTurn = [&] {
        for (OFX::DoubleParam* p : {h.rotation, h.tiltX, h.tiltY, h.offsetX, h.offsetY}) {
            if (p) p->setValue(0.0);
        }
    };
    auto centre = [&] {
        if (h.lon) h.lon->setValue(view.lon);
        if (h.lat) h.lat->setValue(view.lat);
        if (h.zoom) h.zoom->setValue(zoomOf(view.scale));
    };
    if (h.projection) h.projection->setValue(ot::kProjectionMercator);
    if (order == Order::ZeroFirst) {
        zeroTurn();
        centre();
    } else {
        centre();
        zeroTurn();
    }
    for (OFX::BooleanParam* p : {h.frameCountry, h.flyActive, h.routeFollow}) {
        if (p) p->setValue(false);
    }
}

}  // namespace viewfit

// The braced list fills Handles in declaration order, so the two must match.
viewfit::Handles OrbiterraPlugin::fitHandles() const {
    return {projectionParam, lonParam,     latParam,     zoomParam,       rotationParam,  tiltXParam,
            tiltYParam,      offsetXParam, offsetYParam, frameCountryParam, flyActiveParam, routeFollowParam};
}

/*
 * Draws the sun on a globe view as a disc with an added glow around it. The sun stands at the
 * subsolar point of the style's date and hour when day and night are shown, else on the equator at
 * the view's centre longitude.
 */
#include "draw/frame_steps.hpp"
#include "ot/context.hpp"
#include "ot/day_night.hpp"
#include "ot/gradient.hpp"
#include "ot/projector.hpp"
#include "ot/rgba.hpp"
#include "ot/style.hpp"

namespace ot {

namespace {

constexpr double kHaloRadius = 5.0;  // times the sun's radius
constexpr double kHaloAlpha = 0.55;

}  // namespace

void drawSun(Context& ctx, const Projector& projector, const MapStyle& style, double s) {
    if (projector.view.projection != kProjectionGlobe || !style.sunShow) return;
    const Point sun = style.dayNight ? subsolarPoint(style.dnYear, style.dnMonth, style.dnDay, style.dnHour)
                                     : Point{projector.view.lon, 0.0};
    double x = 0.0;
    double y = 0.0;
    const double r = s * style.sunSize * 0.5;
    // Nothing is drawn where the sun is not visible, or where r is zero, negative or NaN (the
    // negated test rejects NaN too).
    if (!projector.project(sun.lon, sun.lat, &x, &y) || !(r > 0.0)) return;

    Rgba glow = style.sunColour;
    glow.a = style.sunColour.a * kHaloAlpha;
    Rgba clear = style.sunColour;
    clear.a = 0.0;
    // The glow holds its alpha out to a quarter of its radius, then fades to nothing at the edge:
    // with r of 20 it stays even to 25 pixels and is gone at 100.
    Gradient halo = Gradient::radial(x, y, kHaloRadius * r);
    halo.addStop(0.0, toBl(glow));
    halo.addStop(0.25, toBl(glow));
    halo.addStop(1.0, toBl(clear));
    // Plus adds the glow to what lies below, so it brightens the map; the operator goes back to
    // SrcOver before the disc, and the context is left that way.
    ctx.setCompOp(CompOp::Plus);
    ctx.setFillStyle(halo);
    ctx.fillCircle(x, y, kHaloRadius * r);
    ctx.setCompOp(CompOp::SrcOver);
    ctx.setFillStyle(style.sunColour);
    ctx.fillCircle(x, y, r);
}

}  // namespace ot

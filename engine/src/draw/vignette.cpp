/*
 * Shades the frame's edges with a radial gradient in the vignette colour, centred on the view and
 * reaching the corners at full radius. It fills the whole context, so it covers everything drawn
 * before it.
 */
#include <algorithm>
#include <cmath>
#include <numbers>

#include "draw/frame_steps.hpp"
#include "ot/context.hpp"
#include "ot/gradient.hpp"
#include "ot/rgba.hpp"
#include "ot/style.hpp"
#include "ot/view.hpp"

namespace ot {

void drawVignette(Context& ctx, const MapStyle& style, const View& view) {
    // A zero, negative or NaN amount draws nothing.
    if (!style.vignette || !(style.vignetteAmount > 0.0)) return;
    const double cx = view.width / 2.0;
    const double cy = view.height / 2.0;
    Gradient g = Gradient::radial(cx, cy, std::sqrt(cx * cx + cy * cy));
    if (style.vignetteShape == 1) {
        // An ellipse about the centre whose long axis points along the angle (clockwise on screen).
        const double length = std::clamp(style.vignetteLength, 0.2, 8.0);
        Matrix2D m;
        m.translate(cx, cy);
        m.rotate(style.vignetteAngle * std::numbers::pi / 180.0);
        // Length 4 stretches the gradient 4 times along the axis and halves it across.
        m.scale(length, 1.0 / std::sqrt(length));
        m.translate(-cx, -cy);
        g.setTransform(m);
    }
    const double a = std::clamp(style.vignetteAmount, 0.0, 1.0) * std::clamp(style.vignetteColour.a, 0.0, 1.0);
    const double w = std::min(std::clamp(style.vignetteWidth, 0.0, 1.0), 0.95);
    const double h = 1.0 - std::clamp(style.vignetteSoftness, 0.0, 1.0);
    // For width 0.5 and softness 0.5: h is 0.5 and inner is 0.7. The colour stays clear up to 0.7,
    // reaches 0.3a at 0.85 and full a at the corners. Softness 1 starts the fade at the width
    // itself.
    const double inner = w + h * (1.0 - w) * 0.8;
    auto withAlpha = [&](double alpha) {
        Rgba c = style.vignetteColour;
        c.a = alpha;
        return toBl(c);
    };
    g.addStop(0.0, withAlpha(0.0));
    g.addStop(inner, withAlpha(0.0));
    g.addStop(inner + (1.0 - inner) / 2.0, withAlpha(0.3 * a));
    g.addStop(1.0, withAlpha(a));
    ctx.setFillStyle(g);
    ctx.fillAll();
}

}  // namespace ot

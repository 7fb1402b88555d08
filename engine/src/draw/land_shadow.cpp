/*
 * Draws the land's drop shadow by filling the land path, moved by the scaled shadow offset, into a
 * frame-sized image, blurring it by the rounded scaled shadow size and blitting it at the style's
 * opacity.
 */
#include <algorithm>
#include <cmath>

#include "draw/frame_steps.hpp"
#include "ot/blur.hpp"
#include "ot/context.hpp"
#include "ot/image.hpp"
#include "ot/path.hpp"
#include "ot/style.hpp"

namespace ot {

void drawLandShadow(Context& ctx, const Path& land, const MapStyle& style, double s, int width, int height) {
    if (!style.landShadow || land.isEmpty() || !(style.shadowOpacity > 0.0)) return;
    // Rounds half up for sizes that are not negative: s 1.5 and shadowSize 3 give trunc(5.0), a
    // radius of 5.
    const double r = std::trunc(s * style.shadowSize + 0.5);
    if (!(r >= 1.0)) return;
    Image shadow(width, height);
    if (shadow.isEmpty()) return;
    {
        Context sc(shadow);
        sc.translate(s * style.shadowOffsetX, s * style.shadowOffsetY);
        sc.setFillStyle(style.shadowColour);
        sc.fillPath(land);
    }
    blurImage(shadow, static_cast<int32_t>(std::min(r, 32767.0)));
    ctx.setGlobalAlpha(std::clamp(style.shadowOpacity, 0.0, 1.0));
    ctx.blitImage(0, 0, shadow);
    ctx.setGlobalAlpha(1.0);
}

}  // namespace ot

/*
 * Casts the land's shadow by filling the land path, offset, into a scratch image. The image is
 * then blurred, cleared beyond the map area, and blended over the frame at shadowOpacity. An
 * all-black shadow colour blurs only the alpha.
 */
#include <algorithm>
#include <cmath>

#include "draw/effects/blur_paths.hpp"
#include "draw/frame_steps.hpp"
#include "draw/map/map_area.hpp"
#include "gfx/scratch_image.hpp"
#include "ot/blur.hpp"
#include "ot/context.hpp"
#include "ot/image.hpp"
#include "ot/path.hpp"
#include "ot/style.hpp"

namespace ot {

void drawLandShadow(Context& ctx, const Path& land, const Projector& projector, const MapStyle& style, double s) {
    if (!style.landShadow || land.isEmpty() || !(style.shadowOpacity > 0.0)) return;
    // The blur radius is rounded half up, so 3.4 becomes 3 and 3.5 becomes 4; anything below 1
    // draws no shadow.
    const double r = std::trunc(s * style.shadowSize + 0.5);
    if (!(r >= 1.0)) return;
    ScratchImage lease(ctx.targetWidth(), ctx.targetHeight());
    if (lease.isEmpty()) return;
    Image& shadow = lease.image();
    {
        Context sc(shadow);
        sc.translate(s * style.shadowOffsetX, s * style.shadowOffsetY);
        sc.setFillStyle(style.shadowColour);
        sc.fillPath(land);
    }
    const auto radius = static_cast<int32_t>(std::min(r, 32767.0));
    const Rgba& c = style.shadowColour;
    if (c.r == 0.0 && c.g == 0.0 && c.b == 0.0) {
        blurAlphaOnly(shadow, radius);  // a black shadow is all alpha
    } else {
        blurImage(shadow, radius);
    }
    // Where the map ends there is no sea for a shadow to fall on.
    clearOutsideMap(shadow, projector);
    // Global alpha is put back to 1 after the blit.
    ctx.setGlobalAlpha(std::clamp(style.shadowOpacity, 0.0, 1.0));
    ctx.blitImage(0, 0, shadow);
    ctx.setGlobalAlpha(1.0);
}

}  // namespace ot

#include <cstdint>

#include "draw/frame_steps.hpp"
#include "ot/context.hpp"
#include "ot/image.hpp"
#include "ot/path.hpp"
#include "ot/style.hpp"

namespace ot {

void drawCoastOutline(Context& ctx, const Path& land, const MapStyle& style, double s, int width, int height) {
    if (!style.landOutline || !(style.landOutlineWidth > 0.0) || land.isEmpty()) return;
    Image stroke(width, height);
    Image mask(width, height);
    if (stroke.isEmpty() || mask.isEmpty()) return;
    {
        // Twice the visible width: the inner half is cut away below.
        Context sc(stroke);
        sc.setStrokeWidth(2.0 * s * style.landOutlineWidth);
        sc.setStrokeStyle(style.landOutlineColour);
        sc.strokePath(land);
    }
    {
        Context mc(mask);
        mc.fillPath(land, 0xFFFFFFFFu);
    }
    {
        ImagePixels out(stroke);
        if (!out.isValid()) return;
        for (int y = 0; y < out.height(); ++y) {
            uint32_t* row = out.row(y);
            const uint32_t* maskRow = mask.row(y);
            for (int x = 0; x < out.width(); ++x) {
                const uint32_t m = maskRow[x] >> 24;
                uint32_t& p = row[x];
                if (m == 0 || p == 0) continue;
                if (m == 255) {
                    p = 0;
                    continue;
                }
                uint32_t cut = 0;
                for (int shift = 0; shift < 32; shift += 8) {
                    const uint32_t c = (p >> shift) & 0xFFu;
                    cut |= ((c * (255u - m) + 127u) / 255u) << shift;
                }
                p = cut;
            }
        }
    }
    ctx.blitImage(0, 0, stroke);
}

}  // namespace ot

#include <cstdint>

#include "draw/frame_steps.hpp"
#include "draw/map_area.hpp"
#include "ot/context.hpp"
#include "ot/image.hpp"
#include "ot/path.hpp"
#include "ot/style.hpp"

namespace ot {

namespace {

// The stroke's miter limit: a join reaches at most this many half widths from its corner.
constexpr double kMiterLimit = 4.0;

double strokeWidth(const MapStyle& style, double s) {
    // Twice the visible width: the inner half is cut away.
    return 2.0 * s * style.landOutlineWidth;
}

}  // namespace

bool drawsCoastOutline(const MapStyle& style) { return style.landOutline && style.landOutlineWidth > 0.0; }

double coastOutlineReach(const MapStyle& style, double s) {
    return kMiterLimit * strokeWidth(style, s) / 2.0 + 2.0;
}

void drawCoastOutline(Context& ctx, const LandEdges& edges, const Projector& projector, const MapStyle& style,
                      double s) {
    if (!drawsCoastOutline(style) || edges.land->isEmpty() || edges.coast->isEmpty()) return;
    const int width = ctx.targetWidth();
    const int height = ctx.targetHeight();
    Image stroke(width, height);
    Image mask(width, height);
    if (stroke.isEmpty() || mask.isEmpty()) return;
    {
        Context sc(stroke);
        sc.setStrokeWidth(strokeWidth(style, s));
        sc.setStrokeMiterLimit(kMiterLimit);
        sc.setStrokeStyle(style.landOutlineColour);
        sc.strokePath(*edges.coast);
    }
    {
        Context mc(mask);
        mc.fillPath(*edges.land, 0xFFFFFFFFu);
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
    clearOutsideMap(stroke, projector);
    ctx.blitImage(0, 0, stroke);
}

}  // namespace ot

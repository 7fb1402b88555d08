#include "draw/frame_steps.hpp"
#include "draw/map_area.hpp"
#include "gfx/scratch_image.hpp"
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
    ScratchImage lease(width, height);
    if (lease.isEmpty()) return;
    Image& stroke = lease.image();
    {
        Context sc(stroke);
        sc.setStrokeWidth(strokeWidth(style, s));
        sc.setStrokeMiterLimit(kMiterLimit);
        sc.setStrokeStyle(style.landOutlineColour);
        sc.strokePath(*edges.coast);
        // The inner half goes: every channel is scaled by what the land leaves uncovered,
        // c × (255 − m) / 255 rounded, m the land's coverage, with no mask image of its own.
        sc.setCompOp(CompOp::DstIn);
        sc.fillPath(*edges.land, 0x00000000u);
    }
    clearOutsideMap(stroke, projector);
    ctx.blitImage(0, 0, stroke);
}

}  // namespace ot

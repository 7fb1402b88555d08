#include <vector>

#include "draw/frame_steps.hpp"
#include "draw/map/map_area.hpp"
#include "ot/context.hpp"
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
    // Nothing of the outline shows beyond the map's area.
    std::vector<CutFill> cuts{CutFill{edges.land, FillRule::NonZero}};
    Path outside;
    if (!mapAreaHoldsFrame(projector, ctx.targetWidth(), ctx.targetHeight())) {
        addOutsideMap(&outside, projector, ctx.targetWidth(), ctx.targetHeight());
        cuts.push_back(CutFill{&outside, FillRule::EvenOdd});
    }
    ctx.save();
    ctx.resetTransform();
    ctx.setStrokeWidth(strokeWidth(style, s));
    ctx.setStrokeMiterLimit(kMiterLimit);
    ctx.setStrokeJoin(StrokeJoin::Miter);
    ctx.setStrokeCaps(StrokeCap::Butt);
    ctx.setStrokeDashes({}, 0.0);
    ctx.setStrokeStyle(style.landOutlineColour);
    // The inner half goes: every channel is scaled by what the land leaves uncovered,
    // c × (255 − m) / 255 rounded, m the land's coverage.
    ctx.strokePathCut(*edges.coast, cuts);
    ctx.restore();
}

}  // namespace ot

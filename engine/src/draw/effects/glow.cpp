#include "draw/effects/glow.hpp"

#include <algorithm>
#include <cmath>
#include <optional>

#include "gfx/scratch_image.hpp"
#include "ot/blur.hpp"
#include "ot/context.hpp"
#include "ot/image.hpp"
#include "ot/path.hpp"
#include "ot/rgba.hpp"
#include "ot/ring_path.hpp"

namespace ot {

namespace {

constexpr int kMaxGlowPasses = 4;

// A box corner truncated, moved by `shift` and held within 0 .. limit, in double arithmetic so
// that far-off corners cannot overflow an int.
int clampedCorner(double v, double shift, int limit) {
    const double c = std::trunc(v) + shift;
    return static_cast<int>(std::clamp(c, 0.0, static_cast<double>(limit)));
}

}  // namespace

void drawGlowAround(Context& ctx, const Path& path, const Rgba& colour, int radiusPx, double strength,
                    double strokeWidthPx, int marginPx, int limitWidth, int limitHeight) {
    if (!(strength > 0.0) || radiusPx < 1 || path.isEmpty()) return;
    const std::optional<Box> box = path.boundingBox();
    if (!box) return;
    const int x0 = clampedCorner(box->x0, -marginPx, limitWidth);
    const int y0 = clampedCorner(box->y0, -marginPx, limitHeight);
    const int x1 = clampedCorner(box->x1, marginPx, limitWidth);
    const int y1 = clampedCorner(box->y1, marginPx, limitHeight);
    if (x1 <= x0 || y1 <= y0) return;

    // A glow across the whole frame (borders, large countries) takes a kept image of this thread;
    // smaller ones change their size with the view and are made for the call.
    std::optional<ScratchImage> kept;
    Image own;
    const bool wholeFrame = (x0 == 0 && x1 == limitWidth) || (y0 == 0 && y1 == limitHeight);
    if (wholeFrame) {
        kept.emplace(x1 - x0, y1 - y0);
    } else {
        own.create(x1 - x0, y1 - y0);
    }
    Image& glow = wholeFrame ? kept->image() : own;
    if (glow.isEmpty()) return;
    {
        Context g(glow);
        g.translate(-x0, -y0);
        if (strokeWidthPx > 0.0) {
            g.setStrokeWidth(strokeWidthPx);
            // A line folded over itself many times over takes a round pen, the way such lines
            // cost little; the blur takes away the difference its caps and joins make.
            if (g.isDenseLine(path)) {
                g.setStrokeCaps(StrokeCap::Round);
                g.setStrokeJoin(StrokeJoin::Round);
            }
            g.setStrokeStyle(colour);
            g.strokePath(path);
        } else {
            g.setFillStyle(colour);
            g.fillPath(path);
        }
    }
    blurImage(glow, radiusPx);

    // Further passes brighten the glow additively instead of widening it.
    ctx.setCompOp(CompOp::Plus);
    const int passes = std::min(static_cast<int>(std::trunc(strength + 0.999)), kMaxGlowPasses);
    for (int k = 1; k <= passes; ++k) {
        ctx.setGlobalAlpha(std::min(strength - (k - 1), 1.0));
        ctx.blitImage(x0, y0, glow);
    }
    ctx.setGlobalAlpha(1.0);
    ctx.setCompOp(CompOp::SrcOver);
}

void addGlow(Context& ctx, const Path& path, const Image& target, const Rgba& colour, double radiusPx,
             double strength, double strokeWidthPx) {
    const double r = std::trunc(radiusPx + 0.5);
    if (!(r >= 1.0)) return;
    const int radius = static_cast<int>(std::min(r, 32767.0));
    const double stroke = std::isfinite(strokeWidthPx) ? strokeWidthPx : 0.0;
    const int margin = 3 * radius + static_cast<int>(std::clamp(std::trunc(stroke), 0.0, 32767.0)) + 2;
    drawGlowAround(ctx, path, colour, radius, strength, stroke, margin, target.width(), target.height());
}

}  // namespace ot

#pragma once

namespace ot {

class Context;
class Path;
struct Rgba;

// The additive glow shared by the border glow and the highlight glow: the path, stroked with
// `strokeWidthPx` when above 0 or else filled, is drawn on a scratch image covering its bounding
// box widened by `marginPx` (kept inside 0 .. limitWidth, 0 .. limitHeight), blurred by `radiusPx` and added
// onto the context up to four times. Leaves the context at source-over and alpha 1.
void drawGlowAround(Context& ctx, const Path& path, const Rgba& colour, int radiusPx, double strength,
                    double strokeWidthPx, int marginPx, int limitWidth, int limitHeight);

}  // namespace ot

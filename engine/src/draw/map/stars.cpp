/*
 * Scatters up to starCount small translucent discs over the frame behind a globe view, drawing
 * each star's place, brightness and size from one generator started at a fixed seed, so the same
 * view and style give the same stars. Spots near the globe are passed over.
 */
#include "ot/stars.hpp"

#include <cmath>

#include "draw/map/globe_rim.hpp"
#include "core/xorshift.hpp"
#include "ot/context.hpp"
#include "ot/path.hpp"
#include "ot/projector.hpp"
#include "ot/rgba.hpp"
#include "ot/style.hpp"

namespace ot {

namespace {

// The fixed start keeps the field the same from one render of a view to the next.
constexpr uint32_t kStarSeed = 24288;
constexpr double kKeepOutPx = 2.0;  // no star this close to the globe

}  // namespace

void drawStars(Context& ctx, const Projector& projector, const MapStyle& style) {
  const View& view = projector.view;
  if (!style.starsShow || style.starCount < 1 || view.projection != kProjectionGlobe) return;
  const double s = view.height / 1080.0;
  const double w = view.width;
  const double h = view.height;
  const GlobeRim rim(projector);
  XorShift32 rng(kStarSeed);
  for (int32_t i = 0; i < style.starCount; ++i) {
    const double x = rng.unit() * w;
    const double y = rng.unit() * h;
    // A passed-over spot draws no star, so fewer than starCount may appear.
    if (rim.covers(x, y, kKeepOutPx)) continue;
    const double f = 0.25 + 0.75 * rng.unit();
    // Sizes follow the frame height against 1080: at 2160 pixels s is 2 and radii run from 1 to
    // 3.6 pixels.
    const double r = s * (0.5 + 1.3 * rng.unit());
    Rgba colour = style.starColour;
    colour.a *= f;
    Path star;
    star.addCircle(x, y, r);
    ctx.fillPath(star, toBl(colour));
  }
}

}  // namespace ot

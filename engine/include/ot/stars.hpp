#pragma once

namespace ot {

class Context;
class Projector;
struct MapStyle;

// Stars around the globe: style.starCount candidates from a generator seeded afresh each call,
// those inside the globe's rim (tilted with the view) or less than 2 px outside it dropped. Draws only on the globe
// projection with starsShow set and at least one candidate, so every frame of one size shows
// the same stars. Fills with the context's current operator.
void drawStars(Context& ctx, const Projector& projector, const MapStyle& style);

}  // namespace ot

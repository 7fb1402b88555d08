#pragma once
// Text layers over the map: country names, world places, and the place and road names of a
// regional map. Each keeps the screen box of everything it drew and drops a later item whose box
// would touch or overlap one of them, so the item drawn first wins the place.

#include <string>

namespace ot {

class Context;
class FontFace;
class Projector;
struct Dataset;
struct LabelStyle;
struct PlaceStyle;
struct RegionalLabelStyle;
struct RegionalMap;
struct View;

// Country names at their label points, lowest rank first, sized by rank. *drawn (when given) is
// set to 0 at once and finally to the number of labels drawn. Leaves the last stroke width set.
void drawLabels(Context& ctx, const Dataset& data, const Projector& projector, const View& view,
                const LabelStyle& style, const FontFace& face, int* drawn);

// Place dots with their names beside them, largest population first. *drawn and *missing (when
// given) are set to 0 at once; finally *drawn holds the number of dots drawn and *missing the
// number of names in `placesOnly` that matched no place. Dots are drawn without a face.
void drawPlaces(Context& ctx, const Dataset& places, const Projector& projector, const View& view,
                const PlaceStyle& style, const FontFace& face, int* drawn, int* missing);

// Place names, then road names along the longest straight stretch of each road, of a loaded
// package, each with a halo and a fade by zoom; a text is written once per frame at most.
// *drawn (when given) is 0 at once and finally the number of labels drawn. The context's state is
// kept. The projector must be built from `view`.
void drawRegionalLabels(Context& ctx, const RegionalMap& map, const Projector& projector, const View& view,
                        const RegionalLabelStyle& style, const FontFace& face, int* drawn);

// Copy of `text` with the letters a to z and the small Latin-1 letters (ä, ö, ü, é, ...) in
// capitals; ß and every other character unchanged. The byte length stays the same.
std::string upperUtf8(const std::string& text);

}  // namespace ot

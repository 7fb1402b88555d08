#pragma once
// Text layers over the map: country names, world places, and the place and road names of a
// regional map. Each keeps the screen box of everything it placed and drops a later item whose box
// would touch or overlap one of them, so the item placed first wins the place. A frame shares one
// LabelSpace between all its layers; the draw... calls without one keep a list of their own.

#include <memory>
#include <string>
#include <vector>

#include "ot/font.hpp"
#include "ot/geometry2d.hpp"
#include "ot/rgba.hpp"

namespace ot {

class Context;
class Image;
class LabelSpace;
class Projector;
struct Dataset;
struct LabelStyle;
struct PlaceStyle;
struct RegionalLabelStyle;
struct RegionalMap;
struct View;

// One text kept for a frame, drawn later in its layer's turn.
struct PlacedText {
  std::string text;
  GlyphRun run;
  double size = 0.0;  // font size in pixels
  Vec2 origin;        // baseline start
  Box box;            // the space it takes
  Rgba fill;
  Rgba halo;                // stroked under the text when haloWidth > 0; fills the frame when framed
  double haloWidth = 0.0;
  // When given, the halo's colour pixel by pixel in place of `halo`, its top left at haloTonesAt.
  std::shared_ptr<const Image> haloTones;
  Vec2 haloTonesAt;
  bool framed = false;      // drawn inside `frame`, edged in the fill colour `frameWidth` wide
  Box frame;
  double frameWidth = 0.0;
};

// What one text layer keeps on a frame: its texts and, for places, the dots drawn above them.
struct TextLayer {
  std::vector<PlacedText> texts;
  std::vector<Vec2> dots;
  double dotRadius = 0.0;
  Rgba dotColour;
  int count = 0;  // labels kept (country labels) or dots kept (places)
};

// Texts, then dots, of a layer. Leaves the last stroke width it set.
void drawTextLayer(Context& ctx, const FontFace& face, const TextLayer& layer);

// Before a layer is drawn on `ground`: each text without outline or box gets a thin halo as
// groundToneHalo decides: in the tone of the area it stands on where lines cross it, lightened or
// darkened where the text does not read there at 4.5:1. `sizeFactor` is the frame's height / 1080.
void haloOnUnreadableGround(TextLayer* layer, const Image& ground, double sizeFactor);

// Before a layer is drawn on `ground` under a look that makes lines glow: each text without outline
// or box that some line crosses gets a halo in its ground's tone, `width` wide, so the line stops
// short of the letters instead of glowing through them. Call it before haloOnUnreadableGround.
void knockOutLinesUnder(TextLayer* layer, const Image& ground, double width);

// The records of `data` that a map style's `markCountry` (names and groups, comma-separated) marks.
std::vector<int> markedCountries(const Dataset& data, const std::string& markCountry);

// Places decided against the frame's taken space, which gains every kept dot and name: the place
// names of a regional map written as dots with names. A name is left out where a text of the same
// name already stands by the place, and where it would run off the frame's right edge; otherwise a
// name that would leave the frame moves inside. *missing (when given) is the number of names in
// `placesOnly` that matched no place.
TextLayer placePlaces(const Dataset& places, const Projector& projector, const View& view, const PlaceStyle& style,
                      const FontFace& face, LabelSpace& space, int* missing);

// Place names, then road names along the longest straight stretch of each road, of a loaded
// package, each with a halo and a fade by zoom; a text is written once per frame at most.
// *drawn (when given) is 0 at once and finally the number of labels drawn. The context's state is
// kept. The projector must be built from `view`.
void drawRegionalLabels(Context& ctx, const RegionalMap& map, const Projector& projector, const View& view,
                        const RegionalLabelStyle& style, const FontFace& face, int* drawn);
// The same against the frame's taken space: a label must not touch what the space holds, a place
// named the same as a text already standing by it is left out, and every drawn label is added.
void drawRegionalLabels(Context& ctx, const RegionalMap& map, const Projector& projector, const View& view,
                        const RegionalLabelStyle& style, const FontFace& face, int* drawn, LabelSpace& space);

// Within this many pixels at 1080 lines two texts of the same name name the same spot.
constexpr double kSameSpotPx = 48.0;

}  // namespace ot

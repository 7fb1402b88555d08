#pragma once
// What a text stands on, read from the frame before the text is drawn, and the halo that keeps the
// text readable there. A text without an outline or box of its own gets a thin halo where some of
// the ground under it reads at less than 4.5:1 with the text's colour (the edges of the letters
// blend with their ground, so a ground at the 3:1 floor reads below it there).

#include <cstdint>
#include <vector>

#include "ot/geometry2d.hpp"
#include "ot/image.hpp"
#include "ot/rgba.hpp"

namespace ot {

struct Ground {
  // The pixel of the box least readable under the text, seen over black where it is not opaque.
  Rgba worst;
  // Its contrast with the text; above 21 when the box holds no pixel of the image.
  double lowestRatio = 22.0;
};

Ground groundUnder(const Image& image, const Box& box, const Rgba& text);

// The halo colour a text of colour `text` needs on `ground`: its worst pixel lightened or darkened
// just far enough for 4.5:1, with the text's alpha. False when the ground reads as it is.
bool haloForGround(const Ground& ground, const Rgba& text, Rgba* halo);

// The colour most of a box shows, seen over black, and whether something under the box stands out
// from it (a border, a coast, a road).
struct PlainGround {
  Rgba colour;
  bool found = false;    // the box holds pixels of the image
  bool crossed = false;  // something on the ground stands out from it
};
PlainGround plainGround(const Image& image, const Box& box);

// The halo of a text on the areas under its box (land, water, a lake, a card: colours filling a
// good share of it), not on the lines that cross it or the edges of other things. Where the text
// reads at 4.5:1 on its only area and something crosses the box, the halo is that area's own
// colour; where it reads worse on some area, that area lightened or darkened just enough. Each
// with the text's alpha.
struct AreaTone {
  uint32_t argb = 0;  // the area's pixels as the image holds them
  Rgba tone;          // the halo over it
};
struct GroundHalo {
  bool needed = false;
  bool crossed = false;  // something on the ground stands out from its plain colour
  // One colour for the whole halo: the tone of the least readable area.
  Rgba colour;
  // For a text on more than one area that it does not read on alike: each area's tone.
  std::vector<AreaTone> tones;
};
GroundHalo groundToneHalo(const Image& image, const Box& box, const Rgba& text);

// The halo's colours pixel by pixel over `area` of the ground, as an image whose top left corner
// is at *corner: a pixel of one of the halo's areas takes that area's tone, any other pixel (a
// line, an edge, another text) the tone of the nearest area pixel. Empty when the area holds no
// pixel of the ground or none of the halo's areas.
Image haloToneImage(const Image& ground, const Box& area, const GroundHalo& halo, Vec2* corner);

// Stroke width of a halo added for the ground: thin, but wide enough to show around small type.
double groundHaloWidth(double sizeFactor);

}  // namespace ot

#pragma once
// The overlays drawn over the world map (route, pointers, information box, navigation display)
// and the pixel look applied to the finished frame. Drawing steps report no errors: what cannot
// be resolved, projected or shaped is left out.

#include <cstdint>
#include <vector>

#include "ot/dataset.hpp"
#include "ot/geometry2d.hpp"
#include "ot/info_box_style.hpp"
#include "ot/navigation_hud.hpp"
#include "ot/pixel_style.hpp"
#include "ot/pointer_style.hpp"
#include "ot/route_style.hpp"
#include "ot/view.hpp"

namespace ot {

class Context;
class FontFace;
class Image;
class Projector;

// The travel route: great-circle legs between the named stations (or the given polyline), drawn
// up to the eased progress in the line pattern, with glow, station dots and a marker at its head.
// `land` is the world countries set; `places` (world places) and `regionalPlaces` (the place
// package's places) may be null. `target` is the frame, read only for its size. Uses the
// context's transform and leaves the stroke width, caps and join set.
void drawRoute(Context& ctx, const Dataset& land, const Projector& projector, const View& view,
               const RouteStyle& style, const Image& target, RouteStats* stats, const Dataset* places,
               const Dataset* regionalPlaces);

// Where a route's points stand on the screen, each moved by whole turns next to the view's centre;
// points on the far side of the globe are left out. A route drawn frame after frame is projected
// from what the thread keeps of it.
std::vector<Vec2> projectRoutePoints(const std::vector<Point>& points, const Projector& projector);

// Marks the named countries and places: areas, outlines, pulse rings or map pins. *drawn (when
// given) receives the number of names marked.
void drawPointers(Context& ctx, const Dataset& land, const Projector& projector, const View& view,
                  const PointerStyleSet& style, const Image& target, int* drawn, const Dataset* places,
                  const Dataset* regionalPlaces);

// The record of `countries` whose shape covers the pixel (x, y), holes and enclaves respected;
// -1 for none (water, or only the far side of the globe).
int32_t countryAtScreenPoint(const Dataset& countries, const Projector& projector, const View& view, double x,
                             double y);

// The fact card of the named country, or of the country under the frame's centre. *drawn (when
// given) tells whether the card was drawn.
void drawInfoBox(Context& ctx, const Dataset& countries, const Projector& projector, const View& view,
                 const InfoBoxStyle& style, const FontFace& face, bool* drawn);
// The same beside the frame's other panels: in its own corner when that is free, else stacked
// below (top corners) or above (bottom corners) the panels there, else likewise in the next corner
// (top left, top right, bottom left, bottom right, in turn). Left out when no corner has room.
void drawInfoBox(Context& ctx, const Dataset& countries, const Projector& projector, const View& view,
                 const InfoBoxStyle& style, const FontFace& face, bool* drawn, const std::vector<Box>& panels);
// Halos for the card's texts where its see-through backing, over the ground it lies on, leaves a
// text colour under 3:1; a width of 0 means none.
struct InfoBoxHalos {
    Rgba text;
    Rgba accent;
    double textWidth = 0.0;
    double accentWidth = 0.0;
};
// The halos the card needs over `area` of `ground`, read before the card is drawn.
InfoBoxHalos infoBoxHalos(const Image& ground, const Box& area, const InfoBoxStyle& style, double sizeFactor);
void drawInfoBox(Context& ctx, const Dataset& countries, const Projector& projector, const View& view,
                 const InfoBoxStyle& style, const FontFace& face, bool* drawn, const std::vector<Box>& panels,
                 const InfoBoxHalos& halos);
// Where that card goes on this frame; false when it is not drawn.
bool infoBoxArea(const Dataset& countries, const Projector& projector, const View& view, const InfoBoxStyle& style,
                 const FontFace& face, const std::vector<Box>& panels, Box* area);

// The route card (when `hud.panel`) at the top left and the compass card at the top right.
// `face` should be the variable font with a "wght" axis.
void drawNavigationHud(Context& ctx, const View& view, const FontFace& face, const NavigationHud& hud);
// The frame areas of the cards drawNavigationHud draws with a loaded face; none when it draws nothing.
std::vector<Box> navigationHudBoxes(const View& view, const NavigationHud& hud);

// Applies the pixel look in place. True when applied or when there was nothing to do; false,
// leaving the image unchanged, for a side above 16384 pixels, more than 67,108,864 pixels or
// working memory that cannot be had.
bool applyPixelStyle(Image& image, const PixelStyle& style);

}  // namespace ot

#pragma once
// The steps of the world map frame that work on whole images or the whole frame. `s` is the
// frame's scale factor, view height / 1080.

#include <cstdint>
#include <vector>

#include "ot/dataset.hpp"

namespace ot {

class Context;
class Image;
class Path;
class Projector;
struct ColourFill;
struct CountrySelection;
struct MapStyle;
struct View;

// Paths of one frame's land, sorted by how each record is drawn.
struct LandPaths {
    Path* plain;
    Path* highlight;
    Path* whole;  // plain + highlight + every coloured path
};

// The whole land, moved by the shadow offset, blurred and laid under the land, inside the map's area.
void drawLandShadow(Context& ctx, const Path& land, const Projector& projector, const MapStyle& style, double s);

// Fills that tile the land, `first` (when given) before the others, each in its colour: where
// neighbours of different colours meet, they share their border's pixels.
void fillTogether(Context& ctx, const std::vector<ColourFill>& fills, const Path* first, uint32_t firstArgb);

// Whether the style draws the plain land in one solid colour (the land colour), so that it can be
// filled together with the countries of other colours.
bool landIsOneColour(const MapStyle& style);

// Whether the style's land style draws from all land as one path.
bool landStyleNeedsWhole(const MapStyle& style);

// The land in the style's land style (flat, shaded, dots, night lights, mesh or raised).
void drawLand(Context& ctx, const LandPaths& paths, const Dataset& land, const Projector& projector,
              const MapStyle& style, const CountrySelection& selection, std::vector<Point>* scratch);

// The whole land and the part of its edges that is real coast.
struct LandEdges {
    const Path* land;
    const Path* coast;
};

// Whether the style draws a coast outline.
bool drawsCoastOutline(const MapStyle& style);
// How far from the coast its outline's stroke can reach, joins included, in pixels.
double coastOutlineReach(const MapStyle& style, double s);

// The outer half of a stroke along the coast, cut away where it lies over land, inside the map's area.
void drawCoastOutline(Context& ctx, const LandEdges& edges, const Projector& projector, const MapStyle& style,
                      double s);

// Blurs the finished target away from the focus row of a tilted view. No context may be open on it.
void applyTiltShift(Image& target, const Projector& projector, const MapStyle& style, double s);

// The sun and its halo on the visible side of the globe.
void drawSun(Context& ctx, const Projector& projector, const MapStyle& style, double s);

// Darkened frame edges, round or stretched along an angle.
void drawVignette(Context& ctx, const MapStyle& style, const View& view);

// Film grain: one seeded random factor per cell column, drawn anew every cell row.
void applyFilmGrain(Image& target, const MapStyle& style, double s);

// Scales every channel, alpha included, by the map's opacity.
void applyOpacity(Image& target, double opacity);

}  // namespace ot

#pragma once
// One frame of the world base map.

#include <cstdint>
#include <string>

#include "ot/dataset.hpp"

namespace ot {

class Image;
struct MapStyle;
struct View;

// The optional world layers of the frame's detail level; not owned. Null: the layer is absent.
struct MapLayers {
    const Dataset* lakes = nullptr;
    const Dataset* borders = nullptr;
};

struct RenderStats {
    int32_t countries = 0;  // land records drawn with at least one ring
    int32_t rings = 0;      // rings drawn, lakes and borders included, each once however many world copies
    int32_t points = 0;     // points of the land records sent through the projector, per world copy
    double milliseconds = 0.0;
    int32_t firstHighlight = -1;  // record of the first highlighted country
    bool partialMatch = false;    // ... found by a substring of its name
    bool unresolved = false;      // markCountry was not empty but highlighted nothing
};

// Draws the world map of `land` (the countries set of the frame's detail level) into `target`:
// background, land in its style, highlighted and coloured countries with their glow, shadow and
// coast outline, lakes, borders, grid, tilt-shift blur, day and night, sun, vignette, grain,
// opacity and anaglyph. `stats` and `err` may be null; `err` is emptied first.
// False, drawing nothing and leaving `stats` alone, for an empty target ("Zielbild ist leer") or a
// land set without records ("kein Datensatz geladen").
bool renderMap(Image& target, const Dataset& land, const View& view, const MapStyle& style, RenderStats* stats,
               std::string* err, const MapLayers& layers);

}  // namespace ot

#pragma once
// Which countries of the world map stand out and how they are coloured, from the three texts of
// the map style: the highlight list, the colour pairs and the value pairs.

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "ot/colour_list.hpp"
#include "ot/country_groups.hpp"
#include "ot/dataset.hpp"
#include "ot/path.hpp"
#include "ot/rgba.hpp"

namespace ot {

struct MapStyle;

// A name in the highlight and colour lists stands for an exact country name first, then a group,
// and only then for the countries whose names hold it (countriesNamed). In the colour list a
// country named exactly keeps its colour over any group or part of a name named with it, and a
// part of a name over a group, whatever their order.

// "name: value" items separated by ';' or ','; each item is split at its last colon and trimmed.
// Items without a colon or with an empty side are dropped. Only the first kMaxListNames items that
// are not blank are read, as with every name list.
std::vector<std::pair<std::string, std::string>> splitPairs(const std::string& text);

// "#rrggbb", "#rrggbbaa" or a German colour name (opaque), each name also with "hell" or "dunkel"
// before it, in any case ("GRÜN"). False, *out untouched, for anything else.
bool parseColour(const std::string& text, Rgba* out);

struct CountrySelection {
    std::vector<int> highlights;  // record indices in the order found; duplicates allowed
    int firstHighlight = -1;
    bool partialMatch = false;
    bool unresolved = false;      // the highlight text was not empty but highlighted nothing
    std::map<int, Rgba> colours;  // record index -> own colour; value colours replace pair colours
};

// Parses markCountry, countryColours and countryValues of the style, in that order, against the
// land set. Each list is resolved once for its text and set and then taken from a cache.
CountrySelection selectCountries(const Dataset& land, const MapStyle& style);

// Countries of one colour, filled together: where two of them meet, the shared border is
// covered in full instead of by two half-covered edges with the ground showing between.
struct ColourFill {
    uint32_t argb = 0;
    Path path;
};

// The fill of this colour, added when it is the first country of it; fills keep that order.
Path* fillOfColour(std::vector<ColourFill>* fills, uint32_t argb);

}  // namespace ot

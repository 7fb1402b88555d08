/*
 * Turns the map style's highlight list, colour pairs and value pairs into a CountrySelection for
 * one land data set, each list resolved once and then served from its own cache, keyed by the text
 * and the set's serial. Pair lists are cut into items by forEachItem; colour values go through
 * parseColour, which takes hex forms, table names and names with a lightening or darkening prefix,
 * and numbers go through parseNumber in the C locale. Colour pairs are applied from the most
 * general entries to the most exact, and value colours are written last, so they replace pair
 * colours. fillOfColour then gathers the countries of each colour into one shared path.
 */
#include "draw/map/colouring.hpp"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <locale.h>
#include <string_view>

#include "core/list_cache.hpp"
#include "ot/case_fold.hpp"
#include "ot/country_groups.hpp"
#include "ot/labels.hpp"
#include "ot/name_list.hpp"
#include "ot/style.hpp"

namespace ot {

namespace {

// Channels run from 0 to 1; a named colour is always opaque.
struct NamedColour {
    const char* name;
    double r, g, b;
};

constexpr NamedColour kNamed[] = {
    {"rot", 0.9, 0.18, 0.15},        {"dunkelrot", 0.55, 0.08, 0.08},   {"blau", 0.2, 0.42, 0.9},
    {"dunkelblau", 0.1, 0.18, 0.48}, {"hellblau", 0.45, 0.72, 0.95},    {"gruen", 0.2, 0.7, 0.35},
    {"grün", 0.2, 0.7, 0.35},        {"dunkelgruen", 0.08, 0.38, 0.18}, {"dunkelgrün", 0.08, 0.38, 0.18},
    {"gelb", 0.97, 0.82, 0.2},       {"orange", 0.96, 0.55, 0.15},      {"violett", 0.58, 0.3, 0.8},
    {"lila", 0.58, 0.3, 0.8},        {"rosa", 0.95, 0.55, 0.72},        {"pink", 0.95, 0.25, 0.6},
    {"tuerkis", 0.15, 0.75, 0.72},   {"türkis", 0.15, 0.75, 0.72},      {"braun", 0.48, 0.32, 0.18},
    {"weiss", 0.96, 0.96, 0.94},     {"weiß", 0.96, 0.96, 0.94},        {"schwarz", 0.05, 0.05, 0.06},
    {"grau", 0.55, 0.55, 0.57},      {"hellgrau", 0.78, 0.78, 0.8},     {"dunkelgrau", 0.28, 0.28, 0.3},
};
// Stops the build if entries are added to or removed from the table without this count changing
// too.
static_assert(std::size(kNamed) == 24);

// Every colour name also takes these prefixes; a name of the table with its prefix keeps its own colour.
constexpr char kLightPrefix[] = "hell";
constexpr char kDarkPrefix[] = "dunkel";
// Worked on a channel of 0.2: lightening gives 0.2 + 0.8 × 0.45 = 0.56, and darkening gives 0.2 ×
// 0.55 = 0.11.
constexpr double kLightening = 0.45;  // share of white mixed in
constexpr double kDarkening = 0.55;   // share of the colour kept

// Exact, case-sensitive match; callers fold the case before asking.
const NamedColour* namedColour(std::string_view name) {
    for (const NamedColour& named : kNamed)
        if (name == named.name) return &named;
    return nullptr;
}

// Only these four ASCII blanks are trimmed; any other space character stays part of a name.
bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

std::string_view trim(std::string_view s) {
    while (!s.empty() && isBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && isBlank(s.back())) s.remove_suffix(1);
    return s;
}

// Lower case only, because parseColour folds the case first; -1 marks a character that is not a
// hex digit.
int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// The C library's string-to-double in the C locale, whatever the process locale is: a user's
// "12.5" must not read as 12 under a German locale.
bool parseNumber(const std::string& text, double* out) {
    // Made once, on the first call; if it cannot be made, every number fails to parse.
    static const locale_t cLocale = newlocale(LC_NUMERIC_MASK, "C", static_cast<locale_t>(0));
    if (cLocale == static_cast<locale_t>(0)) return false;
    const char* start = text.c_str();
    char* end = nullptr;
    // Cleared so that an ERANGE seen below can only come from this strtod_l call.
    errno = 0;
    const double v = strtod_l(start, &end, cLocale);
    // Overflow and underflow are rejected, while any text after the number is ignored.
    if (end == start || errno == ERANGE) return false;
    *out = v;
    return true;
}

// Calls back with each of the first kMaxListNames items of a pair list (split at ';' and ',')
// that are not blank, with its name and value: the trimmed sides of its last colon, both empty
// when it has none. Returns how many items that are not blank came after those.
template <typename Visit>
size_t forEachItem(std::string_view rest, Visit visit) {
    // For "a:1;;b, c:2" the items are "a:1", "", "b" and "c:2": the empty one is skipped, "b" is
    // visited with an empty name and value, and "x:y:z" would give the name "x:y" and the value
    // "z".
    size_t used = 0;
    size_t leftOut = 0;
    while (true) {
        const size_t cut = rest.find_first_of(";,");
        const std::string_view item = trim(rest.substr(0, cut));
        if (!item.empty() && used == kMaxListNames) {
            ++leftOut;
        } else if (!item.empty()) {
            ++used;
            const size_t colon = item.rfind(':');
            if (colon != std::string_view::npos) visit(item, trim(item.substr(0, colon)), trim(item.substr(colon + 1)));
            else visit(item, std::string_view(), std::string_view());
        }
        if (cut == std::string_view::npos) break;
        rest.remove_prefix(cut + 1);
    }
    return leftOut;
}

// The records a typed name stands for, counted as a name looked up.
NamedCountries recordsNamed(const Dataset& land, const std::string& name) {
    // Relaxed, since this only counts lookups and orders no other data.
    listNamesLookedUp().fetch_add(1, std::memory_order_relaxed);
    return countriesNamed(land, name);
}

// The highlight list's records, and the first of them with how it was found.
struct Highlights {
    std::vector<int> records;
    int first = -1;
    bool partial = false;
};

// Records are appended name by name, so two names finding one country list it twice; first and
// partial come from the first name that found anything.
Highlights resolveHighlights(const Dataset& land, const std::string& text) {
    Highlights found;
    for (const std::string& piece : boundedNameList(text, Repeats::merged).names) {
        const NamedCountries named = recordsNamed(land, piece);
        if (found.records.empty() && !named.records.empty()) {
            found.first = named.records.front();
            found.partial = named.partial;
        }
        found.records.insert(found.records.end(), named.records.begin(), named.records.end());
    }
    return found;
}

using Colours = std::map<int, Rgba>;

// The more general an entry, the earlier it is coloured: continents and regions first, then the
// countries a part of a name stands for, then the countries named exactly, so that "Frankreich:
// rot, Europa: blau" leaves France red and "Nordkorea: blau, Korea: rot" North Korea blue; within
// each, a later entry wins.
int generality(const NamedCountries& named) { return named.group ? 0 : named.partial ? 1 : 2; }

Colours resolveColourPairs(const Dataset& land, const std::string& text) {
    std::vector<std::pair<NamedCountries, Rgba>> named;
    for (const auto& [name, value] : splitPairs(text)) {
        Rgba colour;
        // A value that is not a colour drops its pair before any lookup, so that pair counts no
        // lookup.
        if (parseColour(value, &colour)) named.emplace_back(recordsNamed(land, name), colour);
    }
    Colours colours;
    // Later tiers overwrite earlier ones in the map, and within a tier a later entry overwrites an
    // earlier one for the same record.
    for (const int tier : {0, 1, 2}) {
        for (const auto& [records, colour] : named) {
            if (generality(records) != tier) continue;
            for (int i : records.records) colours[i] = colour;
        }
    }
    return colours;
}

using Values = std::vector<std::pair<int, double>>;

// Uses findCountry only, not countriesNamed, so each value pair colours at most one record; a pair
// whose number fails to parse is skipped before its lookup is counted.
Values resolveValuePairs(const Dataset& land, const std::string& text) {
    Values kept;
    for (const auto& [name, value] : splitPairs(text)) {
        double v = 0.0;
        if (!parseNumber(value, &v)) continue;
        listNamesLookedUp().fetch_add(1, std::memory_order_relaxed);
        const int found = land.findCountry(name, nullptr, false);
        if (found >= 0) kept.emplace_back(found, v);
    }
    return kept;
}

ListCache<Highlights> highlightCache;
ListCache<Colours> colourCache;
ListCache<Values> valueCache;

// The serial keeps entries made for one data set from being served for another set with the same
// text.
ListKey keyOf(const Dataset& land, const std::string& text) { return ListKey{text, {land.serial.value()}, 0}; }

void selectHighlights(const Dataset& land, const std::string& text, CountrySelection* sel) {
    const auto found = highlightCache.get(keyOf(land, text), [&] { return resolveHighlights(land, text); });
    sel->highlights = found->records;
    sel->firstHighlight = found->first;
    sel->partialMatch = found->partial;
    sel->unresolved = !text.empty() && sel->highlights.empty();
}

void selectValueColours(const Dataset& land, const MapStyle& style, CountrySelection* sel) {
    const auto kept =
        valueCache.get(keyOf(land, style.countryValues), [&] { return resolveValuePairs(land, style.countryValues); });
    // fmin and fmax skip NaN values, so a NaN does not move the range unless it comes first.
    double lowest = 0.0;
    double highest = 0.0;
    for (size_t k = 0; k < kept->size(); ++k) {
        const double v = (*kept)[k].second;
        lowest = k == 0 ? v : std::fmin(lowest, v);
        highest = k == 0 ? v : std::fmax(highest, v);
    }
    double lo = style.valueMin;
    double hi = style.valueMax;
    // Equal bounds mean the range is taken from the data: for values 10, 30 and 20 it becomes 10
    // to 30, and 20 maps to t = 0.5.
    if (lo == hi) {
        lo = lowest;
        hi = highest;
    }
    const Rgba& a = style.valueLowColour;
    const Rgba& b = style.valueHighColour;
    for (const auto& [index, v] : *kept) {
        // A span of about zero puts every value at the midpoint; values outside are clamped, so
        // with lo 0 and hi 100 a value of 150 gives t = 1.
        double t = (hi - lo > 1e-12) ? (v - lo) / (hi - lo) : 0.5;
        if (std::isnan(t)) t = 0.0;
        t = std::fmin(std::fmax(t, 0.0), 1.0);
        sel->colours[index] = Rgba{a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
                                   a.a + (b.a - a.a) * t};
    }
}

}  // namespace

std::vector<std::pair<std::string, std::string>> splitPairs(const std::string& text) {
    std::vector<std::pair<std::string, std::string>> pairs;
    forEachItem(text, [&](std::string_view, std::string_view name, std::string_view value) {
        if (!name.empty() && !value.empty()) pairs.emplace_back(std::string(name), std::string(value));
    });
    return pairs;
}

// An item is unused when a side is empty, its value is no colour, or its name finds no records;
// the whole item text is kept, and each name looked up adds to the lookup count.
UnusedColourEntries unusedColourEntries(const Dataset& land, const std::string& text) {
    UnusedColourEntries unused;
    unused.leftOut = forEachItem(text, [&](std::string_view item, std::string_view name, std::string_view value) {
        Rgba colour;
        const bool used = !name.empty() && !value.empty() && parseColour(std::string(value), &colour) &&
                          !recordsNamed(land, std::string(name)).records.empty();
        if (!used) unused.entries.emplace_back(item);
    });
    return unused;
}

// Spaces and tabs are removed anywhere before the case is folded, so "Dunkel Blau" reads as
// "dunkelblau".
bool parseColour(const std::string& text, Rgba* out) {
    std::string s;
    for (char c : text)
        if (c != ' ' && c != '\t') s.push_back(c);
    s = foldCase(s);
    if (s.empty()) return false;
    if (s[0] == '#') {
        const size_t digits = s.size() - 1;
        if (digits != 6 && digits != 8) return false;
        // The alpha channel stays 1 unless eight digits give it: "#FF8000" folds to "#ff8000" and
        // gives 1, 128/255 ≈ 0.502, 0.
        double channel[4] = {0, 0, 0, 1};
        for (size_t k = 0; k < digits / 2; ++k) {
            const int hi = hexDigit(s[1 + 2 * k]);
            const int lo = hexDigit(s[2 + 2 * k]);
            if (hi < 0 || lo < 0) return false;
            channel[k] = (hi * 16 + lo) / 255.0;
        }
        *out = Rgba{channel[0], channel[1], channel[2], channel[3]};
        return true;
    }
    // Checked before the prefixes, so "dunkelblau" keeps its own table colour instead of becoming
    // a darkened "blau".
    if (const NamedColour* named = namedColour(s)) {
        *out = Rgba{named->r, named->g, named->b, 1.0};
        return true;
    }
    const std::string_view written(s);
    for (const bool light : {true, false}) {
        const std::string_view prefix = light ? kLightPrefix : kDarkPrefix;
        if (!written.starts_with(prefix)) continue;
        const std::string_view base = written.substr(prefix.size());
        // A doubled prefix such as "hellhellblau" is refused, and so is a prefix followed by a
        // name that is not in the table.
        if (base.starts_with(kLightPrefix) || base.starts_with(kDarkPrefix)) return false;
        const NamedColour* named = namedColour(base);
        if (!named) return false;
        const auto shade = [light](double c) { return light ? c + (1.0 - c) * kLightening : c * kDarkening; };
        *out = Rgba{shade(named->r), shade(named->g), shade(named->b), 1.0};
        return true;
    }
    return false;
}

// Value colours come last, so they overwrite the colour-pair entries for the same records.
CountrySelection selectCountries(const Dataset& land, const MapStyle& style) {
    CountrySelection sel;
    selectHighlights(land, style.markCountry, &sel);
    sel.colours = *colourCache.get(keyOf(land, style.countryColours),
                                   [&] { return resolveColourPairs(land, style.countryColours); });
    selectValueColours(land, style, &sel);
    return sel;
}

// Linear search over the fills; a returned pointer holds only until a later new colour makes the
// vector grow.
Path* fillOfColour(std::vector<ColourFill>* fills, uint32_t argb) {
    for (ColourFill& f : *fills) {
        if (f.argb == argb) return &f.path;
    }
    fills->push_back(ColourFill{argb, Path()});
    // Countries do not overlap one another.
    fills->back().path.setFiguresDisjoint(true);
    return &fills->back().path;
}

// The other list fields keep the default style's values and are resolved as well, but only the
// highlights are returned.
std::vector<int> markedCountries(const Dataset& data, const std::string& markCountry) {
    MapStyle style;
    style.markCountry = markCountry;
    return selectCountries(data, style).highlights;
}

}  // namespace ot

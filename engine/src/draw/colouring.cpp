/*
 * Turns a style's country texts into a CountrySelection: highlighted records, colours from
 * name:colour pairs and colours mixed from name:value pairs. selectCountries runs these in that
 * order, so a value colour replaces a pair colour for the same record. Names resolve through
 * recordsNamed (exact country, then a group matched by matchesGroup with German aliases, then a
 * country whose name holds the text), colours through parseColour (hex, a German colour name, or
 * one with a light or dark prefix). fillOfColour gathers one path per ARGB value.
 */
#include "draw/colouring.hpp"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <locale.h>
#include <string_view>

#include "ot/style.hpp"

namespace ot {

namespace {

// Both names are lowercase, as matchesGroup compares them with a lower-cased input.
struct GroupAlias {
    const char* german;
    const char* group;
};

// German group names; the English names are the set's continent, region and subregion texts.
constexpr GroupAlias kAlias[] = {
    {"europa", "europe"},
    {"asien", "asia"},
    {"afrika", "africa"},
    {"nordamerika", "north america"},
    {"suedamerika", "south america"},
    {"südamerika", "south america"},
    {"ozeanien", "oceania"},
    {"antarktis", "antarctica"},
    {"amerika", "americas"},
    {"westeuropa", "western europe"},
    {"osteuropa", "eastern europe"},
    {"nordeuropa", "northern europe"},
    {"suedeuropa", "southern europe"},
    {"südeuropa", "southern europe"},
    {"ostasien", "eastern asia"},
    {"suedostasien", "south-eastern asia"},
    {"südostasien", "south-eastern asia"},
    {"westasien", "western asia"},
    {"zentralasien", "central asia"},
    {"suedasien", "southern asia"},
    {"südasien", "southern asia"},
    {"nordafrika", "northern africa"},
    {"westafrika", "western africa"},
    {"ostafrika", "eastern africa"},
    {"zentralafrika", "middle africa"},
    {"suedafrika (region)", "southern africa"},
    {"karibik", "caribbean"},
};
// The asserted count must change with the table.
static_assert(std::size(kAlias) == 27);

// Channels lie in 0 … 1, as Rgba takes them.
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
static_assert(std::size(kNamed) == 24);

// Every colour name also takes these prefixes; a name of the table with its prefix keeps its own colour.
constexpr char kLightPrefix[] = "hell";
constexpr char kDarkPrefix[] = "dunkel";
// For example gelb's blue 0.2 lightens to 0.2 + 0.8 × 0.45 = 0.56, and blau's blue 0.9 darkens to
// 0.9 × 0.55 = 0.495.
constexpr double kLightening = 0.45;  // share of white mixed in
constexpr double kDarkening = 0.55;   // share of the colour kept

// Exact match only, so the name must already be lowercase.
const NamedColour* namedColour(std::string_view name) {
    for (const NamedColour& named : kNamed)
        if (name == named.name) return &named;
    return nullptr;
}

// Only A–Z change; UTF-8 bytes pass unchanged, so "Grün" becomes "grün", which the table holds,
// but "GRÜN" matches nothing.
std::string lowerAscii(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

std::string_view trim(std::string_view s) {
    while (!s.empty() && isBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && isBlank(s.back())) s.remove_suffix(1);
    return s;
}

bool groupTextEquals(const Dataset& set, uint32_t offset, const std::string& group) {
    const char* text = set.str(offset);
    // An empty text in the set never matches.
    return text[0] != '\0' && lowerAscii(text) == group;
}

// Uppercase hex digits are not taken here; parseColour lower-cases first.
int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// The C library's string-to-double in the C locale, whatever the process locale is: a user's
// "12.5" must not read as 12 under a German locale.
bool parseNumber(const std::string& text, double* out) {
    // The locale is made once; if that failed, every parse fails.
    static const locale_t cLocale = newlocale(LC_NUMERIC_MASK, "C", static_cast<locale_t>(0));
    if (cLocale == static_cast<locale_t>(0)) return false;
    const char* start = text.c_str();
    char* end = nullptr;
    // errno is cleared so an ERANGE from an earlier call is not taken for this one. Only the start
    // is checked: "12abc" still reads as 12.
    errno = 0;
    const double v = strtod_l(start, &end, cLocale);
    if (end == start || errno == ERANGE) return false;
    *out = v;
    return true;
}

// Calls back with every item of a pair list (split at ';' and ','), and its name and value: the
// trimmed sides of its last colon, both empty when it has none.
template <typename Visit>
void forEachItem(std::string_view rest, Visit visit) {
    while (true) {
        const size_t cut = rest.find_first_of(";,");
        const std::string_view item = rest.substr(0, cut);
        // The last colon splits, so "a:b:c" has name "a:b" and value "c".
        const size_t colon = item.rfind(':');
        if (colon != std::string_view::npos) visit(item, trim(item.substr(0, colon)), trim(item.substr(colon + 1)));
        else visit(item, std::string_view(), std::string_view());
        if (cut == std::string_view::npos) break;
        rest.remove_prefix(cut + 1);
    }
}

// Appends in record order every record whose continent, region or subregion matches.
void addGroup(const Dataset& land, const std::string& group, std::vector<int>* out) {
    const int count = static_cast<int>(land.records.size());
    for (int i = 0; i < count; ++i)
        if (matchesGroup(land, land.records[i], group)) out->push_back(i);
}

// The records a typed name stands for: an exact country name first, then a continent or region
// ("Afrika" is the continent, not South Africa), and only then a country whose name holds it.
struct NamedRecords {
    std::vector<int> records;
    bool partial = false;  // found by the last of the three
};

NamedRecords recordsNamed(const Dataset& land, const std::string& name) {
    NamedRecords named;
    int found = land.findCountry(name, nullptr, true);
    if (found < 0) {
        addGroup(land, name, &named.records);
        // A group hit returns before the partial search, so partial stays false.
        if (!named.records.empty()) return named;
        found = land.findCountry(name, &named.partial, false);
    }
    if (found >= 0) named.records.push_back(found);
    return named;
}

void parseHighlights(const Dataset& land, const std::string& text, CountrySelection* sel) {
    std::string_view rest(text);
    while (true) {
        const size_t comma = rest.find(',');
        const std::string piece(trim(rest.substr(0, comma)));
        if (!piece.empty()) {
            const NamedRecords named = recordsNamed(land, piece);
            // Only the first piece that resolves sets firstHighlight and partialMatch; later
            // pieces just append.
            if (sel->highlights.empty() && !named.records.empty()) {
                sel->firstHighlight = named.records.front();
                sel->partialMatch = named.partial;
            }
            sel->highlights.insert(sel->highlights.end(), named.records.begin(), named.records.end());
        }
        if (comma == std::string_view::npos) break;
        rest.remove_prefix(comma + 1);
    }
    // Text holding only blanks and commas also counts as unresolved.
    sel->unresolved = !text.empty() && sel->highlights.empty();
}

void parseColourPairs(const Dataset& land, const std::string& text, CountrySelection* sel) {
    for (const auto& [name, value] : splitPairs(text)) {
        Rgba colour;
        // A pair whose colour does not parse is skipped; a later pair for the same record replaces
        // an earlier one.
        if (!parseColour(value, &colour)) continue;
        for (int i : recordsNamed(land, name).records) sel->colours[i] = colour;
    }
}

void parseValuePairs(const Dataset& land, const MapStyle& style, CountrySelection* sel) {
    std::vector<std::pair<int, double>> kept;
    double lowest = 0.0;
    double highest = 0.0;
    for (const auto& [name, value] : splitPairs(style.countryValues)) {
        double v = 0.0;
        if (!parseNumber(value, &v)) continue;
        // Value pairs resolve only to a single country, never to a group.
        const int found = land.findCountry(name, nullptr, false);
        if (found < 0) continue;
        // The first kept value sets both bounds; fmin and fmax pass over a NaN operand.
        lowest = kept.empty() ? v : std::fmin(lowest, v);
        highest = kept.empty() ? v : std::fmax(highest, v);
        kept.emplace_back(found, v);
    }
    double lo = style.valueMin;
    double hi = style.valueMax;
    // Equal style bounds mean the kept values set the range: with 10, 30 and 20, lo is 10, hi 30,
    // and 20 gets t = 0.5.
    if (lo == hi) {
        lo = lowest;
        hi = highest;
    }
    const Rgba& a = style.valueLowColour;
    const Rgba& b = style.valueHighColour;
    for (const auto& [index, v] : kept) {
        // A span of at most 1e-12, including hi below lo, gives the middle colour; NaN becomes the
        // low colour, and clamping gives values outside the range the end colours.
        double t = (hi - lo > 1e-12) ? (v - lo) / (hi - lo) : 0.5;
        if (std::isnan(t)) t = 0.0;
        t = std::fmin(std::fmax(t, 0.0), 1.0);
        sel->colours[index] = Rgba{a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
                                   a.a + (b.a - a.a) * t};
    }
}

}  // namespace

bool matchesGroup(const Dataset& set, const CountryRecord& record, const std::string& group) {
    // The input is lower-cased before the alias lookup; only an exact alias is replaced, and the
    // English result is compared with the record's three texts.
    std::string name = lowerAscii(group);
    if (name.empty()) return false;
    for (const GroupAlias& alias : kAlias) {
        if (name == alias.german) {
            name = alias.group;
            break;
        }
    }
    return groupTextEquals(set, record.continent, name) || groupTextEquals(set, record.region, name) ||
           groupTextEquals(set, record.subregion, name);
}

std::vector<std::pair<std::string, std::string>> splitPairs(const std::string& text) {
    std::vector<std::pair<std::string, std::string>> pairs;
    forEachItem(text, [&](std::string_view, std::string_view name, std::string_view value) {
        // Items lacking a name or a value are dropped; both ';' and ',' separate items.
        if (!name.empty() && !value.empty()) pairs.emplace_back(std::string(name), std::string(value));
    });
    return pairs;
}

std::vector<std::string> unusedColourEntries(const Dataset& land, const std::string& text) {
    std::vector<std::string> unused;
    forEachItem(text, [&](std::string_view item, std::string_view name, std::string_view value) {
        Rgba colour;
        // Uses the same tests as parseColourPairs, so each trimmed, non-blank item reported here
        // is one that coloured no record.
        const bool used = !name.empty() && !value.empty() && parseColour(std::string(value), &colour) &&
                          !recordsNamed(land, std::string(name)).records.empty();
        if (!used && !trim(item).empty()) unused.emplace_back(trim(item));
    });
    return unused;
}

bool parseColour(const std::string& text, Rgba* out) {
    std::string s;
    // Only spaces and tabs go, from anywhere, so "dunkel blau" reads as "dunkelblau".
    for (char c : text)
        if (c != ' ' && c != '\t') s.push_back(c);
    s = lowerAscii(s);
    if (s.empty()) return false;
    if (s[0] == '#') {
        const size_t digits = s.size() - 1;
        // Takes #RRGGBB or #RRGGBBAA; with six digits alpha stays 1, e.g. "#ff8000" gives 1,
        // 0.502, 0, 1.
        if (digits != 6 && digits != 8) return false;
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
    // Table names come first, so "hellblau" keeps its own colour instead of a lightened blau.
    if (const NamedColour* named = namedColour(s)) {
        *out = Rgba{named->r, named->g, named->b, 1.0};
        return true;
    }
    const std::string_view written(s);
    for (const bool light : {true, false}) {
        const std::string_view prefix = light ? kLightPrefix : kDarkPrefix;
        if (!written.starts_with(prefix)) continue;
        const std::string_view base = written.substr(prefix.size());
        // Only one shade step: "hellhellblau" or "dunkelhellrot" is refused.
        if (base.starts_with(kLightPrefix) || base.starts_with(kDarkPrefix)) return false;
        const NamedColour* named = namedColour(base);
        if (!named) return false;
        const auto shade = [light](double c) { return light ? c + (1.0 - c) * kLightening : c * kDarkening; };
        *out = Rgba{shade(named->r), shade(named->g), shade(named->b), 1.0};
        return true;
    }
    return false;
}

CountrySelection selectCountries(const Dataset& land, const MapStyle& style) {
    CountrySelection sel;
    parseHighlights(land, style.markCountry, &sel);
    parseColourPairs(land, style.countryColours, &sel);
    parseValuePairs(land, style, &sel);
    return sel;
}

// Matches exact ARGB values by linear search. The returned pointer is into the vector, so a later
// call that adds a fill can move earlier ones.
Path* fillOfColour(std::vector<ColourFill>* fills, uint32_t argb) {
    for (ColourFill& f : *fills) {
        if (f.argb == argb) return &f.path;
    }
    fills->push_back(ColourFill{argb, Path()});
    // Countries do not overlap one another.
    fills->back().path.setFiguresDisjoint(true);
    return &fills->back().path;
}

}  // namespace ot

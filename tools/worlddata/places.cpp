#include <cctype>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>
#include <map>
#include <set>

#include "earth.hpp"
#include "gazetteer.hpp"
#include "german_names.hpp"
#include "layers.hpp"
#include "ot/plain_latin.hpp"
#include "place_names.hpp"
#include "shapefile.hpp"
#include "text.hpp"

namespace worlddata {

namespace {

// Countries whose own place names are German: there the local name is the German one.
const std::set<std::string> kGermanSpeaking = {"DEU", "AUT", "LIE"};

// Ranks (Natural Earth's scale rank) that the 50 m set keeps besides every national capital.
constexpr double kMediumMaxRank = 4;
constexpr const char* kCapital = "Admin-0 capital";

constexpr double kSameNameRadiusMetres = 50000;
// A zone's point lies in its exemplar city, a few kilometres from Natural Earth's.
constexpr double kZoneCityMetres = 50000;

void placeAt(ot::OtdItem* item, ot::Point p) {
    item->labelLon = item->minLon = item->maxLon = float(p.lon);
    item->labelLat = item->minLat = item->maxLat = float(p.lat);
}

// Every name a place goes by in the table: its name, ASCII name, the name in brackets and the
// alternative names ("Kuwait", "Al Kuwayt", "Kuwait City").
std::vector<std::string> namesOf(const std::map<std::string, std::string>& a) {
    std::vector<std::string> names = {cp1252ToUtf8(a.at("name")), a.at("nameascii"), cp1252ToUtf8(a.at("namepar"))};
    for (std::string alt : split(cp1252ToUtf8(a.at("namealt")), '|')) {
        if (const size_t open = alt.find(" ("); open != std::string::npos && alt.back() == ')') {
            names.push_back(alt.substr(open + 2, alt.size() - open - 3));
            alt.erase(open);
        }
        names.push_back(alt);
    }
    std::erase_if(names, [](const std::string& name) { return trim(name).empty(); });
    return names;
}

size_t nonAsciiCount(const std::string& utf8) {
    size_t count = 0;
    for (const char c : utf8) count += (static_cast<unsigned char>(c) & 0xC0) == 0xC0;  // lead bytes
    return count;
}

size_t wordCount(const std::string& text) { return split(trim(text), ' ').size(); }

// Places the table lists twice: under two names on one spot ("Antioch" and "Hatay"), or under
// one name a little apart ("Bandar Lampung"), each time in the same first-order division (the
// two Kansas Cities are two). Closer than these they are one place.
constexpr double kOneSpotMetres = 1000;
constexpr double kOneNameMetres = 35000;

// Keeps one record of each place listed twice: the better ranked, else the more populous, else
// the first. `asciiNames` and `names` stay parallel to `items`; `divisions` names each one's
// first-order division.
void dropDoubles(std::vector<ot::OtdItem>* items, std::vector<std::string>* asciiNames,
                 std::vector<std::vector<std::string>>* names, const std::vector<std::string>& divisions) {
    const auto better = [](const ot::OtdItem& a, const ot::OtdItem& b) {
        return a.rank != b.rank ? a.rank < b.rank : a.population > b.population;
    };
    std::vector<bool> dropped(items->size(), false);
    for (size_t i = 0; i < items->size(); ++i) {
        for (size_t j = i + 1; j < items->size() && !dropped[i]; ++j) {
            if (dropped[j] || divisions[i] != divisions[j]) continue;
            const ot::OtdItem& a = (*items)[i];
            const ot::OtdItem& b = (*items)[j];
            const double metres = metresApart({a.labelLon, a.labelLat}, {b.labelLon, b.labelLat});
            if (metres > kOneNameMetres) continue;
            const bool sameName = foldName(a.name) == foldName(b.name) || foldName((*asciiNames)[i]) == foldName((*asciiNames)[j]);
            if (metres > kOneSpotMetres && !sameName) continue;
            const size_t loser = better(b, a) ? i : j;
            std::fprintf(stderr, "places: %s listed twice, kept as %s\n", (*items)[loser].name.c_str(),
                         (*items)[loser == i ? j : i].name.c_str());
            dropped[loser] = true;
        }
    }
    size_t kept = 0;
    for (size_t i = 0; i < items->size(); ++i) {
        if (dropped[i]) continue;
        if (kept != i) {
            (*items)[kept] = std::move((*items)[i]);
            (*asciiNames)[kept] = std::move((*asciiNames)[i]);
            (*names)[kept] = std::move((*names)[i]);
        }
        ++kept;
    }
    items->resize(kept);
    asciiNames->resize(kept);
    names->resize(kept);
}

// The alpha-2 code of a place's country, empty where the table has none.
std::string alpha2Of(const std::map<std::string, std::string>& a) {
    const std::string code = a.at("iso_a2");
    return code.size() == 2 && std::isupper(static_cast<unsigned char>(code[0])) &&
                   std::isupper(static_cast<unsigned char>(code[1]))
               ? code
               : std::string();
}

// A name without soft hyphens and outer blanks, counted when that changed it.
std::string cleaned(const std::string& name, NameRuleCounts* counts) {
    std::string clean = withoutStrayCharacters(name);
    if (clean != name) counts->count(NameRule::StrayCharacters);
    return clean;
}

// Countries of Europe whose names are written in Cyrillic or Greek: German writes them in its
// own transcription, their German names are no older names of a Latin spelling, and the
// gazetteer's romanisation is no spelling of their own.
// (Serbian is written in Latin letters too.)
const std::set<std::string> kOwnScriptEurope = {"BG", "BY", "GR", "MK", "RU", "UA"};
// Countries where German is a national language.
const std::set<std::string> kGermanOfficial = {"DE", "AT", "LI", "CH", "LU"};
// An older German name of a city in a Latin-writing country stands for cities of this many
// inhabitants (the gazetteer's count), for capitals and for places of Natural Earth's first ranks.
constexpr double kOlderNamePopulation = 250000;
constexpr double kOlderNameMaxRank = 5;

// Whether `german` has a German umlaut or ß that `own` lacks.
bool addsUmlauts(const std::string& german, const std::string& own) {
    for (const char* letter : {"ä", "ö", "ü", "ß", "Ä", "Ö", "Ü"})
        if (german.find(letter) != std::string::npos && own.find(letter) == std::string::npos) return true;
    return false;
}

// The German name the gazetteer's catalog gives for `city`, unless it is none German uses.
std::string germanNameOf(const Build& build, const ot::OtdItem& item, const GazetteerCity& city,
                         const std::string& country, NameRuleCounts* counts) {
    const std::string& german = city.germanName;
    if (german.empty() || german == item.name) return {};
    if (hasTranscriptionMarks(german)) {
        counts->count(NameRule::Transcription);
        return {};
    }
    if (namesUnit(german, city.name)) {
        counts->count(NameRule::UnitName);
        return {};
    }
    // The catalog's German name may be the city's own spelling ("Białystok", "Cádiz"): no older
    // name. Umlauts that the city's name lacks make it a German one ("Namür" for Namur).
    const bool ownSpelling = (foldName(german) == foldName(city.name) || foldName(german) == foldName(item.name)) &&
                             !addsUmlauts(german, city.name);
    const bool latinEurope = build.cldr.europe.count(country) && !kOwnScriptEurope.count(country) &&
                             !kGermanOfficial.count(country) && !ownSpelling;
    const bool major = city.population >= kOlderNamePopulation || item.rank <= kOlderNameMaxRank || item.kind == kCapital;
    if (latinEurope && !major) {
        counts->count(NameRule::OlderName);
        return {};
    }
    return german;
}

bool readAllPlaces(const Build& build, std::vector<ot::OtdItem>* items, std::vector<std::string>* asciiNames,
                   NameRuleCounts* counts, std::string* err) {
    std::vector<Shape> shapes;
    if (!readShapefile(build.sources.magics + "/10m/ne_10m_populated_places_simple", &shapes, err)) return false;
    items->clear();
    asciiNames->clear();
    std::vector<std::vector<std::string>> names;
    std::vector<std::string> divisions;  // the division key of each capital district
    std::vector<std::string> countries;  // the alpha-2 code of each place
    std::vector<std::string> adm1;       // the first-order division of each place
    for (const Shape& s : shapes) {
        if (s.parts.empty() || s.parts[0].empty()) continue;
        const auto& a = s.attributes;
        ot::OtdItem item;
        // This table is Windows-1252 throughout.
        item.name = cleaned(cp1252ToUtf8(a.at("name")), counts);
        item.iso = a.at("adm0_a3");
        item.kind = a.at("featurecla");
        item.population = toNumber(a.at("pop_max"), 0);
        item.rank = float(toNumber(a.at("scalerank"), 10));
        if (kGermanSpeaking.count(item.iso)) item.localName = cleaned(cp1252ToUtf8(a.at("namepar")), counts);
        placeAt(&item, s.parts[0][0]);
        const std::string division = cp1252ToUtf8(a.at("adm1name"));
        // A capital named like its division is a capital district: the division is the city.
        const bool capitalDistrict =
            item.kind == kCapital && !foldName(item.name).empty() && foldName(division) == foldName(item.name);
        divisions.push_back(capitalDistrict ? divisionKey(a.at("iso_a2"), division) : "");
        names.push_back(namesOf(a));
        countries.push_back(alpha2Of(a));
        adm1.push_back(a.at("adm0_a3") + "|" + cp1252ToUtf8(a.at("adm1name")));
        items->push_back(std::move(item));
        asciiNames->push_back(a.at("nameascii"));
    }
    // A time zone's German exemplar city names the most populous place of that English name in
    // the zone's country, near the zone's point: not a namesake elsewhere ("Petersburg, Indiana").
    for (const Cldr::ZoneCity& city : build.cldr.germanCities) {
        const std::string& english = city.english;
        const std::string& german = city.german;
        ot::OtdItem* best = nullptr;
        for (size_t i = 0; i < items->size(); ++i) {
            ot::OtdItem& item = (*items)[i];
            if (item.name != english && (*asciiNames)[i] != english) continue;
            if (city.placed && (countries[i] != city.country ||
                                metresApart(city.at, {item.labelLon, item.labelLat}) > kZoneCityMetres))
                continue;
            if (!best || item.population > best->population) best = &item;
        }
        if (!best || !best->localName.empty()) continue;
        const std::string clean = cleaned(german, counts);
        if (clean != best->name) best->localName = clean;
    }
    for (size_t i = 0; i < items->size(); ++i) {
        ot::OtdItem& item = (*items)[i];
        if (const ReviewedPlace* reviewed = reviewedPlace(item.name, countries[i])) {
            if (!reviewed->name.empty()) item.name = reviewed->name;
            item.localName = reviewed->german;
            counts->count(NameRule::Reviewed);
            continue;
        }
        const GazetteerCity* city = gazetteerCity(build.gazetteer, {item.labelLon, item.labelLat}, names[i], countries[i]);
        if (item.localName.empty() && city) item.localName = germanNameOf(build, item, *city, countries[i], counts);
        if (!item.localName.empty()) continue;
        // Else that of the capital district, unless it has words of its own ("Präfektur Tokio").
        const auto division = build.cldr.germanDivisions.find(divisions[i]);
        if (division != build.cldr.germanDivisions.end() && wordCount(division->second) == wordCount(item.name) &&
            division->second != item.name) {
            item.localName = division->second;
            continue;
        }
        // With no German name of its own, a place that Natural Earth writes without (some of) the
        // accents of its Latin spelling shows that spelling: Lübeck, Łódź, Pärnu.
        const bool latinRegion = (build.cldr.europe.count(countries[i]) && !kOwnScriptEurope.count(countries[i])) ||
                                 build.cldr.americas.count(countries[i]);
        if (city && latinRegion && city->name != item.name && isLatinSpelling(city->name) &&
            ot::plainLatin(city->name) == ot::plainLatin(item.name) && nonAsciiCount(city->name) > nonAsciiCount(item.name)) {
            item.localName = city->name;
            counts->count(NameRule::AccentsKept);
        }
    }
    dropDoubles(items, asciiNames, &names, adm1);
    return true;
}

}  // namespace

bool buildPlaces(const Build& build, int level, std::vector<ot::OtdItem>* items, std::string* err) {
    std::vector<ot::OtdItem> all;
    std::vector<std::string> asciiNames;
    NameRuleCounts counts;
    if (!readAllPlaces(build, &all, &asciiNames, &counts, err)) return false;
    if (level == 10) {
        for (size_t r = 0; r < counts.changed.size(); ++r)
            std::fprintf(stderr, "places: %s changed %d names\n", nameRuleTitle(NameRule(r)), counts.changed[r]);
    }
    items->clear();
    if (level == 10) {
        *items = std::move(all);
        return true;
    }
    if (level == 50) {
        for (auto& item : all) {
            if (item.rank <= kMediumMaxRank || item.kind == kCapital) items->push_back(std::move(item));
        }
        return true;
    }
    std::vector<Shape> cities;
    if (!readShapefile(build.sources.geopandas + "/naturalearth_cities/naturalearth_cities", &cities, err)) return false;
    for (const Shape& city : cities) {
        if (city.parts.empty() || city.parts[0].empty()) continue;
        const ot::Point here = city.parts[0][0];
        const std::string name = toUtf8(city.attributes.at("name"));
        // The place of the same name nearby, else the nearest place ("Kolkata" lies closer to
        // the centre of Haora than to its own).
        const std::string key = foldName(name);
        const ot::OtdItem* nearest = nullptr;
        const ot::OtdItem* named = nullptr;
        double best = 0, bestNamed = 0;
        for (size_t i = 0; i < all.size(); ++i) {
            const double d = metresApart(here, {all[i].labelLon, all[i].labelLat});
            if (!nearest || d < best) nearest = &all[i], best = d;
            const bool sameName = foldName(all[i].name) == key || foldName(asciiNames[i]) == key;
            if (sameName && d <= kSameNameRadiusMetres && (!named || d < bestNamed)) named = &all[i], bestNamed = d;
        }
        if (named) nearest = named;
        if (!nearest) continue;
        ot::OtdItem item = *nearest;
        // The cities table is Latin-1 and writes '?' for letters outside it; such names are
        // taken from the 10 m place.
        if (name.find('?') == std::string::npos) item.name = name;
        placeAt(&item, here);
        items->push_back(std::move(item));
    }
    return true;
}

}  // namespace worlddata

#include <algorithm>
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
    std::vector<std::string> names = {cp1252ToUtf8(a.at("name")), cp1252ToUtf8(a.at("nameascii")),
                                      cp1252ToUtf8(a.at("namepar"))};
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
// Countries of Asia whose names German transcribes from their Cyrillic, Armenian or Georgian
// script by its own rules, as it does those of kOwnScriptEurope: there the German catalog's
// entry is German ("Semei", "Gjumri"), however close to the English.
const std::set<std::string> kOwnScriptAsia = {"AM", "GE", "KG", "KZ", "MN", "TJ"};
// Romanian and Moldovan names are written with the comma below (ș, ț).
const std::set<std::string> kCommaBelow = {"RO", "MD"};
// Countries where German is a national language.
const std::set<std::string> kGermanOfficial = {"DE", "AT", "LI", "CH", "LU"};
// An older German name of a city in a Latin-writing country stands for cities of this many
// inhabitants (the gazetteer's count), for capitals and for places of Natural Earth's first ranks.
constexpr double kOlderNamePopulation = 250000;
constexpr double kOlderNameMaxRank = 5;

// The German name the gazetteer's catalog gives for `city`, unless it is none German uses.
std::string germanNameOf(const Build& build, const ot::OtdItem& item, const GazetteerCity& city,
                         const std::string& country, NameRuleCounts* counts) {
    const std::string& german = city.germanName;
    if (german.empty() || german == item.name) return {};
    if (foldName(german) == foldName(item.name) && nonAsciiCount(german) < nonAsciiCount(item.name)) {
        counts->count(NameRule::StrippedGerman);  // "Quebec" for Québec
        return {};
    }
    if (hasTranscriptionMarks(german)) {
        counts->count(NameRule::Transcription);
        return {};
    }
    if (namesUnit(german, city.name)) {
        counts->count(NameRule::UnitName);
        return {};
    }
    // Outside Europe the catalog often only romanises the name another way ("Samarqand",
    // "Kota Bahru"), or gives the official long form in the Americas ("Oaxaca de Juárez"). Its
    // accents count as the place's own spelling ("Fès") except in the Americas, where the
    // city's own name settles them ("San Jose", California).
    const bool transcribedByGerman = build.cldr.europe.count(country) || kOwnScriptAsia.count(country);
    const bool americas = build.cldr.americas.count(country) > 0;
    const bool otherLetters = foldName(german) != foldName(item.name) || americas;
    if (!transcribedByGerman && otherLetters &&
        (onlyTranscribes(german, city.name) || onlyTranscribes(german, item.name))) {
        counts->count(NameRule::OtherTranscription);
        return {};
    }
    if (americas && (isLongForm(german, city.name) || isLongForm(german, item.name))) {
        counts->count(NameRule::LongForm);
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
        if (olderNameInUse(german, country)) {
            counts->count(NameRule::OlderNameInUse);
            return german;
        }
        counts->count(NameRule::OlderName);
        return {};
    }
    return german;
}

// The spelling among `candidates` with the most accents that reads as `name` without them and
// has more of them than `name` ("Évora" for "Evora", "Ústí nad Labem" for "Usti Nad Labem");
// empty when none has.
std::string accentedSpelling(const std::string& name, const std::vector<std::string>& candidates) {
    std::string best;
    size_t most = nonAsciiCount(name);
    for (const std::string& candidate : candidates) {
        if (!isLatinSpelling(candidate) || foldName(candidate) != foldName(name)) continue;
        if (nonAsciiCount(candidate) > most) best = candidate, most = nonAsciiCount(candidate);
    }
    return best;
}

// Countries whose places German writes in their own Latin spelling, marks and all: those of
// Europe that write in Latin letters, and the Americas.
bool writesLatinSpelling(const Build& build, const std::string& country) {
    return (build.cldr.europe.count(country) && !kOwnScriptEurope.count(country)) || build.cldr.americas.count(country);
}

// The gazetteer city's own spellings: its name and its names in its country's official languages
// but German, whose catalog holds German names, not the spelling of German-speaking Belgians
// ("Brügge"). With `onlyLanguage`, the latter only where the country has one official language:
// in Canada the French catalog writes "Régina".
std::vector<std::string> ownSpellings(const Build& build, const GazetteerCity& city, bool onlyLanguage) {
    std::vector<std::string> spellings = {city.name};
    const auto found = build.cldr.officialLanguages.find(city.country);
    if (found == build.cldr.officialLanguages.end() || (onlyLanguage && found->second.size() != 1)) return spellings;
    std::set<std::string> languages = found->second;
    languages.erase("de");
    for (std::string& name : namesInLanguages(city.translations, languages)) spellings.push_back(std::move(name));
    return spellings;
}

// The spellings of the gazetteer's city that the map may show. Elsewhere than in the countries
// of writesLatinSpelling the catalogs' own-language names carry tone marks ("Ìbàdàn") and the
// city's name may be a transcription ("Hyderābād", "Al Qunayţirah"): there only its name
// counts, and only without transcription marks.
std::vector<std::string> showableSpellings(const Build& build, const GazetteerCity& city, const std::string& country) {
    if (writesLatinSpelling(build, country)) return ownSpellings(build, city, true);
    // German writes the names of Europe's Cyrillic and Greek places in its own transcription,
    // without marks ("Pyrgos", not "Pýrgos").
    if (kOwnScriptEurope.count(country) && !ot::isAscii(city.name)) return {};
    const bool transcribed = hasTranscriptionMarks(city.name) || city.name.find("ţ") != std::string::npos ||
                             city.name.find("Ţ") != std::string::npos;
    if (transcribed) return {};
    return {city.name};
}

// Whether one name holds the other whole: a short form ("Magdalena" for Magdalena de Kino,
// "Stoke" for Stoke-on-Trent) or a long one ("San Carlos de Bariloche"), not another name.
bool isShortOrLongForm(const std::string& a, const std::string& b) {
    const std::string x = foldName(a);
    const std::string y = foldName(b);
    return !x.empty() && !y.empty() && (x.find(y) != std::string::npos || y.find(x) != std::string::npos);
}

// The gazetteer's city of a place by its names: one of them, else a name one letter off.
const GazetteerCity* namedCity(const Build& build, const ot::OtdItem& item, const std::vector<std::string>& names,
                               const std::string& country) {
    const ot::Point at{item.labelLon, item.labelLat};
    const GazetteerCity* city = gazetteerCity(build.gazetteer, at, names, country);
    return city ? city : nearSpelledCity(build.gazetteer, at, names, country);
}

// The gazetteer's city at the place: `named` (namedCity), else the city at its spot that no
// other place names. Where Natural Earth's name is one letter off the city's, it is a
// misspelling ("Shenyeng", "Akureyi"); where it is none of the city's names at all ("Pec" where
// Čačak lies, "Xapeco", "Archangel", "Saint Gallen"), it is another place's name or a form the
// gazetteer does not know there. Either way the place takes the city's spelling.
const GazetteerCity* cityOfPlace(const Build& build, ot::OtdItem* item, const GazetteerCity* named,
                                 const std::set<const GazetteerCity*>& taken, const std::string& country,
                                 NameRuleCounts* counts) {
    const GazetteerCity* city = named;
    if (!city) city = cityAtSpot(build.gazetteer, {item->labelLon, item->labelLat}, item->population, country, taken);
    if (!city || kGermanSpeaking.count(item->iso)) return city;
    // A name one letter off counts as a misspelling only where the names found the city; at a
    // spot it is the same short name transcribed another way ("Qena", "Jima").
    const bool misspelt = oneLetterApart(matchingForm(item->name), city->foldedName);
    if (misspelt && !named) return city;
    if (!misspelt && (isNameOfCity(*city, item->name) || isShortOrLongForm(item->name, city->name) ||
                      namesUnit(city->name, item->name)))
        return city;
    const std::vector<std::string> spellings = showableSpellings(build, *city, country);
    if (spellings.empty() || !isLatinSpelling(spellings.front())) return city;
    std::string spelling = accentedSpelling(city->name, spellings);
    if (spelling.empty()) spelling = city->name;
    // The gazetteer transliterates the soft sign with an apostrophe, which German leaves out
    // ("Ust'-Ilimsk": Ust-Ilimsk).
    if (kOwnScriptEurope.count(country)) spelling = withoutApostrophes(spelling);
    (misspelt ? counts->corrections : counts->spotNames).push_back(item->name + " → " + spelling);
    counts->count(misspelt ? NameRule::Misspelling : NameRule::SpotName);
    item->name = spelling;
    return city;
}

// The name a place shows, by the rules after the reviewed table: the German name of the
// gazetteer's city, else that of the capital district, else the city's own spelling with the
// accents Natural Earth leaves out. `germanAsIs`: the CLDR writes the German name as Natural
// Earth does.
void nameFromRules(const Build& build, const GazetteerCity* city, const std::string& division,
                   const std::string& country, bool germanAsIs, ot::OtdItem* item, NameRuleCounts* counts) {
    if (item->localName.empty() && city) item->localName = germanNameOf(build, *item, *city, country, counts);
    if (!item->localName.empty()) return;
    // Else that of the capital district, unless it has words of its own ("Präfektur Tokio").
    const auto german = build.cldr.germanDivisions.find(division);
    if (german != build.cldr.germanDivisions.end() && wordCount(german->second) == wordCount(item->name) &&
        german->second != item->name) {
        item->localName = german->second;
        return;
    }
    // With no German name of its own, a place that Natural Earth writes without (some of) the
    // accents of its Latin spelling shows that spelling: Lübeck, Łódź, Évora, Yaoundé.
    if (!city || kOwnScriptEurope.count(country)) return;
    std::vector<std::string> spellings = showableSpellings(build, *city, country);
    // The catalogs' own-language names do not replace a name German writes as Natural Earth
    // does ("Riga", not "Rīga"); the city's own name still does ("Belém").
    if (germanAsIs && !spellings.empty()) spellings.resize(1);
    const std::string spelling = accentedSpelling(item->name, spellings);
    if (spelling.empty()) return;
    item->localName = spelling;
    counts->count(NameRule::AccentsKept);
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
    // Places whose German name is Natural Earth's ("Riga"): no other spelling replaces it.
    std::vector<bool> germanAsIs(items->size(), false);
    std::vector<std::vector<std::string>> zoneOwnNames(items->size());
    // A time zone's German exemplar city names the most populous place of that English name in
    // the zone's country, near the zone's point: not a namesake elsewhere ("Petersburg, Indiana").
    for (const Cldr::ZoneCity& city : build.cldr.germanCities) {
        const std::string& english = city.english;
        const std::string& german = city.german;
        size_t best = items->size();
        for (size_t i = 0; i < items->size(); ++i) {
            ot::OtdItem& item = (*items)[i];
            if (item.name != english && (*asciiNames)[i] != english) continue;
            if (city.placed && (countries[i] != city.country ||
                                metresApart(city.at, {item.labelLon, item.labelLat}) > kZoneCityMetres))
                continue;
            if (best == items->size() || item.population > (*items)[best].population) best = i;
        }
        if (best == items->size()) continue;
        // The zone's city in its country's own languages ("Београд").
        if (const auto own = build.cldr.zoneNames.find(city.zone); own != build.cldr.zoneNames.end()) {
            const auto official = build.cldr.officialLanguages.find(city.country);
            for (const auto& [language, name] : own->second)
                if (official != build.cldr.officialLanguages.end() && official->second.count(language))
                    zoneOwnNames[best].push_back(name);
        }
        if (!(*items)[best].localName.empty()) continue;
        const std::string clean = cleaned(german, counts);
        if (clean != (*items)[best].name) (*items)[best].localName = clean;
        else germanAsIs[best] = true;
    }
    // The cities the places name, first, so that the city at a place's spot is one no other
    // place names.
    std::vector<const GazetteerCity*> named(items->size(), nullptr);
    std::set<const GazetteerCity*> taken;
    for (size_t i = 0; i < items->size(); ++i) {
        named[i] = namedCity(build, (*items)[i], names[i], countries[i]);
        // Natural Earth files a few places under a neighbour (Mandera, in Kenya, under Somalia):
        // where no city of its code goes by its name, but one of its size in another country
        // does at its spot, the place is that city, in that city's country. Else the city at
        // its spot would be a town across the border.
        if (!named[i] && !countries[i].empty()) {
            const ot::OtdItem& item = (*items)[i];
            named[i] = namesakeAtSpot(build.gazetteer, {item.labelLon, item.labelLat}, names[i], item.population);
            if (named[i])
                std::fprintf(stderr, "places: %s filed under %s, the city of %s\n", item.name.c_str(),
                             countries[i].c_str(), named[i]->country.c_str());
            if (named[i]) countries[i] = named[i]->country;
        }
        if (named[i]) taken.insert(named[i]);
    }
    for (size_t i = 0; i < items->size(); ++i) {
        ot::OtdItem& item = (*items)[i];
        const std::string naturalEarthName = item.name;
        const GazetteerCity* city = nullptr;
        const ReviewedPlace* reviewed = reviewedPlace(item.name, countries[i]);
        if (reviewed) {
            if (!reviewed->name.empty()) item.name = reviewed->name;
            item.localName = reviewed->german;
            counts->count(NameRule::Reviewed);
            city = gazetteerCity(build.gazetteer, {item.labelLon, item.labelLat}, names[i], countries[i]);
        } else {
            city = cityOfPlace(build, &item, named[i], taken, countries[i], counts);
            nameFromRules(build, city, divisions[i], countries[i], germanAsIs[i], &item, counts);
        }
        // Natural Earth's names but a misspelling corrected above, the gazetteer city's own
        // names and the German name shown.
        std::vector<std::string> others = names[i];
        const bool misspelt = reviewed ? !reviewed->name.empty() && !reviewed->stillAName
                                       : oneLetterApart(matchingForm(naturalEarthName), matchingForm(item.name));
        if (misspelt) {
            const std::string source = foldName(naturalEarthName);
            std::erase_if(others, [&](const std::string& name) { return foldName(name) == source; });
        }
        // Every German name of the place is one it is found by, whatever the map shows
        // ("Dorpat", "Hermannstadt"); the name of its unit is none.
        if (city) {
            for (const std::string& own : ownSpellings(build, *city, false)) others.push_back(own);
            if (!namesUnit(city->germanName, city->name)) others.push_back(city->germanName);
            others.push_back(city->formerGermanName);
        }
        for (const std::string& own : zoneOwnNames[i]) others.push_back(own);
        for (std::string& german : germanExonyms(naturalEarthName, countries[i])) others.push_back(std::move(german));
        if (kCommaBelow.count(countries[i])) {
            item.name = withCommaBelow(item.name);
            item.localName = withCommaBelow(item.localName);
            for (std::string& other : others) other = withCommaBelow(other);
        }
        item.economy = otherNamesText(item.name, item.localName, others);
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
        for (const std::string& correction : counts.corrections)
            std::fprintf(stderr, "places: gazetteer spelling %s\n", correction.c_str());
        for (const std::string& change : counts.spotNames)
            std::fprintf(stderr, "places: gazetteer name at the spot %s\n", change.c_str());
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
        // The place keeps the names of the 10 m place, so that it reads alike at every level.
        ot::OtdItem item = *nearest;
        placeAt(&item, here);
        items->push_back(std::move(item));
    }
    return true;
}

}  // namespace worlddata

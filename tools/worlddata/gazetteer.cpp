#include "gazetteer.hpp"

#include <algorithm>
#include <set>

#include "earth.hpp"
#include "place_names.hpp"
#include "text.hpp"

namespace worlddata {

namespace {

// Natural Earth and the gazetteer put a city's point a few kilometres apart at most.
constexpr double kSameCityMetres = 10000;

// The catalog tells cities of one name apart by a region in brackets: "Naples (Florida)".
std::string withoutRegion(std::string name) {
    const size_t open = name.rfind(" (");
    if (open != std::string::npos && name.back() == ')') name.erase(open);
    return name;
}

// Names the German catalog gives that maps of today do not use: names from antiquity, and the
// former names of the cities of the Kaliningrad region, which a German reader still looks for.
const std::set<std::string> kNotCurrent = {"Lakedaimon", "Tralleis", "Königsberg", "Insterburg", "Tilsit", "Gumbinnen"};

// Shorter names than this are not matched by their beginning.
constexpr size_t kShortestBeginning = 4;

bool beginsWithOther(const std::string& a, const std::string& b) {
    const std::string& shorter = a.size() < b.size() ? a : b;
    const std::string& longer = a.size() < b.size() ? b : a;
    return shorter.size() >= kShortestBeginning && longer.compare(0, shorter.size(), shorter) == 0;
}

// "fr=Genève|it=Ginevra" as (catalog, name) pairs.
std::vector<std::pair<std::string, std::string>> translationsOf(const std::string& list) {
    std::vector<std::pair<std::string, std::string>> out;
    if (list.empty()) return out;
    for (const std::string& entry : split(list, '|')) {
        const size_t equals = entry.find('=');
        if (equals == std::string::npos) continue;
        const std::string name = withoutStrayCharacters(entry.substr(equals + 1));
        if (!name.empty()) out.emplace_back(entry.substr(0, equals), name);
    }
    return out;
}

// The column of a row, "" where the table has none.
std::string cell(const Row& row, const char* column) {
    const auto it = row.find(column);
    return it == row.end() ? std::string() : it->second;
}

constexpr size_t kShortestMisspelled = 5;

// A city at a place's spot lies closer than this, and its population is at most this factor
// above or below the place's: Natural Earth's count is of the whole town, the gazetteer's of
// the city proper.
constexpr double kSameSpotMetres = 5000;
constexpr double kSpotPopulationFactor = 4;

bool similarPopulation(double a, double b) { return a * kSpotPopulationFactor >= b && b * kSpotPopulationFactor >= a; }

}  // namespace

std::string catalogLanguage(const std::string& catalog) { return catalog.substr(0, catalog.find_first_of("_@")); }

std::vector<std::string> namesInLanguages(const std::vector<std::pair<std::string, std::string>>& translations,
                                          const std::set<std::string>& languages) {
    std::vector<std::string> names;
    for (const auto& [catalog, name] : translations) {
        if (!languages.count(catalogLanguage(catalog))) continue;
        if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
    }
    return names;
}

bool readGazetteerCountries(const std::string& path, GazetteerCountries* countries, std::string* err) {
    std::vector<Row> table;
    if (!readTable(path, &table, err)) return false;
    countries->clear();
    for (const Row& row : table) (*countries)[row.at("country")] = translationsOf(cell(row, "names"));
    if (countries->empty() && err) *err = "no countries in " + path;
    return !countries->empty();
}

bool oneLetterApart(const std::string& a, const std::string& b) {
    const std::string& shorter = a.size() <= b.size() ? a : b;
    const std::string& longer = a.size() <= b.size() ? b : a;
    if (longer.size() - shorter.size() > 1 || a == b) return false;
    size_t front = 0;
    while (front < shorter.size() && shorter[front] == longer[front]) ++front;
    // Changed: the rest after one letter is equal; added or dropped: the longer one's rest after it.
    const size_t skip = shorter.size() == longer.size() ? 1 : 0;
    return shorter.compare(front + skip, std::string::npos, longer, front + 1, std::string::npos) == 0;
}

std::string matchingForm(const std::string& name) {
    std::string folded = foldName(name);
    if (folded.rfind("saint", 0) == 0) folded.replace(0, 5, "st");  // "Saint Petersburg", "St. Petersburg"
    return folded;
}

bool readGazetteer(const std::string& path, std::vector<GazetteerCity>* cities, std::string* err) {
    std::vector<Row> table;
    if (!readTable(path, &table, err)) return false;
    cities->clear();
    for (const Row& row : table) {
        GazetteerCity city;
        city.name = withoutStrayCharacters(row.at("name"));
        city.foldedName = matchingForm(city.name);
        const std::string german = withoutStrayCharacters(withoutRegion(row.at("name_de")));
        // A German entry that only spells the English name out ("Saint Petersburg" for Florida's
        // "St. Petersburg") is no German name.
        const bool spelledOut = foldName(german) != foldName(city.name) && matchingForm(german) == city.foldedName;
        if (german != city.name && !spelledOut) (kNotCurrent.count(german) ? city.formerGermanName : city.germanName) = german;
        city.country = row.at("country");
        city.population = toNumber(row.at("population"), 0);
        city.at = {toNumber(row.at("lon"), 0), toNumber(row.at("lat"), 0)};
        city.translations = translationsOf(cell(row, "names"));
        cities->push_back(std::move(city));
    }
    if (cities->empty() && err) *err = "no cities in " + path;
    return !cities->empty();
}

const GazetteerCity* gazetteerCity(const std::vector<GazetteerCity>& cities, ot::Point at,
                                   const std::vector<std::string>& names, const std::string& country) {
    std::vector<std::string> folded;
    for (const std::string& name : names) folded.push_back(matchingForm(name));
    // A name as it is first; else a name that the other one begins with ("Kuwait", "Kuwait City").
    for (const bool whole : {true, false}) {
        const GazetteerCity* best = nullptr;
        double bestMetres = kSameCityMetres;
        for (const GazetteerCity& city : cities) {
            if (!country.empty() && !city.country.empty() && city.country != country) continue;
            bool named = false;
            for (const std::string& f : folded) named |= whole ? f == city.foldedName : beginsWithOther(f, city.foldedName);
            if (!named) continue;
            const double metres = metresApart(at, city.at);
            if (metres <= bestMetres) best = &city, bestMetres = metres;
        }
        if (best) return best;
    }
    return nullptr;
}

const GazetteerCity* nearSpelledCity(const std::vector<GazetteerCity>& cities, ot::Point at,
                                     const std::vector<std::string>& names, const std::string& country) {
    std::vector<std::string> folded;
    for (const std::string& name : names)
        if (const std::string f = matchingForm(name); f.size() >= kShortestMisspelled) folded.push_back(f);
    const GazetteerCity* best = nullptr;
    double bestMetres = kSameCityMetres;
    for (const GazetteerCity& city : cities) {
        if (!country.empty() && city.country != country) continue;
        bool near = false;
        for (const std::string& f : folded) near |= oneLetterApart(f, city.foldedName);
        if (!near) continue;
        const double metres = metresApart(at, city.at);
        if (metres <= bestMetres) best = &city, bestMetres = metres;
    }
    return best;
}

const GazetteerCity* namesakeAtSpot(const std::vector<GazetteerCity>& cities, ot::Point at,
                                    const std::vector<std::string>& names, double population) {
    if (!(population > 0)) return nullptr;
    std::set<std::string> folded;
    for (const std::string& name : names) folded.insert(matchingForm(name));
    const GazetteerCity* best = nullptr;
    double bestMetres = kSameSpotMetres;
    for (const GazetteerCity& city : cities) {
        if (!folded.count(city.foldedName) || !similarPopulation(city.population, population)) continue;
        const double metres = metresApart(at, city.at);
        if (metres <= bestMetres) best = &city, bestMetres = metres;
    }
    return best;
}

const GazetteerCity* cityAtSpot(const std::vector<GazetteerCity>& cities, ot::Point at, double population,
                                const std::string& country, const std::set<const GazetteerCity*>& taken) {
    if (!(population > 0)) return nullptr;
    const GazetteerCity* best = nullptr;
    double bestMetres = kSameSpotMetres;
    for (const GazetteerCity& city : cities) {
        if (!country.empty() && city.country != country) continue;
        if (!similarPopulation(city.population, population)) continue;
        const double metres = metresApart(at, city.at);
        if (metres <= bestMetres && !taken.count(&city)) best = &city, bestMetres = metres;
    }
    return best;
}

bool isNameOfCity(const GazetteerCity& city, const std::string& name) {
    const std::string folded = foldName(name);
    if (folded.empty()) return false;
    if (folded == foldName(city.name) || folded == foldName(city.germanName)) return true;
    for (const auto& translation : city.translations)
        if (folded == foldName(translation.second)) return true;
    return false;
}

}  // namespace worlddata

#include <cctype>
#include <cmath>
#include <map>
#include <numbers>
#include <set>

#include "layers.hpp"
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

// A name for comparing: ASCII letters and digits only, lower-case, Latin-1 accents dropped.
std::string foldName(const std::string& utf8) {
    static const char kLatin1[] = "aaaaaaaceeeeiiiidnooooo ouuuuyts"
                                  "aaaaaaaceeeeiiiidnooooo ouuuuyty";
    std::string out;
    for (size_t i = 0; i < utf8.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(utf8[i]);
        if (std::isalnum(c)) {
            out.push_back(char(std::tolower(c)));
        } else if (c == 0xC3 && i + 1 < utf8.size()) {
            const unsigned char next = static_cast<unsigned char>(utf8[++i]);
            const unsigned index = next - 0x80u;  // U+00C0 ... U+00FF
            if (next >= 0x80 && next <= 0xBF && kLatin1[index] != ' ') out.push_back(kLatin1[index]);
        }
    }
    return out;
}

double metresApart(ot::Point a, ot::Point b) {
    const double rad = std::numbers::pi / 180.0;
    const double dLat = (b.lat - a.lat) * rad, dLon = (b.lon - a.lon) * rad;
    const double h = std::sin(dLat / 2) * std::sin(dLat / 2) +
                     std::cos(a.lat * rad) * std::cos(b.lat * rad) * std::sin(dLon / 2) * std::sin(dLon / 2);
    return 12742017.6 * std::asin(std::min(1.0, std::sqrt(h)));
}

void placeAt(ot::OtdItem* item, ot::Point p) {
    item->labelLon = item->minLon = item->maxLon = float(p.lon);
    item->labelLat = item->minLat = item->maxLat = float(p.lat);
}

bool readAllPlaces(const Build& build, std::vector<ot::OtdItem>* items, std::vector<std::string>* asciiNames,
                   std::string* err) {
    std::vector<Shape> shapes;
    if (!readShapefile(build.sources.magics + "/10m/ne_10m_populated_places_simple", &shapes, err)) return false;
    items->clear();
    asciiNames->clear();
    for (const Shape& s : shapes) {
        if (s.parts.empty() || s.parts[0].empty()) continue;
        const auto& a = s.attributes;
        ot::OtdItem item;
        // This table is Windows-1252 throughout.
        item.name = cp1252ToUtf8(a.at("name"));
        item.iso = a.at("adm0_a3");
        item.kind = a.at("featurecla");
        item.population = toNumber(a.at("pop_max"), 0);
        item.rank = float(toNumber(a.at("scalerank"), 10));
        if (kGermanSpeaking.count(item.iso)) item.localName = cp1252ToUtf8(a.at("namepar"));
        placeAt(&item, s.parts[0][0]);
        items->push_back(std::move(item));
        asciiNames->push_back(a.at("nameascii"));
    }
    // A time zone's German exemplar city names the most populous place of that English name.
    for (const auto& [english, german] : build.cldr.germanCities) {
        ot::OtdItem* best = nullptr;
        for (size_t i = 0; i < items->size(); ++i) {
            ot::OtdItem& item = (*items)[i];
            if (item.name != english && (*asciiNames)[i] != english) continue;
            if (!best || item.population > best->population) best = &item;
        }
        if (best && best->localName.empty() && german != best->name) best->localName = german;
    }
    return true;
}

}  // namespace

bool buildPlaces(const Build& build, int level, std::vector<ot::OtdItem>* items, std::string* err) {
    std::vector<ot::OtdItem> all;
    std::vector<std::string> asciiNames;
    if (!readAllPlaces(build, &all, &asciiNames, err)) return false;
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

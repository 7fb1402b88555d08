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

bool readAllPlaces(const Build& build, std::vector<ot::OtdItem>* items, std::string* err) {
    std::vector<Shape> shapes;
    if (!readShapefile(build.sources.magics + "/10m/ne_10m_populated_places_simple", &shapes, err)) return false;
    items->clear();
    std::vector<std::string> asciiNames;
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
        asciiNames.push_back(a.at("nameascii"));
    }
    // A time zone's German exemplar city names the most populous place of that English name.
    for (const auto& [english, german] : build.cldr.germanCities) {
        ot::OtdItem* best = nullptr;
        for (size_t i = 0; i < items->size(); ++i) {
            ot::OtdItem& item = (*items)[i];
            if (item.name != english && asciiNames[i] != english) continue;
            if (!best || item.population > best->population) best = &item;
        }
        if (best && best->localName.empty() && german != best->name) best->localName = german;
    }
    return true;
}

}  // namespace

bool buildPlaces(const Build& build, int level, std::vector<ot::OtdItem>* items, std::string* err) {
    std::vector<ot::OtdItem> all;
    if (!readAllPlaces(build, &all, err)) return false;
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
        const ot::OtdItem* nearest = nullptr;
        double best = 0;
        for (const auto& place : all) {
            const double d = metresApart(here, {place.labelLon, place.labelLat});
            if (!nearest || d < best) nearest = &place, best = d;
        }
        if (!nearest) continue;
        ot::OtdItem item = *nearest;
        item.name = toUtf8(city.attributes.at("name"));
        placeAt(&item, here);
        items->push_back(std::move(item));
    }
    return true;
}

}  // namespace worlddata

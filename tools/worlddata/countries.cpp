#include <algorithm>
#include <cmath>
#include <map>
#include <numbers>
#include <set>

#include "german_names.hpp"
#include "layers.hpp"
#include "place_names.hpp"
#include "rings.hpp"
#include "shapefile.hpp"
#include "text.hpp"

namespace worlddata {

namespace {

struct Figures {
    double population;
    double gdp;
};

// Natural Earth writes -99 where a code is unknown.
bool isKnownCode(const std::string& code) {
    return !code.empty() && code != "-99";
}

double degreesApart(ot::Point a, ot::Point b) {
    const double dLon = std::remainder(a.lon - b.lon, 360.0) * std::cos((a.lat + b.lat) / 2 * std::numbers::pi / 180.0);
    return std::hypot(dLon, a.lat - b.lat);
}

// A country too small for the topology's grid keeps its record, without rings, at the mean
// of its points, so that it is still found and labelled.
bool placeWithoutRings(const std::vector<PolygonRing>& source, ot::OtdItem* item) {
    Ring all;
    for (const auto& ring : source) all.insert(all.end(), ring.points.begin(), ring.points.end());
    if (all.empty()) return false;
    unwrap(&all);
    double lon = 0, lat = 0;
    for (const auto& p : all) lon += p.lon, lat += p.lat;
    item->labelLon = item->minLon = item->maxLon = float(wrapLon(lon / double(all.size())));
    item->labelLat = item->minLat = item->maxLat = float(lat / double(all.size()));
    return true;
}

// Distance from a point to the nearest corner of an item's rings.
double distanceToRings(ot::Point p, const ot::OtdItem& item) {
    double best = 1e9;
    for (const auto& ring : item.rings) {
        for (const auto& q : ring.points) best = std::min(best, degreesApart(p, q));
    }
    return best;
}

// The names a country is found by besides its own two: Natural Earth's long name, the CLDR's
// other German names ("Tschechische Republik", "Osttimor"), German names in everyday use
// ("Holland"), and the gazetteer's names of it in German and in its official languages
// ("Demokratische Republik Kongo"; "Polska"; "Suisse", "Svizzera").
std::string otherCountryNames(const Build& build, const ot::OtdItem& item, const std::string& longName,
                              const std::string& alpha2) {
    std::vector<std::string> names = {longName};
    if (const auto cldr = build.cldr.germanTerritoryOthers.find(alpha2); cldr != build.cldr.germanTerritoryOthers.end())
        names.insert(names.end(), cldr->second.begin(), cldr->second.end());
    for (std::string& name : germanCountryNames(alpha2)) names.push_back(std::move(name));
    const auto translations = build.gazetteerCountries.find(alpha2);
    if (translations != build.gazetteerCountries.end()) {
        std::set<std::string> languages = {"de"};
        if (const auto official = build.cldr.officialLanguages.find(alpha2); official != build.cldr.officialLanguages.end())
            languages.insert(official->second.begin(), official->second.end());
        for (std::string& name : namesInLanguages(translations->second, languages)) names.push_back(std::move(name));
    }
    return otherNamesText(item.name, item.localName, names);
}

}  // namespace

bool buildCountries(const Build& build, int level, const Topology& topo, std::vector<ot::OtdItem>* items,
                    std::string* err) {
    std::vector<Row> table;
    const std::string tableFile = level == 110 ? "/countries110.tsv" : "/countries50.tsv";
    if (!readTable(build.sources.rData + tableFile, &table, err)) return false;
    std::map<std::string, const Row*> byName, byNumeric;
    double lowestRank = 0;
    for (const Row& row : table) {
        byName[row.at("name")] = &row;
        if (isKnownCode(row.at("iso_n3"))) byNumeric[row.at("iso_n3")] = &row;
        lowestRank = std::max(lowestRank, toNumber(row.at("labelrank"), 0));
    }

    // Newer population and GDP figures, by ISO code and by name.
    std::vector<Shape> lowres;
    if (!readShapefile(build.sources.geopandas + "/naturalearth_lowres/naturalearth_lowres", &lowres, err)) return false;
    std::map<std::string, Figures> figuresByIso, figuresByName;
    for (const Shape& s : lowres) {
        const Figures f{toNumber(s.attributes.at("pop_est"), 0), toNumber(s.attributes.at("gdp_md_est"), 0)};
        if (isKnownCode(s.attributes.at("iso_a3"))) figuresByIso[s.attributes.at("iso_a3")] = f;
        figuresByName[toUtf8(s.attributes.at("name"))] = f;
    }

    items->clear();
    std::vector<const Row*> rowOf;
    for (const TopoFeature& feature : topo.features) {
        const Row* row = nullptr;
        if (auto it = byName.find(feature.name); it != byName.end()) row = it->second;
        else if (auto it2 = byNumeric.find(feature.id); it2 != byNumeric.end()) row = it2->second;

        std::vector<PolygonRing> source;
        for (size_t p = 0; p < feature.polygons.size(); ++p) {
            for (const auto& arcs : feature.polygons[p]) source.push_back({ringPoints(topo, arcs), int(p)});
        }
        Polygons polygons = buildPolygons(source, /*outerClockwise=*/true, kQuantization, LabelRule::FarthestFromEdges);
        ot::OtdItem item;
        item.name = feature.name;
        if (polygons.hasLabel) {
            item.rings = std::move(polygons.rings);
            item.labelLon = float(polygons.label.lon);
            item.labelLat = float(polygons.label.lat);
        } else if (!placeWithoutRings(source, &item)) {
            continue;
        }
        std::string alpha2;
        if (row) {
            const Row& r = *row;
            item.iso = isKnownCode(r.at("iso_a3")) ? r.at("iso_a3") : r.at("adm0_a3");
            item.continent = r.at("continent");
            item.region = r.at("region_un");
            item.subregion = r.at("subregion");
            item.economy = r.at("economy");
            item.income = r.at("income_grp");
            item.rank = float(toNumber(r.at("labelrank"), lowestRank));
            const double pop = toNumber(r.at("pop_est"), 0), gdp = toNumber(r.at("gdp_md_est"), 0);
            item.population = pop > 0 ? pop : 0;
            item.gdp = gdp > 0 ? gdp : 0;
            if (isKnownCode(r.at("iso_a2"))) alpha2 = r.at("iso_a2");
        } else {
            // Units that only the 10 m topology has: the ISO code from the numeric one where it
            // exists; the rest is settled below from the nearest country.
            if (auto it = build.cldr.numericTo2.find(feature.id); it != build.cldr.numericTo2.end()) {
                alpha2 = it->second;
                if (auto a3 = build.cldr.alpha2To3.find(alpha2); a3 != build.cldr.alpha2To3.end()) item.iso = a3->second;
            }
            item.rank = float(lowestRank);
        }
        Figures newer{0, 0};
        bool hasNewer = false;
        if (auto it = figuresByIso.find(item.iso); !item.iso.empty() && it != figuresByIso.end()) newer = it->second, hasNewer = true;
        else if (auto it2 = figuresByName.find(item.name); it2 != figuresByName.end()) newer = it2->second, hasNewer = true;
        if (hasNewer) {
            if (newer.population > 0) item.population = newer.population;
            if (newer.gdp > 0) item.gdp = newer.gdp;
        }
        if (alpha2.empty()) {
            if (auto it = build.cldr.englishTo2.find(item.name); it != build.cldr.englishTo2.end()) alpha2 = it->second;
        }
        item.localName = build.cldr.germanName(alpha2);
        if (item.localName.empty() && !item.iso.empty()) item.localName = build.cldr.germanName(item.iso);
        if (item.localName.empty()) item.localName = germanUnitName(item.name);
        item.kind = otherCountryNames(build, item, row ? row->at("name_long") : std::string(), alpha2);
        items->push_back(std::move(item));
        rowOf.push_back(row);
    }

    // Continent and regions of a unit without attributes: those of the nearest country that has them.
    for (size_t i = 0; i < items->size(); ++i) {
        if (rowOf[i]) continue;
        ot::OtdItem& item = (*items)[i];
        const ot::Point here{item.labelLon, item.labelLat};
        double best = 1e9;
        for (size_t j = 0; j < items->size(); ++j) {
            if (!rowOf[j]) continue;
            const double d = distanceToRings(here, (*items)[j]);
            if (d < best) {
                best = d;
                item.continent = (*items)[j].continent;
                item.region = (*items)[j].region;
                item.subregion = (*items)[j].subregion;
            }
        }
    }
    return true;
}

}  // namespace worlddata

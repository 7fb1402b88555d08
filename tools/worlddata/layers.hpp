#pragma once
// The five layers of a world data set, each built from its Natural Earth source as items for
// the .otd writer.

#include <string>
#include <vector>

#include "cldr.hpp"
#include "gazetteer.hpp"
#include "ot/otd_writer.hpp"
#include "topology.hpp"

namespace worlddata {

constexpr int kQuantization = 1000000;

// Folders of the source packages.
struct Sources {
    std::string worldAtlas;  // countries-{110m,50m,10m}.json
    std::string rData;       // countries110.tsv, countries50.tsv, states50.txt exported from R
    std::string geopandas;   // geopandas' datasets folder (naturalearth_lowres, naturalearth_cities)
    std::string cldr;        // the CLDR folder holding common/
    std::string gdlMaps;     // low/ and high/ Natural Earth shapefiles
    std::string magics;      // 10m/ne_10m_populated_places_simple
    std::string gazetteer;   // the cities table written by geonames-export
    std::string gazetteerCountries;  // the countries table written by geonames-export --countries
    std::string zoneTab;     // tzdata's zone.tab: country and point of each time zone
};

struct Build {
    Sources sources;
    Cldr cldr;
    std::vector<GazetteerCity> gazetteer;
    GazetteerCountries gazetteerCountries;
};

// Countries of one level from the topology; attributes from the R tables, newer population
// and GDP from geopandas, German names from the CLDR.
bool buildCountries(const Build& build, int level, const Topology& topo, std::vector<ot::OtdItem>* items,
                    std::string* err);

// Land borders: the arcs of the topology that exactly two countries share, joined into lines
// per pair of countries.
std::vector<ot::OtdItem> buildBorders(const Topology& topo);

// Populated places of one level (10 m in full, 50 m by rank and capitals, 110 m from
// geopandas' cities joined to the nearest 10 m place); German names from the local name in
// German-speaking countries, the CLDR's exemplar cities, else the gazetteer.
bool buildPlaces(const Build& build, int level, std::vector<ot::OtdItem>* items, std::string* err);

bool buildLakes(const Build& build, int level, std::vector<ot::OtdItem>* items, std::string* err);
bool buildStates(const Build& build, int level, std::vector<ot::OtdItem>* items, std::string* err);

}  // namespace worlddata

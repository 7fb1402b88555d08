/*
 * Builds country and place items, writes them with OtdWriter into a temporary file and loads that
 * file into a Dataset, so tests go through the real write and load path. Record indices follow the
 * order of the item list. Write and load failures are non-fatal expectations, so a Dataset is
 * returned either way.
 */
#pragma once
// Small world data sets for the world map tests, written with the project's own .otd writer.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ot/dataset.hpp"
#include "ot/otd_writer.hpp"
#include "temp_folder.hpp"

namespace ot::test {

// Corners run lower-left, lower-right, upper-right, upper-left when lon0 < lon1 and lat0 < lat1;
// the first point is not repeated at the end.
inline OtdRing box(double lon0, double lat0, double lon1, double lat1) {
    return OtdRing{{{lon0, lat0}, {lon1, lat0}, {lon1, lat1}, {lon0, lat1}}, 0, 0};
}

inline OtdItem country(const std::string& name, const std::string& localName, const std::string& iso,
                       const std::string& continent, const std::string& region, const std::string& subregion,
                       std::vector<OtdRing> rings) {
    OtdItem item;
    item.name = name;
    item.localName = localName;
    item.iso = iso;
    item.continent = continent;
    item.region = region;
    item.subregion = subregion;
    item.rings = std::move(rings);
    return item;
}

// A place is one open ring holding a single point at its label position; its population is what
// the place lookups rank matches by.
inline OtdItem place(const std::string& name, double population, double lon = 0.0, double lat = 0.0) {
    OtdItem item;
    item.name = name;
    item.population = population;
    item.labelLon = static_cast<float>(lon);
    item.labelLat = static_cast<float>(lat);
    item.rings.push_back(OtdRing{{{lon, lat}}, kRingOpen, 0});
    return item;
}

// Writes the items into a file of a private folder and loads it back.
inline Dataset loadItems(const std::vector<OtdItem>& items) {
    TempFolder tmp;
    OtdWriter writer(1000000, 110);
    for (const OtdItem& item : items) writer.add(item);
    // The file is written and read back while tmp is still in scope.
    const std::string file = tmp.file("fixture.otd");
    std::string err;
    Dataset set;
    // A failed write still lets the load run and the function return its dataset.
    EXPECT_TRUE(writer.writeFile(file, &err)) << err;
    EXPECT_TRUE(set.load(file, &err)) << err;
    return set;
}

// Index:              0         1              2               3                4              5
// Names:         Frankreich  Deutschland   Suedafrika       Brasilien         Chile          Fidschi
// Fidschi's ring crosses 180 degrees; Chile has no German name.
inline Dataset worldFixture() {
    // The order of these calls fixes the indices every world test relies on.
    return loadItems({
        country("France", "Frankreich", "FRA", "Europe", "Europe", "Western Europe", {box(-2, 43, 7, 50)}),
        country("Germany", "Deutschland", "DEU", "Europe", "Europe", "Western Europe", {box(7, 47, 14, 54)}),
        country("South Africa", "Südafrika", "ZAF", "Africa", "Africa", "Southern Africa", {box(17, -34, 32, -23)}),
        country("Brazil", "Brasilien", "BRA", "South America", "Americas", "South America", {box(-70, -30, -38, 2)}),
        country("Chile", "", "CHL", "South America", "Americas", "South America", {box(-75, -50, -70, -20)}),
        country("Fiji", "Fidschi", "FJI", "Oceania", "Oceania", "Melanesia",
                {OtdRing{{{176, -20}, {-176, -20}, {-176, -14}, {176, -14}}, 0, 0}}),
    });
}

}  // namespace ot::test

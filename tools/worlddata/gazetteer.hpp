#pragma once
// The cities of the gazetteer table that geonames-export writes, and the German name of the city
// that a populated place stands for.

#include <string>
#include <vector>

#include "ot/dataset.hpp"

namespace worlddata {

struct GazetteerCity {
    std::string name;        // the table's own name, with its accents ("Lübeck")
    std::string foldedName;  // that name in its matching form
    std::string germanName;  // empty when the German catalog has none of its own
    double population = 0;
    std::string country;     // ISO 3166 alpha-2 code
    ot::Point at;
};

// A name folded for comparing, "Saint" written "St".
std::string matchingForm(const std::string& name);

bool readGazetteer(const std::string& path, std::vector<GazetteerCity>* cities, std::string* err);

// The nearest city of `country` (alpha-2; any country when empty) within a few kilometres of
// `at` that goes by one of `names` (or, failing that, by a name that one of them begins, or that
// begins one of them); null when there is none.
const GazetteerCity* gazetteerCity(const std::vector<GazetteerCity>& cities, ot::Point at,
                                   const std::vector<std::string>& names, const std::string& country);

}  // namespace worlddata

#pragma once
// The countries a typed name stands for: one country, a continent or region, or every country
// whose name holds the name typed.

#include <string>
#include <vector>

#include "ot/dataset.hpp"

namespace ot {

// Whether the record's continent, region or subregion equals the group name (compared without
// case, in any script); German group names such as "Südamerika" stand for their English group.
bool matchesGroup(const Dataset& set, const CountryRecord& record, const std::string& group);

// The records a name stands for, closest first: a country it names exactly, else the countries of
// the continent or region it names ("Afrika" is the continent, not South Africa), else the first
// country whose name holds it and every other whose shown or default name holds it ("Korea" is
// both Koreas).
struct NamedCountries {
    std::vector<int> records;  // record indices of `land`, the exact or first partial match first
    bool group = false;        // found as a continent or region
    bool partial = false;      // found as part of a name
};
NamedCountries countriesNamed(const Dataset& land, const std::string& name);

}  // namespace ot

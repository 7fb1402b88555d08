#pragma once

#include <string>
#include <vector>

#include "ot/dataset.hpp"

namespace ot {

// The German term of a category string of the world data ("Western Europe" -> "Westeuropa");
// a string without one comes back as it is.
const char* germanTerm(const char* value);

// A population or amount: compact ("8,6 Mio") or in full with dots between groups of three
// digits ("8.600.000").
std::string infoNumber(double value, bool compact);

struct InfoRow {
    std::string label;
    std::string value;
};

// One row per known key of the comma list, in list order (keys are case-sensitive; unknown keys
// are skipped, repeated ones repeated).
std::vector<InfoRow> infoRows(const Dataset& set, const CountryRecord& record, const std::string& fields,
                              bool compact);

}  // namespace ot

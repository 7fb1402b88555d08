#pragma once
// German names that the sources lack: of countries and territories the CLDR has no name for,
// and of the few places whose German name neither the CLDR nor the gazetteer gives.

#include <string>

namespace worlddata {

// The German name of a unit by its Natural Earth name ("N. Cyprus"); empty when the table has
// none.
std::string germanUnitName(const std::string& naturalEarthName);

// The German name of a place by its Natural Earth name and country (alpha-2); empty when the
// table has none.
std::string germanPlaceName(const std::string& naturalEarthName, const std::string& country);

}  // namespace worlddata

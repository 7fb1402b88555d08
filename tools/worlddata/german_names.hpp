#pragma once
// German names that the sources lack: of countries and territories the CLDR has no name for,
// and the few places whose names no rule of the build settles.

#include <string>
#include <vector>

namespace worlddata {

// The German name of a unit by its Natural Earth name ("N. Cyprus"); empty when the table has
// none.
std::string germanUnitName(const std::string& naturalEarthName);

// German names of a country (alpha-2) in everyday use that the other sources lack
// ("Großbritannien", "Holland"); empty when the table has none.
std::vector<std::string> germanCountryNames(const std::string& alpha2);

// German names of a place, by its Natural Earth name and country (alpha-2), that the gazetteer's
// German catalog lacks ("Pressburg"): names it is found by, not names the map shows.
std::vector<std::string> germanExonyms(const std::string& naturalEarthName, const std::string& country);

// Whether German still uses the older German name `german` of a city of `country` (alpha-2)
// below the size that keeps older names ("Lüttich", "Triest").
bool olderNameInUse(const std::string& german, const std::string& country);

// A place settled by hand: `name` corrects Natural Earth's name (empty: kept as it is), `german`
// is the German name it shows (empty: none, the place shows its own name). A corrected name is
// a misspelling, no longer a name the place is found by, unless `stillAName` (a former name, or
// the name in another language).
struct ReviewedPlace {
    std::string name;
    std::string german;
    bool stillAName = false;
};

// The reviewed entry of a place by its Natural Earth name and country (alpha-2); null when the
// table has none.
const ReviewedPlace* reviewedPlace(const std::string& naturalEarthName, const std::string& country);

}  // namespace worlddata

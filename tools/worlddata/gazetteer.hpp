#pragma once
// The cities of the gazetteer table that geonames-export writes, and the German name of the city
// that a populated place stands for.

#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "ot/dataset.hpp"

namespace worlddata {

struct GazetteerCity {
    std::string name;        // the table's own name, with its accents ("Lübeck")
    std::string foldedName;  // that name in its matching form
    std::string germanName;  // empty when the German catalog has none of its own
    std::string formerGermanName;  // the catalog's German name that maps of today do not use ("Königsberg")
    double population = 0;
    std::string country;     // ISO 3166 alpha-2 code
    ot::Point at;
    // Its names in the catalogs of other languages: catalog ("fr", "pt_BR", "sr@latin") and name.
    std::vector<std::pair<std::string, std::string>> translations;
};

// The language of a catalog: "pt" for "pt_BR", "sr" for "sr@latin".
std::string catalogLanguage(const std::string& catalog);

// Names of `translations` (catalog, name) in one of `languages`, in catalog order, each once.
std::vector<std::string> namesInLanguages(const std::vector<std::pair<std::string, std::string>>& translations,
                                          const std::set<std::string>& languages);

// A country's names in the gazetteer's catalogs, by alpha-2 code.
using GazetteerCountries = std::map<std::string, std::vector<std::pair<std::string, std::string>>>;
bool readGazetteerCountries(const std::string& path, GazetteerCountries* countries, std::string* err);

// A name folded for comparing, "Saint" written "St".
std::string matchingForm(const std::string& name);

bool readGazetteer(const std::string& path, std::vector<GazetteerCity>* cities, std::string* err);

// The nearest city of `country` (alpha-2; any country when empty) within a few kilometres of
// `at` that goes by one of `names` (or, failing that, by a name that one of them begins, or that
// begins one of them); null when there is none.
const GazetteerCity* gazetteerCity(const std::vector<GazetteerCity>& cities, ot::Point at,
                                   const std::vector<std::string>& names, const std::string& country);

// Failing that, the nearest city of `country` (any country when empty) within a few kilometres of `at` whose name is one
// letter away from one of `names` (a letter added, dropped or changed; names of at least five
// letters): a misspelling of that city ("Shenyeng" for Shenyang). Null when there is none.
const GazetteerCity* nearSpelledCity(const std::vector<GazetteerCity>& cities, ot::Point at,
                                     const std::vector<std::string>& names, const std::string& country);

// The city of any country within a few kilometres of `at` that goes by one of `names` and whose
// population lies within a factor of a few of `population`: the place itself where the source
// files it under a neighbour's code (Mandera, in Kenya, under Somalia). Null when there is none.
const GazetteerCity* namesakeAtSpot(const std::vector<GazetteerCity>& cities, ot::Point at,
                                    const std::vector<std::string>& names, double population);

// Failing both, the city at the place's spot: the nearest city of `country` (any country when
// empty) within a few kilometres of `at` whose population lies within a factor of a few of
// `population`, leaving out the cities in `taken` (those another place names). A place the
// source labels with another place's name ("Pec" where Čačak lies) or spells past one letter
// ("Xapeco" for Chapecó) is that city. Null when there is none.
const GazetteerCity* cityAtSpot(const std::vector<GazetteerCity>& cities, ot::Point at, double population,
                                const std::string& country, const std::set<const GazetteerCity*>& taken);

// Whether `name` is one of the city's names: its own, its German one or one of its catalogs',
// accents, case, blanks and punctuation left aside ("Saint Gallen" is none of St. Gallen's).
bool isNameOfCity(const GazetteerCity& city, const std::string& name);

// Whether the matching forms `a` and `b` are one letter apart (added, dropped or changed).
bool oneLetterApart(const std::string& a, const std::string& b);

}  // namespace worlddata

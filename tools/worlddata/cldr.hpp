#pragma once
// German names from the Unicode CLDR: territory names, the exemplar cities of time zones and
// the names of first-order divisions, and the ISO 3166 code mappings (alpha-2, alpha-3, numeric).

#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "ot/dataset.hpp"

namespace worlddata {

struct Cldr {
    std::map<std::string, std::string> germanTerritory;  // alpha-2 -> German name
    // alpha-2 -> the German names besides it: variants ("Tschechische Republik"), abbreviations
    // ("UK") and the long form a short name stands for.
    std::map<std::string, std::vector<std::string>> germanTerritoryOthers;
    std::map<std::string, std::string> englishTo2;       // English territory name -> alpha-2
    std::map<std::string, std::string> alpha3To2;
    std::map<std::string, std::string> numericTo2;  // "276" -> "DE"
    std::map<std::string, std::string> alpha2To3;
    // The exemplar city of a time zone: its English and German name, and where known the
    // zone's country (alpha-2) and its point from the zone table.
    struct ZoneCity {
        std::string english;
        std::string german;
        std::string zone;     // the zone id
        std::string country;
        bool placed = false;
        ot::Point at;
    };
    // Every exemplar city under each English name it goes by.
    std::vector<ZoneCity> germanCities;
    // The alpha-2 codes of the territories in Europe and in the Americas (the CLDR's regions
    // 150 and 019 with their subregions).
    std::set<std::string> europe;
    std::set<std::string> americas;
    // German names of first-order divisions by divisionKey() of their English name.
    std::map<std::string, std::string> germanDivisions;
    // The exemplar cities of each zone in the official languages of the territories: zone id ->
    // (language, name), in language order.
    std::map<std::string, std::vector<std::pair<std::string, std::string>>> zoneNames;
    // The official languages of each territory (alpha-2), as language codes ("fr", "de").
    std::map<std::string, std::set<std::string>> officialLanguages;

    // German territory name for an alpha-3 (or alpha-2) code; empty when unknown.
    std::string germanName(const std::string& code) const;
};

// The key of a division: its country's alpha-2 code and its English name, folded.
std::string divisionKey(const std::string& alpha2, const std::string& englishName);

// `root` is the CLDR folder that holds common/.
bool readCldr(const std::string& root, Cldr* cldr, std::string* err);

// Gives the exemplar cities their zone's country and point from the time-zone table `zoneTab`
// (tzdata's zone.tab), through the CLDR's aliases of each zone id under `root`.
bool placeZoneCities(const std::string& root, const std::string& zoneTab, Cldr* cldr, std::string* err);

}  // namespace worlddata

#include "german_names.hpp"

#include <map>

namespace worlddata {

// Units of Natural Earth's countries that the CLDR's German territory names lack: disputed
// areas, bases and small territories. Source: the titles of the German-language Wikipedia's
// articles on these areas (de.wikipedia.org, as of 2024), written down by hand; where the title
// is the English name, the German description in common use.
std::string germanUnitName(const std::string& naturalEarthName) {
    static const std::map<std::string, std::string> kNames = {
        {"Ashmore and Cartier Is.", "Ashmore- und Cartierinseln"},
        {"Bajo Nuevo Bank", "Bajo Nuevo"},
        {"Clipperton I.", "Clipperton-Insel"},
        {"Coral Sea Is.", "Korallenmeerinseln"},
        {"Cyprus U.N. Buffer Zone", "UN-Pufferzone auf Zypern"},
        {"Dhekelia", "Dekelia"},
        {"Indian Ocean Ter.", "Australische Territorien im Indischen Ozean"},
        {"N. Cyprus", "Nordzypern"},
        {"Scarborough Reef", "Scarborough-Riff"},
        {"Serranilla Bank", "Serranilla-Bank"},
        {"Siachen Glacier", "Siachen-Gletscher"},
        {"Spratly Is.", "Spratly-Inseln"},
        {"USNB Guantanamo Bay", "US-Marinestützpunkt Guantánamo"},
    };
    const auto it = kNames.find(naturalEarthName);
    return it == kNames.end() ? std::string() : it->second;
}

// Places whose German name the sources do not attach: Natural Earth gives Wrocław's German name
// only in brackets ("namepar": Breslau), and the CLDR names the Vatican's time zone "Vatikan",
// the gazetteer's catalog the state "Staat der Vatikanstadt", but neither the city.
std::string germanPlaceName(const std::string& naturalEarthName, const std::string& country) {
    static const std::map<std::pair<std::string, std::string>, std::string> kNames = {
        {{"Wroclaw", "PL"}, "Breslau"},
        {{"Vatican City", "VA"}, "Vatikanstadt"},
    };
    const auto it = kNames.find({naturalEarthName, country});
    return it == kNames.end() ? std::string() : it->second;
}

}  // namespace worlddata

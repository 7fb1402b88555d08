// geonames-export: writes the gazetteer of the Debian geonames library as a tab-separated
// table for otd-worlddata: each city's English name, its German name from the library's German
// catalog, country code, coordinates and population. Usage: geonames-export > cities.tsv
//
// The library translates a city's name by the message locale of the process, so the table is
// read twice: once untranslated, once with German messages.

#include <geonames/geonames.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

std::vector<std::string> cityNames(int count) {
    std::vector<std::string> names;
    names.reserve(size_t(count));
    for (int i = 0; i < count; ++i) {
        GeonamesCity* city = geonames_get_city(i);
        names.emplace_back(geonames_city_get_name(city));
        geonames_city_free(city);
    }
    return names;
}

// Tabs or line breaks would split the table.
std::string clean(std::string text) {
    for (char& c : text)
        if (c == '\t' || c == '\n' || c == '\r') c = ' ';
    return text;
}

}  // namespace

int main() {
    const int count = geonames_get_n_cities();
    if (count <= 0) {
        std::fputs("geonames-export: the library holds no cities\n", stderr);
        return 1;
    }
    setenv("LANGUAGE", "", 1);
    std::setlocale(LC_ALL, "C");
    const std::vector<std::string> english = cityNames(count);
    setenv("LANGUAGE", "de", 1);
    if (!std::setlocale(LC_ALL, "C.UTF-8")) {
        std::fputs("geonames-export: no C.UTF-8 locale\n", stderr);
        return 1;
    }
    const std::vector<std::string> german = cityNames(count);

    std::printf("name\tname_de\tcountry\tlat\tlon\tpopulation\n");
    for (int i = 0; i < count; ++i) {
        GeonamesCity* city = geonames_get_city(i);
        std::printf("%s\t%s\t%s\t%.5f\t%.5f\t%u\n", clean(english[size_t(i)]).c_str(), clean(german[size_t(i)]).c_str(),
                    geonames_city_get_country_code(city), geonames_city_get_latitude(city),
                    geonames_city_get_longitude(city), geonames_city_get_population(city));
        geonames_city_free(city);
    }
    return 0;
}

// geonames-export: writes the gazetteer of the Debian geonames library as tab-separated tables
// for otd-worlddata.
//
//   geonames-export > cities.tsv              each city's English name, its German name, country
//                                             code, coordinates, population and its names in
//                                             every other language the library has a catalog for
//   geonames-export --countries > countries.tsv   each country's names in those languages
//
// The library translates a name by the message locale of the process, so the table is read
// once untranslated and once per catalog.

#include <dirent.h>
#include <geonames/geonames.h>
#include <libintl.h>

#include <algorithm>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

using NameOf = std::function<std::string(GeonamesCity*)>;

std::vector<std::string> cityTexts(int count, const NameOf& nameOf) {
    std::vector<std::string> texts;
    texts.reserve(size_t(count));
    for (int i = 0; i < count; ++i) {
        GeonamesCity* city = geonames_get_city(i);
        texts.push_back(nameOf(city));
        geonames_city_free(city);
    }
    return texts;
}

// Tabs or line breaks would split the table, '|' and '=' the list of names.
std::string clean(std::string text) {
    for (char& c : text)
        if (c == '\t' || c == '\n' || c == '\r' || c == '|' || c == '=') c = ' ';
    return text;
}

// The languages with a catalog of the library ("de", "pt_BR", "sr@latin"), sorted.
std::vector<std::string> catalogLanguages() {
    std::vector<std::string> languages;
    const char* folder = bindtextdomain("geonames", nullptr);
    DIR* dir = folder ? opendir(folder) : nullptr;
    if (!dir) return languages;
    while (const dirent* entry = readdir(dir)) {
        const std::string language = entry->d_name;
        if (language.empty() || language[0] == '.') continue;
        const std::string catalog = std::string(folder) + "/" + language + "/LC_MESSAGES/geonames.mo";
        if (FILE* f = std::fopen(catalog.c_str(), "rb")) {
            std::fclose(f);
            languages.push_back(language);
        }
    }
    closedir(dir);
    std::sort(languages.begin(), languages.end());
    return languages;
}

bool useLanguage(const char* language) {
    setenv("LANGUAGE", language, 1);
    // Only a change of locale makes gettext forget the translations it found so far; LANGUAGE
    // counts only outside the C locale.
    std::setlocale(LC_ALL, "C");
    return !*language || std::setlocale(LC_ALL, "C.UTF-8") != nullptr;
}

// Each text's translations that differ from it, as "language=name|language=name".
std::vector<std::string> translations(int count, const std::vector<std::string>& languages, const NameOf& nameOf,
                                      const std::vector<std::string>& untranslated) {
    std::vector<std::string> lists(static_cast<size_t>(count));
    for (const std::string& language : languages) {
        if (!useLanguage(language.c_str())) continue;
        const std::vector<std::string> texts = cityTexts(count, nameOf);
        for (size_t i = 0; i < texts.size(); ++i) {
            if (texts[i].empty() || texts[i] == untranslated[i]) continue;
            std::string& list = lists[i];
            if (!list.empty()) list += '|';
            list += language + "=" + clean(texts[i]);
        }
    }
    return lists;
}

int writeCities(int count, const std::vector<std::string>& languages) {
    const NameOf name = [](GeonamesCity* c) { return std::string(geonames_city_get_name(c)); };
    useLanguage("");
    const std::vector<std::string> english = cityTexts(count, name);
    if (!useLanguage("de")) {
        std::fputs("geonames-export: no C.UTF-8 locale\n", stderr);
        return 1;
    }
    const std::vector<std::string> german = cityTexts(count, name);
    const std::vector<std::string> others = translations(count, languages, name, english);
    useLanguage("");
    std::printf("name\tname_de\tcountry\tlat\tlon\tpopulation\tnames\n");
    for (int i = 0; i < count; ++i) {
        GeonamesCity* city = geonames_get_city(i);
        std::printf("%s\t%s\t%s\t%.5f\t%.5f\t%u\t%s\n", clean(english[size_t(i)]).c_str(),
                    clean(german[size_t(i)]).c_str(), geonames_city_get_country_code(city),
                    geonames_city_get_latitude(city), geonames_city_get_longitude(city),
                    geonames_city_get_population(city), others[size_t(i)].c_str());
        geonames_city_free(city);
    }
    return 0;
}

// The countries' names, read through one city of each.
int writeCountries(int count, const std::vector<std::string>& languages) {
    const NameOf country = [](GeonamesCity* c) { return std::string(geonames_city_get_country(c)); };
    const NameOf code = [](GeonamesCity* c) { return std::string(geonames_city_get_country_code(c)); };
    useLanguage("");
    const std::vector<std::string> codes = cityTexts(count, code);
    const std::vector<std::string> english = cityTexts(count, country);
    const std::vector<std::string> others = translations(count, languages, country, english);
    std::map<std::string, size_t> firstCity;
    for (size_t i = 0; i < codes.size(); ++i) firstCity.emplace(codes[i], i);
    std::printf("country\tname\tnames\n");
    for (const auto& [alpha2, i] : firstCity)
        std::printf("%s\t%s\t%s\n", alpha2.c_str(), clean(english[i]).c_str(), others[i].c_str());
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const bool countries = argc == 2 && std::strcmp(argv[1], "--countries") == 0;
    if (argc > 1 && !countries) {
        std::fputs("usage: geonames-export [--countries]\n", stderr);
        return 2;
    }
    const int count = geonames_get_n_cities();
    if (count <= 0) {
        std::fputs("geonames-export: the library holds no cities\n", stderr);
        return 1;
    }
    const std::vector<std::string> languages = catalogLanguages();
    if (languages.empty()) {
        std::fputs("geonames-export: the library has no catalogs\n", stderr);
        return 1;
    }
    return countries ? writeCountries(count, languages) : writeCities(count, languages);
}

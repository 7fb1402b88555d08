// Name rules of the world data tool: which gazetteer spelling mends a misspelt name, and the
// other names a record carries for the lookup.

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "gazetteer.hpp"
#include "ot/dataset.hpp"
#include "place_names.hpp"
#include "text.hpp"

namespace {

TEST(PlaceSpellingRules, OneLetterApart) {
    struct Case {
        const char* a;
        const char* b;
        bool apart;
    };
    const Case cases[] = {
        {"shenyeng", "shenyang", true},        // changed
        {"shijianzhuang", "shijiazhuang", true},  // added
        {"akureyi", "akureyri", true},         // dropped
        {"hargeysa", "hargeisa", true},
        {"kotte", "kotte", false},             // the same
        {"sanandaj", "sanandij", true},
        {"lvov", "lviv", true},
        {"aqtobe", "aktobe", true},
        {"kyiv", "kiev", false},               // two letters
        {"abc", "abcde", false},
        {"", "a", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " " + c.b);
        EXPECT_EQ(worlddata::oneLetterApart(c.a, c.b), c.apart);
        EXPECT_EQ(worlddata::oneLetterApart(c.b, c.a), c.apart);
    }
}

TEST(PlaceSpellingRules, NearSpelledCityOfTheSameCountryNearby) {
    std::vector<worlddata::GazetteerCity> cities(3);
    cities[0].name = "Shenyang", cities[0].country = "CN", cities[0].at = {123.43, 41.79};
    cities[1].name = "Shenyang", cities[1].country = "TW", cities[1].at = {123.44, 41.79};  // another country
    cities[2].name = "Shenyan", cities[2].country = "CN", cities[2].at = {125.0, 41.79};    // far off
    for (auto& city : cities) city.foldedName = worlddata::matchingForm(city.name);
    EXPECT_EQ(worlddata::nearSpelledCity(cities, {123.45, 41.80}, {"Shenyeng"}, "CN"), &cities[0]);
    EXPECT_EQ(worlddata::nearSpelledCity(cities, {123.45, 41.80}, {"Shenyeng"}, "TW"), &cities[1]);
    EXPECT_EQ(worlddata::nearSpelledCity(cities, {124.99, 41.79}, {"Shenyeng"}, "CN"), nullptr);
    EXPECT_EQ(worlddata::nearSpelledCity(cities, {123.45, 41.80}, {"Shenyang"}, "CN"), nullptr);  // not one letter off
}

// A place is the gazetteer's city at its spot, by position and population, when its names find
// none: a record labelled with another town's name, one misspelt past a letter. A place the
// gazetteer does not have (too far, too small, or the city named by another place) is none.
TEST(PlaceSpellingRules, CityAtTheSpotByPositionAndPopulation) {
    std::vector<worlddata::GazetteerCity> cities(5);
    cities[0].name = "Čačak", cities[0].country = "RS", cities[0].at = {20.35, 43.89}, cities[0].population = 117072;
    cities[1].name = "Chapecó", cities[1].country = "BR", cities[1].at = {-52.62, -27.10}, cities[1].population = 160157;
    cities[2].name = "Kraljevo", cities[2].country = "RS", cities[2].at = {20.69, 43.72}, cities[2].population = 82846;
    cities[3].name = "Peć", cities[3].country = "XK", cities[3].at = {20.29, 42.66}, cities[3].population = 48962;
    cities[4].name = "Hamlet", cities[4].country = "RS", cities[4].at = {21.50, 44.00}, cities[4].population = 900;
    for (auto& city : cities) city.foldedName = worlddata::matchingForm(city.name);
    const std::set<const worlddata::GazetteerCity*> none;
    struct Case {
        const char* what;
        ot::Point at;
        double population;
        const char* country;
        const worlddata::GazetteerCity* city;
    };
    const Case cases[] = {
        {"Pec at Čačak", {20.33, 43.89}, 170000, "RS", &cities[0]},
        {"Xapeco", {-52.64, -27.10}, 160157, "BR", &cities[1]},
        {"not in the gazetteer: far from any city", {21.0, 44.5}, 50000, "RS", nullptr},
        {"not in the gazetteer: a village at a town's spot", {21.50, 44.00}, 60000, "RS", nullptr},
        {"another country's town", {20.30, 42.66}, 50000, "RS", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(worlddata::cityAtSpot(cities, c.at, c.population, c.country, none), c.city);
    }
    // A city another place names is not this one's.
    const std::set<const worlddata::GazetteerCity*> taken = {&cities[0]};
    EXPECT_EQ(worlddata::cityAtSpot(cities, {20.33, 43.89}, 170000, "RS", taken), nullptr);

    // Natural Earth's name counts as the city's only where it is one of its names.
    cities[0].translations = {{"sr", "Čačak"}};
    cities[1].germanName = "Chapeco";
    EXPECT_FALSE(worlddata::isNameOfCity(cities[0], "Pec"));
    EXPECT_TRUE(worlddata::isNameOfCity(cities[0], "Cacak"));
    EXPECT_FALSE(worlddata::isNameOfCity(cities[1], "Xapeco"));
    worlddata::GazetteerCity gallen;
    gallen.name = "St. Gallen";
    EXPECT_FALSE(worlddata::isNameOfCity(gallen, "Saint Gallen"));
    EXPECT_TRUE(worlddata::isNameOfCity(gallen, "St Gallen"));
}

// A place filed under a neighbour's code (Mandera, in Kenya, under Somalia; Senegal's towns
// under "SM") is the city of its name and size at its spot, whatever its country; the town of
// the filed code across the border is not it.
TEST(PlaceSpellingRules, NamesakeAtTheSpotAcrossACountryCode) {
    std::vector<worlddata::GazetteerCity> cities(3);
    cities[0].name = "Beled Hawo", cities[0].country = "SO", cities[0].at = {41.880, 3.928}, cities[0].population = 73000;
    cities[1].name = "Mandera", cities[1].country = "KE", cities[1].at = {41.857, 3.937}, cities[1].population = 36076;
    cities[2].name = "Nogales", cities[2].country = "MX", cities[2].at = {-110.94, 31.31}, cities[2].population = 220000;
    for (auto& city : cities) city.foldedName = worlddata::matchingForm(city.name);
    const ot::Point mandera{41.860, 3.940};
    // Without its namesake, the spot rule takes the town across the border: the fault.
    EXPECT_EQ(worlddata::cityAtSpot(cities, mandera, 52885, "SO", {}), &cities[0]);
    struct Case {
        const char* what;
        ot::Point at;
        std::vector<std::string> names;
        double population;
        const worlddata::GazetteerCity* city;
    };
    const Case cases[] = {
        {"its own name, another code", mandera, {"Mandera"}, 52885, &cities[1]},
        {"no namesake: no town across the border", mandera, {"Mandara"}, 52885, nullptr},
        {"a namesake of another size across the border", {-110.95, 31.34}, {"Nogales"}, 20000, nullptr},
        {"a namesake too far", {41.95, 3.94}, {"Mandera"}, 52885, nullptr},
        {"no population to compare", mandera, {"Mandera"}, 0, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(worlddata::namesakeAtSpot(cities, c.at, c.names, c.population), c.city);
    }
}

TEST(PlaceSpellingRules, OtherNamesOnceEachAsTheLookupReadsThem) {
    EXPECT_EQ(worlddata::otherNamesText("Gdansk", "Danzig", {"Gdańsk", "GDANSK", " Gdańsk "}), "");
    EXPECT_EQ(worlddata::otherNamesText("Geneva", "Genf", {"Genève", "Ginevra", "genève", "Gen|f", ""}),
              std::string(ot::kOtherNamesTag) + "Genève|Ginevra");
    EXPECT_EQ(worlddata::otherNamesText("Tel Aviv-Yafo", "", {"Tel Aviv", "תל אביב"}),
              std::string(ot::kOtherNamesTag) + "Tel Aviv|תל אביב");
}

TEST(PlaceSpellingRules, NamesInTheGivenLanguages) {
    const std::vector<std::pair<std::string, std::string>> translations = {
        {"de", "Genf"}, {"fr", "Genève"}, {"fr_CH", "Genève"}, {"it", "Ginevra"}, {"sr@latin", "Ženeva"}};
    EXPECT_EQ(worlddata::namesInLanguages(translations, {"fr", "it"}), (std::vector<std::string>{"Genève", "Ginevra"}));
    EXPECT_EQ(worlddata::namesInLanguages(translations, {"sr"}), (std::vector<std::string>{"Ženeva"}));
    EXPECT_EQ(worlddata::catalogLanguage("pt_BR"), "pt");
    EXPECT_EQ(worlddata::catalogLanguage("sr@latin"), "sr");
}

TEST(PlaceSpellingRules, GermanEntriesThatOnlyTranscribe) {
    struct Case {
        const char* german;
        const char* own;
        bool onlyTranscribes;
    };
    const Case cases[] = {
        {"Samarqand", "Samarkand", true},  // a letter changed
        {"Kota Bahru", "Kota Bharu", true},  // two
        {"Bhubaneshwar", "Bhubaneswar", true},
        {"Al-Ain", "Al Ain", true},        // marks only
        {"Suhar", "Sohar", true},
        {"Mekele", "Mek'ele", true},
        {"Nizza", "Nice", false},          // three letters apart
        {"Kalkutta", "Kolkata", false},
        {"Taschkent", "Tashkent", false},  // German spellings the own name lacks
        {"Buchara", "Bukhara", false},
        {"Mossul", "Mosul", false},
        {"Malakka", "Malacca", false},
        {"Kundus", "Kondoz", false},
        {"Täbris", "Tabriz", false},
        {"Jalta", "Yalta", true},          // German's j alone does not tell
        {"", "Samarkand", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.german) + " / " + c.own);
        EXPECT_EQ(worlddata::onlyTranscribes(c.german, c.own), c.onlyTranscribes);
    }
}

TEST(PlaceSpellingRules, OfficialLongForms) {
    EXPECT_TRUE(worlddata::isLongForm("Oaxaca de Juárez", "Oaxaca"));
    EXPECT_TRUE(worlddata::isLongForm("Victoria de Durango", "Durango"));
    EXPECT_TRUE(worlddata::isLongForm("Salvador da Bahia", "Salvador"));
    EXPECT_FALSE(worlddata::isLongForm("Guatemala-Stadt", "Guatemala"));  // German, no long form
    EXPECT_FALSE(worlddata::isLongForm("Oaxaca de Juárez", "Puebla"));
    EXPECT_FALSE(worlddata::isLongForm("San Luis Potosí", "San Luis Potosi"));
}

TEST(PlaceSpellingRules, RomanianCommaBelowAndSoftSigns) {
    EXPECT_EQ(worlddata::withCommaBelow("Iaşi"), "Iași");
    EXPECT_EQ(worlddata::withCommaBelow("Târgu Mureş"), "Târgu Mureș");
    EXPECT_EQ(worlddata::withCommaBelow("Bălţi"), "Bălți");
    EXPECT_EQ(worlddata::withCommaBelow("ŞTEFAN ŢEPEŞ"), "ȘTEFAN ȚEPEȘ");
    EXPECT_EQ(worlddata::withCommaBelow("Brașov"), "Brașov");
    EXPECT_EQ(worlddata::withoutApostrophes("Ust'-Ilimsk"), "Ust-Ilimsk");
    EXPECT_EQ(worlddata::withoutApostrophes("Sovetskaya Gavan’"), "Sovetskaya Gavan");
}

}  // namespace

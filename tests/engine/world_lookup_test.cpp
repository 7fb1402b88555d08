#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

#include "ot/lookup.hpp"
#include "world_fixture.hpp"

namespace ot {
namespace {

using test::place;

struct CountryCase {
    const char* query;
    bool exactOnly;
    int index;
    bool partial;
};

void expectCountries(const Dataset& world, std::initializer_list<CountryCase> cases) {
    for (const CountryCase& c : cases) {
        SCOPED_TRACE(c.query);
        bool partial = !c.partial;
        EXPECT_EQ(world.findCountry(c.query, &partial, c.exactOnly), c.index);
        EXPECT_EQ(partial, c.partial);
    }
}

TEST(FindCountry, NamesCodesAndSubstrings) {
    const Dataset world = test::worldFixture();
    expectCountries(world, {
        {"  FRANCE\n", false, 0, false},      // default name, any case, blanks trimmed
        {"frankreich", true, 0, false},       // German display name
        {"Deutschland", false, 1, false},
        {"deu", true, 1, false},              // ISO pass also when exact only
        {"de", false, 1, true},               // two letters: no ISO code, but a substring of Deutschland
        {"Südafrika", false, 2, false},
        {"SÜDAFRIKA", true, 2, false},        // any case, accents left aside: still an exact name
        {"Sudafrika", true, 2, false},
        {"afrika", false, 2, true},           // substring: first record in file order
        {"afrika", true, -1, false},
        {"chl", false, 4, false},
        {"  \t ", false, -1, false},
        {"", false, -1, false},
        {"Atlantis", false, -1, false},
    });
    EXPECT_EQ(world.findCountry("Chile", nullptr, false), 4);
}

TEST(FindCountry, FoundByItsOtherNames) {
    OtdItem poland = test::country("Poland", "Polen", "POL", "Europe", "Europe", "Eastern Europe", {test::box(14, 49, 24, 55)});
    poland.kind = std::string(kOtherNamesTag) + "Polska";
    const OtdItem austria = test::country("Austria", "Österreich", "AUT", "Europe", "Europe", "Western Europe",
                                          {test::box(9, 46, 17, 49)});
    expectCountries(test::loadItems({poland, austria}), {
        {"Polska", true, 0, false},
        {"POLSKA", true, 0, false},
        {"Osterreich", true, 1, false},
        {"ÖSTERREICH", true, 1, false},
        {"pols", false, 0, true},
        {"pols", true, -1, false},
    });
}

TEST(FindCountry, OwnNameBeforeAnotherCountrysOtherNameAndTypedAsUsersType) {
    OtdItem dominicanRepublic = test::country("Dominican Rep.", "Dominikanische Republik", "DOM", "North America",
                                              "Americas", "Caribbean", {test::box(-72, 17.5, -68.3, 20)});
    dominicanRepublic.kind = std::string(kOtherNamesTag) + "Dominica|República Dominicana";
    OtdItem russia = test::country("Russia", "Russland", "RUS", "Europe", "Europe", "Eastern Europe",
                                   {test::box(28, 41, 180, 78)});
    russia.kind = std::string(kOtherNamesTag) + "Россия";
    OtdItem greece = test::country("Greece", "Griechenland", "GRC", "Europe", "Europe", "Southern Europe",
                                   {test::box(20, 35, 28, 42)});
    greece.kind = std::string(kOtherNamesTag) + "Ελλάδα";
    const Dataset world = test::loadItems({
        dominicanRepublic,
        test::country("Dominica", "Dominica", "DMA", "North America", "Americas", "Caribbean", {test::box(-61.5, 15.2, -61.2, 15.6)}),
        test::country("Austria", "Österreich", "AUT", "Europe", "Europe", "Western Europe", {test::box(9, 46, 17, 49)}),
        test::country("Belarus", "Weißrussland", "BLR", "Europe", "Europe", "Eastern Europe", {test::box(23, 51, 33, 56)}),
        russia,
        greece,
    });
    expectCountries(world, {
        {"Dominica", true, 1, false},         // its own name, not the first record's other name
        {"DOMINICA", true, 1, false},
        {"república dominicana", true, 0, false},
        {"Oesterreich", true, 2, false},      // ä, ö, ü typed as ae, oe, ue; ß as ss
        {"OESTERREICH", true, 2, false},
        {"Weissrussland", true, 3, false},
        {"WEIßRUSSLAND", true, 3, false},
        {"РОССИЯ", true, 4, false},           // Unicode case
        {"ΕΛΛΑΔΑ", true, 5, false},           // no tonos on capitals
        {"oester", false, 2, true},           // typed so also within a name
        {"Oestreich", false, -1, false},
    });
}

TEST(FindCountry, NameBeatsIsoCode) {
    // A country literally named "deu" wins over the ISO code of another.
    const Dataset world = test::loadItems({
        test::country("Germany", "Deutschland", "DEU", "Europe", "Europe", "Western Europe", {test::box(7, 47, 14, 54)}),
        test::country("deu", "", "XXX", "", "", "", {test::box(0, 0, 1, 1)}),
    });
    EXPECT_EQ(world.findCountry("DEU", nullptr, true), 1);
}

TEST(FindPlace, MostPopulousMatchWins) {
    const Dataset places = test::loadItems({
        place("Springfield", 30000),
        place("Springfield", 150000),
        place("Twin", 5000),
        place("Twin", 5000),
        place("Negativ", -99),
        place("Hamburg", 1800000),
        place("Burgdorf", 30000),
    });
    struct Case {
        const char* query;
        bool exactOnly;
        int index;
    };
    const Case cases[] = {
        {"springfield", false, 1},
        {"Twin", true, 2},      // equal populations: the first in file order
        {"Negativ", false, -1}, // a population of -99 is never chosen
        {"burg", false, 5},     // substring: Hamburg outweighs Burgdorf
        {"burg", true, -1},
        {" ", false, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.query);
        EXPECT_EQ(places.findPlace(c.query, c.exactOnly), c.index);
    }
}

TEST(ResolveName, OrderOfPreference) {
    const Dataset world = test::worldFixture();
    const Dataset worldPlaces = test::loadItems({place("Lyon", 500000), place("Hamburg", 1800000),
                                                 place("Rostock", 200000), place("Chilecito", 30000)});
    const Dataset regional = test::loadItems({place("Hamburg", 50), place("Altona", 250000),
                                              place("Lyonnais", 9)});
    const Dataset empty;
    struct Case {
        const char* query;
        bool preferRegional;
        int index;
        bool isPlace;
        const Dataset* set;
    };
    const Case cases[] = {
        {"Chile", false, 4, false, &world},             // exact country beats the place Chilecito
        {"Hamburg", false, 1, true, &worldPlaces},      // world place wins without preference
        {"Hamburg", true, 0, true, &regional},          // regional place wins with preference
        {"Altona", false, 1, true, &regional},          // exact regional beats partial anything
        {"fidsch", true, 5, false, &world},             // partial country
        {"lyo", true, 0, true, &worldPlaces},           // partial: world places before regional ones
        {"nnais", false, 2, true, &regional},
        {"   ", false, -1, false, nullptr},
        {"Nirgendwo", true, -1, false, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.query);
        const ResolvedName r = resolveName(world, &worldPlaces, c.query, &regional, c.preferRegional);
        EXPECT_EQ(r.index, c.index);
        EXPECT_EQ(r.isPlace, c.isPlace);
        EXPECT_EQ(r.dataset, c.set);
    }
    // Absent and empty place sets are skipped.
    const ResolvedName none = resolveName(world, nullptr, "Rostock", &empty, true);
    EXPECT_EQ(none.index, -1);
    EXPECT_EQ(none.dataset, nullptr);
    const ResolvedName country = resolveName(world, nullptr, "deu", nullptr, false);
    EXPECT_EQ(country.index, 1);
    EXPECT_EQ(country.dataset, &world);
}

}  // namespace
}  // namespace ot

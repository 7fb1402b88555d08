// A place is found by every name its record carries: the name shown, the default name and the
// other names after the tag, each typed with or without accents, in any case.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ot/lookup.hpp"
#include "world_fixture.hpp"

namespace ot {
namespace {

using test::place;

OtdItem placeNamed(const std::string& name, const std::string& shown, const std::string& others, double population) {
    OtdItem item = place(name, population);
    item.localName = shown;
    if (!others.empty()) item.economy = kOtherNamesTag + others;
    return item;
}

Dataset placesFixture() {
    return test::loadItems({
        placeNamed("Wroclaw", "Breslau", "Wrocław", 634893),             // 0
        placeNamed("Inowroclaw", "Inowrocław", "", 70000),               // 1
        placeNamed("Gdansk", "Danzig", "Gdańsk", 740000),                // 2
        placeNamed("Geneva", "Genf", "Genève", 1240000),                 // 3
        placeNamed("Geneva", "", "", 21806),                             // 4: a smaller namesake
        placeNamed("Aarhus", "Århus", "", 237551),                       // 5
        placeNamed("Iasi", "Iaşi", "", 325914),                          // 6: with the cedilla
        placeNamed("Yaounde", "Yaoundé", "", 1611000),                   // 7
        placeNamed("Poznan", "Posen", "Poznań", 623997),                 // 8
        placeNamed("Posen", "", "", 5000),                               // 9: a village
        placeNamed("Panevezys", "Panevėžys", "Ponewiesch|Panevežys", 117395),  // 10
    });
}

TEST(PlaceOtherNames, EveryNameWithAndWithoutAccentsInAnyCase) {
    const Dataset places = placesFixture();
    struct Case {
        const char* query;
        int index;
    };
    const Case cases[] = {
        {"Wrocław", 0},    {"wroclaw", 0},   {"WROCŁAW", 0},   {"Breslau", 0},    {"Inowrocław", 1},
        {"inowroclaw", 1}, {"Gdańsk", 2},    {"GDANSK", 2},    {"Danzig", 2},     {"Genève", 3},
        {"Geneve", 3},     {"GENÈVE", 3},    {"Genf", 3},      {"Geneva", 3},     // the larger namesake
        {"Aarhus", 5},     {"Århus", 5},     {"arhus", 5},     {"Iași", 6},       // comma below
        {"Iaşi", 6},       {"IAȘI", 6},      {"iasi", 6},      {"Yaoundé", 7},    {"Yaounde", 7},
        {"Poznań", 8},     {"Poznan", 8},    {"Posen", 8},     {"Ponewiesch", 10}, {"Panevežys", 10},
        {"panevezys", 10}, {"PANEVĖŽYS", 10}, {"Wroc", -1},    {"Genfer", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.query);
        EXPECT_EQ(places.findPlace(c.query, true), c.index);
    }
    // Another tag in the same field names nothing.
    OtdItem credits = place("Anchor", 10);
    credits.economy = std::string(kCreditsTag) + "Kiel";
    EXPECT_EQ(test::loadItems({credits}).findPlace("Kiel", false), -1);
}

OtdItem capital(OtdItem item) {
    item.kind = kCapitalKind;
    return item;
}

TEST(PlaceOtherNames, OwnNameBeforeAnotherPlacesOtherName) {
    const Dataset places = test::loadItems({
        placeNamed("Goma", "", "Gisenyi", 144124),                 // 0: carries its neighbour's name
        placeNamed("Gisenyi", "", "", 83623),                      // 1
        placeNamed("Rome", "Rom", "Roma", 3339000),                // 2: its own-language name
        placeNamed("Roma", "", "", 5496),                          // 3: a village of that name
        placeNamed("San Jose", "San José", "", 1668000),           // 4
        capital(placeNamed("San Jose", "San José", "", 1284000)),  // 5: a country's capital
        placeNamed("Victoria", "", "", 289625),                    // 6
        capital(placeNamed("Victoria", "", "", 33576)),            // 7: a far smaller capital
        placeNamed("Bryansk", "Brjansk", "Klintsy|Брянск", 427236),  // 8
        placeNamed("Klintsy", "Klinzy", "", 66336),                  // 9
    });
    struct Case {
        const char* query;
        int index;
    };
    const Case cases[] = {
        {"Gisenyi", 1}, {"GISENYI", 1}, {"Klintsy", 9},  // own names, though the other place is larger
        {"Roma", 2},                                      // but not against a hundred times the size
        {"San José", 5}, {"san jose", 5},                 // the capital before the larger namesake
        {"Victoria", 6},                                  // though not before one many times its size
        {"брянск", 8},   {"БРЯНСК", 8},   {"Goma", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.query);
        EXPECT_EQ(places.findPlace(c.query, true), c.index);
    }
}

TEST(PlaceOtherNames, ExactNameBeatsEveryPartialOne) {
    const Dataset world = test::worldFixture();
    const Dataset places = placesFixture();
    const Dataset regional = test::loadItems({place("Wrocławska", 900000), place("Genèveplatz", 900000)});
    struct Case {
        const char* query;
        int index;
        const Dataset* set;
    };
    const Case cases[] = {
        {"Wrocław", 0, &places},   // not Inowrocław, which holds the name
        {"Genève", 3, &places},
        {"wrocła", 0, &places},    // partial: the more populous of Wrocław and Inowrocław
        {"ocławs", 0, &regional},  // only a partial regional name
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.query);
        for (const bool preferRegional : {false, true}) {
            const ResolvedName r = resolveName(world, &places, c.query, &regional, preferRegional);
            EXPECT_EQ(r.index, c.index);
            EXPECT_EQ(r.dataset, c.set);
        }
    }
}

}  // namespace
}  // namespace ot

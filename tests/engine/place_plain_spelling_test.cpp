// A place is found by the name the map shows and by that name typed without accents.

#include <gtest/gtest.h>

#include <string>

#include "ot/lookup.hpp"
#include "ot/plain_latin.hpp"
#include "world_fixture.hpp"

namespace ot {
namespace {

using test::place;

OtdItem shownAs(const std::string& name, const std::string& shown, double population) {
    OtdItem item = place(name, population);
    item.localName = shown;
    return item;
}

TEST(PlacePlainSpelling, FoundByShownNameAndByItsPlainForm) {
    const Dataset places = test::loadItems({
        shownAs("Lubeck", "Lübeck", 235000),
        shownAs("Pizen", "Pilsen", 164000),
        place("Łódź", 760000),
        place("Plzeň", 10),  // a small namesake: only its own spelling finds it
        place("Göttingen", 139000),
        place("Gottingen", 50),  // a place really written without the umlaut
        place("Iaşi", 320000),
        place("Constanța", 300000),
        shownAs("Cologne", "Köln", 1000000),
        place("Großenhain", 20000),
    });
    struct Case {
        const char* query;
        int index;
    };
    const Case cases[] = {
        {"Lübeck", 0},       {"Lubeck", 0},  {"LUBECK", 0},      {"Pilsen", 1},
        {"Pizen", 1},        {"Lodz", 2},    {"Łódź", 2},        {"Plzen", 3},
        {"Plzeň", 3},        {"Gottingen", 5},  // the exact spelling wins over the plain form
        {"Göttingen", 4},    {"Iasi", 6},    {"Constanta", 7},   {"Koln", 8},
        {"Grossenhain", 9},  {"Lübek", -1},  {"LÜBECK", 0},      // any case
        {"Iași", 6},         {"CONSTANŢA", 7},                   // comma below and cedilla alike
        // ä, ö, ü typed as ae, oe, ue; the place really written so still wins by its spelling.
        {"Luebeck", 0},      {"Goettingen", 4},  {"KOELN", 8},   {"Koeln", 8},
        {"Grossenhain", 9},  {"Luebek", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.query);
        EXPECT_EQ(places.findPlace(c.query, true), c.index);
    }
    // The plain form counts as an exact name: it beats a longer name that contains it.
    const Dataset world = test::worldFixture();
    const Dataset regional = test::loadItems({place("Lodzer Land", 900000)});
    const ResolvedName r = resolveName(world, &places, "lodz", &regional, false);
    EXPECT_EQ(r.index, 2);
    EXPECT_EQ(r.dataset, &places);
}

TEST(PlacePlainSpelling, LookupFormFoldsCaseInEveryScriptTyped) {
    struct Case {
        const char* in;
        const char* form;
        const char* digraphForm;  // with ä, ö, ü as ae, oe, ue
    };
    const Case cases[] = {
        {"MÜNCHEN", "munchen", "muenchen"},   {"Zürich", "zurich", "zuerich"},   {"ÖSTERREICH", "osterreich", "oesterreich"},
        {"Weißrussland", "weissrussland", "weissrussland"}, {"GROẞENHAIN", "grossenhain", "grossenhain"},
        {"МОСКВА", "москва", "москва"},        {"Королёв", "королев", "королев"}, {"ЁЖ", "еж", "еж"},
        {"ΑΘΗΝΑ", "αθηνα", "αθηνα"},          {"Αθήνα", "αθηνα", "αθηνα"},       {"ΠΆΤΡΑΣ", "πατρασ", "πατρασ"},
        {"ŁÓDŹ", "lodz", "lodz"},             {"IAȘI", "iasi", "iasi"},          {"İZMİR", "izmir", "izmir"},
        {"5 × 3", "5×3", "5×3"},              {"\xC3", "\xC3", "\xC3"},  // no letter, a broken byte
        // Blanks, hyphens, periods and both apostrophes are left out alike.
        {"Neu-Delhi", "neudelhi", "neudelhi"}, {"St. Petersburg", "stpetersburg", "stpetersburg"},
        {"Xi’an", "xian", "xian"},             {"Be'er Scheva", "beerscheva", "beerscheva"},
        {"Sankt‐Pölten", "sanktpolten", "sanktpoelten"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(lookupForm(c.in), c.form);
        EXPECT_EQ(umlautDigraphForm(c.in), c.digraphForm);
    }
}

TEST(PlacePlainSpelling, PlainLatinTakesOffMarksOnly) {
    struct Case {
        const char* in;
        const char* out;
    };
    const Case cases[] = {
        {"Lübeck", "Lubeck"},       {"Straße", "Strasse"},     {"Ærøskøbing", "AEroskobing"},
        {"Łódź", "Lodz"},           {"Plzeň", "Plzen"},        {"Ştefan Vodă", "Stefan Voda"},
        {"Constanța", "Constanta"}, {"Mâcon", "Macon"},        {"Москва", "Москва"},
        {"5 × 3", "5 × 3"},         {"Qairawān", "Qairawan"},  {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(plainLatin(c.in), c.out);
    }
    EXPECT_TRUE(isAscii("Lubeck"));
    EXPECT_FALSE(isAscii("Lübeck"));
}

}  // namespace
}  // namespace ot

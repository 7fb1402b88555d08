/*
 * Checks how countries are picked and coloured from a world dataset and a map style. matchesGroup
 * tests a group name against one record, and selectCountries turns the style's text fields into
 * highlight indices and per-country colours. splitPairs and parseColour read the "name: value"
 * lists and colour words those fields hold. Every test loads the world fixture, so an index names
 * a record in the fixture's order, from 0 for France to 5 for Fiji. The locale test changes the
 * process-wide numeric locale and restores it before any assertion or skip.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <string>

#include "draw/map/colouring.hpp"
#include "ot/rgba.hpp"
#include "ot/style.hpp"
#include "world_fixture.hpp"

namespace ot {
namespace {

// Runs selectCountries with only markCountry set and returns the highlight indices; when out is
// given, it also receives the whole selection so the caller can check its flags.
std::vector<int> highlightsOf(const Dataset& world, const std::string& text, CountrySelection* out = nullptr) {
    MapStyle style;
    style.markCountry = text;
    CountrySelection sel = selectCountries(world, style);
    if (out) *out = sel;
    return sel.highlights;
}

TEST(MatchesGroup, ContinentRegionOrSubregionInGermanOrEnglish) {
    const Dataset world = test::worldFixture();
    const CountryRecord& brazil = world.records[3];
    const CountryRecord& france = world.records[0];
    struct Case {
        const char* group;
        bool brazil;
        bool france;
    };
    // An empty group matches nothing, and "melanesia" is Fiji's subregion, so it matches neither
    // Brazil nor France.
    const Case cases[] = {
        {"South America", true, false},   // continent
        {"Amerika", true, false},         // German alias of the region "Americas"
        {"südamerika", true, false},
        {"SÜDAMERIKA", true, false},      // capitals of any script folded
        {"westeuropa", false, true},      // subregion
        {"europa", false, true},
        {"", false, false},
        {"melanesia", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.group);
        EXPECT_EQ(matchesGroup(world, brazil, c.group), c.brazil);
        EXPECT_EQ(matchesGroup(world, france, c.group), c.france);
    }
}

TEST(HighlightList, CountriesThenGroupsInOrder) {
    const Dataset world = test::worldFixture();
    CountrySelection sel;
    // Frankreich gives 0, then europa adds Europe's records 0 and 1 in file order, so a country
    // named twice is listed twice.
    EXPECT_EQ(highlightsOf(world, "Frankreich, europa", &sel), (std::vector<int>{0, 0, 1}));
    EXPECT_EQ(sel.firstHighlight, 0);
    EXPECT_FALSE(sel.partialMatch);
    EXPECT_FALSE(sel.unresolved);

    // "brasil" reaches Brasilien only as a substring, while Chile matches exactly, yet the flag
    // follows the first entry.
    EXPECT_EQ(highlightsOf(world, "brasil, Chile", &sel), (std::vector<int>{3, 4}));
    EXPECT_TRUE(sel.partialMatch);  // of the first highlight only

    EXPECT_EQ(highlightsOf(world, "Südamerika", &sel), (std::vector<int>{3, 4}));
    EXPECT_EQ(sel.firstHighlight, 3);

    // Text made of blanks and commas alone selects nothing and is unresolved, whereas fully empty
    // text is not.
    EXPECT_TRUE(highlightsOf(world, " , ,", &sel).empty());
    EXPECT_TRUE(sel.unresolved);
    EXPECT_EQ(sel.firstHighlight, -1);
    EXPECT_TRUE(highlightsOf(world, "Atlantis", &sel).empty());
    EXPECT_TRUE(sel.unresolved);
    EXPECT_TRUE(highlightsOf(world, "", &sel).empty());
    EXPECT_FALSE(sel.unresolved);
}

TEST(SplitPairs, LastColonSeparatesNameAndValue) {
    using Pairs = std::vector<std::pair<std::string, std::string>>;
    EXPECT_EQ(splitPairs("Brasilien: #00FF00; Chile: Rot"), (Pairs{{"Brasilien", "#00FF00"}, {"Chile", "Rot"}}));
    // The last colon splits, so a name may itself contain colons.
    EXPECT_EQ(splitPairs("Guinea: Bissau: rot"), (Pairs{{"Guinea: Bissau", "rot"}}));
    // Entries without a colon, with an empty name or with an empty value are dropped; both comma
    // and semicolon separate pairs.
    EXPECT_EQ(splitPairs("ohne Wert, : 3, leer: , a:1,b:2"), (Pairs{{"a", "1"}, {"b", "2"}}));
}

TEST(ParseColour, HexCodesAndGermanNames) {
    struct Case {
        const char* text;
        bool ok;
        uint32_t argb;
    };
    // Six hex digits give an opaque colour, #00FF00 to 0xFF00FF00; with eight, the last two are
    // alpha, 80 to 0x80 in the top byte. Blanks inside a code are ignored.
    const Case cases[] = {
        {"#00FF00", true, 0xFF00FF00u},
        {"#00ff0080", true, 0x8000FF00u},
        {" # 12 34 56 ", true, 0xFF123456u},
        {"Rot", true, toBl(Rgba{0.9, 0.18, 0.15, 1})},
        {"grün", true, toBl(Rgba{0.2, 0.7, 0.35, 1})},
        {"weiß", true, toBl(Rgba{0.96, 0.96, 0.94, 1})},
        {"#0f0", false, 0},
        {"#00ff0g", false, 0},
        {"#00ff00f", false, 0},
        {"purpur", false, 0},
        {"", false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Grey is set beforehand so a failed parse can be seen to leave the colour untouched.
        Rgba colour{0.5, 0.5, 0.5, 0.5};
        EXPECT_EQ(parseColour(c.text, &colour), c.ok);
        EXPECT_EQ(toBl(colour), c.ok ? c.argb : toBl(Rgba{0.5, 0.5, 0.5, 0.5}));
    }
}

TEST(CountryColours, PairsGroupsAndValueRamp) {
    const Dataset world = test::worldFixture();
    MapStyle style;
    style.countryColours = "Brasilien: #00FF00; Chile: Rot, Europa: blau, Atlantis: gelb, Fidschi: lila-ish";
    // Atlantis is no country and "lila-ish" no colour, leaving Brazil, Chile and, through the
    // group Europa, France and Germany.
    CountrySelection sel = selectCountries(world, style);
    ASSERT_EQ(sel.colours.size(), 4u);
    EXPECT_EQ(toBl(sel.colours.at(3)), 0xFF00FF00u);
    EXPECT_EQ(toBl(sel.colours.at(4)), toBl(Rgba{0.9, 0.18, 0.15, 1}));
    EXPECT_EQ(toBl(sel.colours.at(0)), toBl(Rgba{0.2, 0.42, 0.9, 1}));  // by group
    EXPECT_EQ(toBl(sel.colours.at(1)), toBl(Rgba{0.2, 0.42, 0.9, 1}));

    // Values take the data's range when min equals max; a value colour replaces a pair colour.
    style.countryValues = "Deutschland: 83, Frankreich: 68, Chile: viel, Brasilien: 12abc";
    // Brasilien's "12abc" reads as 12 and becomes the minimum, 83 the maximum. France lies at
    // (68-12)/(83-12) = 56/71 ≈ 0.79 of the ramp, so its red is about 0.78.
    sel = selectCountries(world, style);
    EXPECT_EQ(toBl(sel.colours.at(1)), toBl(style.valueHighColour));
    EXPECT_EQ(toBl(sel.colours.at(3)), toBl(style.valueLowColour));
    EXPECT_NEAR(sel.colours.at(0).r, 0.15 + (0.95 - 0.15) * (68.0 - 12.0) / (83.0 - 12.0), 1e-12);
    EXPECT_EQ(toBl(sel.colours.at(4)), toBl(Rgba{0.9, 0.18, 0.15, 1}));  // "viel" is no number

    // A single pair sits in the middle of the ramp; an explicit range clamps.
    style.countryColours.clear();
    style.countryValues = "Deutschland: 83";
    sel = selectCountries(world, style);
    // With one value, min equals max and the value sits at 0.5, so green is 0.30.
    EXPECT_NEAR(sel.colours.at(1).g, 0.25 + (0.35 - 0.25) * 0.5, 1e-12);
    style.valueMin = 0;
    style.valueMax = 50;
    sel = selectCountries(world, style);
    // 83 lies above the given maximum of 50 and clamps to the high colour.
    EXPECT_EQ(toBl(sel.colours.at(1)), toBl(style.valueHighColour));
}

TEST(CountryColours, NumbersReadTheSameUnderAnyLocale) {
    // A locale with a decimal comma must not turn 0.5 into 0.
    const Dataset world = test::worldFixture();
    MapStyle style;
    style.valueMin = 0;
    style.valueMax = 1;
    style.countryValues = "Deutschland: 0.5";
    const char* previous = std::setlocale(LC_NUMERIC, nullptr);
    // The name is copied because the next setlocale call may overwrite the string it returned.
    const std::string saved = previous ? previous : "C";
    const bool german = std::setlocale(LC_NUMERIC, "de_DE.UTF-8") != nullptr;
    const CountrySelection sel = selectCountries(world, style);
    std::setlocale(LC_NUMERIC, saved.c_str());
    if (!german) GTEST_SKIP() << "no German locale on this machine";
    // 0.5 on a 0 to 1 range gives red 0.15 + 0.8 × 0.5 = 0.55.
    EXPECT_NEAR(sel.colours.at(1).r, 0.15 + (0.95 - 0.15) * 0.5, 1e-12);
}

}  // namespace
}  // namespace ot

// Colour lists as the hint describes them, judged by the pixels of the rendered map: continents
// before partial country names, every colour name with "hell" and "dunkel", and the entries
// that colour nothing named.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "draw/map/colouring.hpp"
#include "gfx_test_support.hpp"
#include "ot/colour_list.hpp"
#include "ot/image.hpp"
#include "ot/render.hpp"
#include "ot/rgba.hpp"
#include "ot/style.hpp"
#include "world_fixture.hpp"

namespace ot {
namespace {

using test::box;
using test::country;

// A point inside one fixture country, in degrees, named for the failure message. Each probe lies
// within the box its country is built from, e.g. Mali at (-2, 17) inside box(-10, 11, 4, 24).
struct Probe {
    const char* what;
    double lon;
    double lat;
};
constexpr Probe kSouthAfrica{"Südafrika", 24, -28};
constexpr Probe kMali{"Mali", -2, 17};
constexpr Probe kBrazil{"Brasilien", -54, -14};
constexpr Probe kUsa{"Vereinigte Staaten", -100, 40};
constexpr Probe kSamoa{"Amerikanisch-Samoa", -170.5, -14.5};
constexpr Probe kFrance{"Frankreich", 2, 47};

// Names that hold a continent's German name, as the real data's do.
Dataset colourFixture() {
    // The countries keep this order as their indices, which the highlight test expects back: South
    // Africa 0, Mali 1, Brazil 2, United States 3, American Samoa 4, France 5.
    return test::loadItems({
        country("South Africa", "Südafrika", "ZAF", "Africa", "Africa", "Southern Africa", {box(17, -34, 32, -23)}),
        country("Mali", "Mali", "MLI", "Africa", "Africa", "Western Africa", {box(-10, 11, 4, 24)}),
        country("Brazil", "Brasilien", "BRA", "South America", "Americas", "South America", {box(-70, -30, -38, 2)}),
        country("United States", "Vereinigte Staaten", "USA", "North America", "Americas", "Northern America",
                {box(-124, 26, -70, 48)}),
        country("American Samoa", "Amerikanisch-Samoa", "ASM", "Oceania", "Oceania", "Polynesia",
                {box(-172, -16, -169, -13)}),
        country("France", "Frankreich", "FRA", "Europe", "Europe", "Western Europe", {box(-2, 43, 7, 50)}),
    });
}

// One pixel per degree: pixel (lon + 180, 90 - lat).
uint32_t at(const Image& image, const Probe& p) {
    // Mali at (-2, 17) is read at pixel (178, 73). Samoa's -170.5 gives 9.5, which the cast
    // truncates to column 9.
    return image.pixelAt(static_cast<int>(p.lon + 180), static_cast<int>(90 - p.lat));
}

Image render(const Dataset& land, const std::string& colours) {
    MapStyle style;
    style.countryColours = colours;
    // With black water and white land, any land pixel the list leaves uncoloured reads as kPlain,
    // so a probe can tell coloured land from uncoloured land.
    style.waterColour = Rgba{0, 0, 0, 1};
    style.landColour = Rgba{1, 1, 1, 1};
    Image image;
    image.create(360, 180);
    std::string err;
    RenderStats stats;
    // A failed render is reported, but the image is still returned and its pixels are still
    // checked by the caller.
    EXPECT_TRUE(renderMap(image, land, test::frameView(360, 180), style, &stats, &err, MapLayers{})) << err;
    return image;
}

constexpr uint32_t kPlain = 0xFFFFFFFFu;
// The pixel a country coloured "rot" is expected to take.
const uint32_t kRed = toBl(Rgba{0.9, 0.18, 0.15, 1});

TEST(ColourLists, ContinentsComeBeforePartialNames) {
    const Dataset land = colourFixture();
    struct Case {
        const char* list;
        std::vector<Probe> red;
        std::vector<Probe> plain;
    };
    // "Afrika" is also part of "Südafrika", and "Amerika" is part of "Amerikanisch-Samoa". The
    // cases require the continent reading to win, so Mali turns red and Samoa, in Oceania, stays
    // plain. "Nordamerika" reaches only the North America continent, so Brazil stays plain.
    const Case cases[] = {
        {"Afrika:rot", {kSouthAfrica, kMali}, {kBrazil, kFrance}},
        {"Amerika:rot", {kBrazil, kUsa}, {kSamoa, kMali}},
        {"africa: rot", {kSouthAfrica, kMali}, {kBrazil}},
        {"Südafrika:rot", {kSouthAfrica}, {kMali}},      // an exact name stays the country
        {"Samoa:rot", {kSamoa}, {kUsa}},                 // a partial name, when nothing else fits
        {"Nordamerika:rot", {kUsa}, {kBrazil, kSamoa}},
        {"Europa:rot, Staaten:rot", {kFrance, kUsa}, {kBrazil}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.list);
        const Image image = render(land, c.list);
        for (const Probe& p : c.red) EXPECT_EQ(at(image, p), kRed) << p.what;
        for (const Probe& p : c.plain) EXPECT_EQ(at(image, p), kPlain) << p.what;
    }
}

TEST(ColourLists, HighlightListFindsContinentsTheSameWay) {
    const Dataset land = colourFixture();
    MapStyle style;
    style.markCountry = "Afrika";
    CountrySelection sel = selectCountries(land, style);
    EXPECT_EQ(sel.highlights, (std::vector<int>{0, 1}));
    // A match by continent alone does not count as partial.
    EXPECT_FALSE(sel.partialMatch);
    style.markCountry = "Samoa, Amerika";
    sel = selectCountries(land, style);
    // Within an entry, matches come in fixture order, and across entries in list order. "Samoa"
    // gives index 4 by part of a name, which sets partialMatch; then "Amerika" gives 2 and 3 as a
    // continent.
    EXPECT_EQ(sel.highlights, (std::vector<int>{4, 2, 3}));
    EXPECT_TRUE(sel.partialMatch);
}

TEST(ColourLists, EveryColourNameTakesLightAndDark) {
    const Dataset land = colourFixture();
    // Both the umlaut and the plain-letter spellings are listed, so each must parse on its own.
    const char* const names[] = {"rot",  "blau",  "grün",   "gruen", "gelb",  "orange", "violett", "lila",
                                 "rosa", "pink",  "türkis", "tuerkis", "braun", "weiß", "weiss", "schwarz", "grau"};
    for (const char* name : names) {
        Rgba base;
        ASSERT_TRUE(parseColour(name, &base)) << name;
        for (const char* prefix : {"hell", "dunkel", "Hell", "DUNKEL"}) {
            const std::string colour = std::string(prefix) + name;
            SCOPED_TRACE(colour);
            Rgba shade;
            ASSERT_TRUE(parseColour(colour, &shade));
            // Prefixes are matched whatever their case, as "Hell" and "DUNKEL" show.
            const bool light = prefix[0] == 'h' || prefix[0] == 'H';
            // Lighter or darker in every channel that can move, never the same as the plain colour.
            EXPECT_NE(toBl(shade), toBl(base));
            // A channel may stay equal, since one already at 0 or 1, as in weiß or schwarz, cannot
            // move further. The check above still demands that the packed colour differs.
            for (const auto& [s, b] : {std::pair{shade.r, base.r}, {shade.g, base.g}, {shade.b, base.b}})
                EXPECT_TRUE(light ? s >= b : s <= b);
            const Image image = render(land, "Mali: " + colour);
            // The rendered country must take the parsed shade exactly, so the renderer and
            // parseColour agree on every prefixed name.
            EXPECT_EQ(at(image, kMali), toBl(shade));
            EXPECT_NE(at(image, kMali), kPlain);
        }
    }
    // The names the table gives a colour of their own keep it.
    Rgba own;
    ASSERT_TRUE(parseColour("hellblau", &own));
    EXPECT_EQ(toBl(own), toBl(Rgba{0.45, 0.72, 0.95, 1}));
    ASSERT_TRUE(parseColour("dunkelrot", &own));
    EXPECT_EQ(toBl(own), toBl(Rgba{0.55, 0.08, 0.08, 1}));
    // A doubled prefix, a bare prefix, a prefix on an unknown colour and a hyphen after the prefix
    // are all rejected.
    for (const char* none : {"hellhellrot", "dunkel", "hell", "hellpurpur", "hell-rot"}) {
        SCOPED_TRACE(none);
        EXPECT_FALSE(parseColour(none, &own));
    }
}

TEST(ColourLists, EntriesThatColourNothingAreNamed) {
    const Dataset land = colourFixture();
    struct Case {
        const char* list;
        std::vector<std::string> unused;
    };
    // Entries are split at commas and semicolons. They are reported without outer spaces but with
    // inner spaces kept, as "Lemurien : blau" shows. Empty entries are dropped without a report.
    // An entry is reported when it has no colour, an unknown colour, a malformed hex value or no
    // name.
    const Case cases[] = {
        {"Afrika:rot, Amerika: hellgrün", {}},
        {"", {}},
        {" , ;", {}},
        {"Atlantis: rot", {"Atlantis: rot"}},
        {"Mali: purpur; Frankreich", {"Mali: purpur", "Frankreich"}},
        {"Mali:rot,  Lemurien : blau ,: gelb", {"Lemurien : blau", ": gelb"}},
        {"Brasilien: #00ff0g", {"Brasilien: #00ff0g"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.list);
        const UnusedColourEntries unused = unusedColourEntries(land, c.list);
        EXPECT_EQ(unused.entries, c.unused);
        EXPECT_EQ(unused.leftOut, 0u);
    }
}

// Countries where names and groups meet: a country whose name holds another's (Guinea), two that
// share a part of their names (the Koreas), and one of each region that has a German name.
Dataset regionFixture() {
    // Guinea shares Western Africa with Mali, so a match on that subregion or on Africa reaches
    // both.
    return test::loadItems({
        country("Guinea", "Guinea", "GIN", "Africa", "Africa", "Western Africa", {box(-15, 5, -11, 10)}),
        country("Mali", "Mali", "MLI", "Africa", "Africa", "Western Africa", {box(-10, 11, 4, 24)}),
        country("South Africa", "Südafrika", "ZAF", "Africa", "Africa", "Southern Africa", {box(17, -34, 32, -23)}),
        country("France", "Frankreich", "FRA", "Europe", "Europe", "Western Europe", {box(-2, 43, 7, 50)}),
        country("Spain", "Spanien", "ESP", "Europe", "Europe", "Southern Europe", {box(-9, 36, -3, 42)}),
        country("North Korea", "Nordkorea", "PRK", "Asia", "Asia", "Eastern Asia", {box(125, 38, 130, 43)}),
        country("South Korea", "Südkorea", "KOR", "Asia", "Asia", "Eastern Asia", {box(126, 34, 130, 37)}),
        country("Costa Rica", "Costa Rica", "CRI", "North America", "Americas", "Central America",
                {box(-86, 8, -82, 11)}),
        country("Fiji", "Fidschi", "FJI", "Oceania", "Oceania", "Melanesia", {box(170, -19, 175, -16)}),
        country("Brazil", "Brasilien", "BRA", "South America", "Americas", "South America", {box(-70, -30, -38, 2)}),
    });
}

constexpr Probe kGuinea{"Guinea", -13, 8};
constexpr Probe kSpain{"Spanien", -6, 39};
constexpr Probe kNorthKorea{"Nordkorea", 127, 41};
constexpr Probe kSouthKorea{"Südkorea", 128, 35.5};
constexpr Probe kCostaRica{"Costa Rica", -84, 9.5};
constexpr Probe kFiji{"Fidschi", 172, -17.5};

uint32_t named(const char* colour) {
    Rgba rgba;
    // A name that fails to parse is reported, yet whatever rgba then holds is still packed and
    // compared against the pixel.
    EXPECT_TRUE(parseColour(colour, &rgba)) << colour;
    return toBl(rgba);
}

TEST(ColourLists, CountriesKeepTheirColourOverGroupsWhateverTheOrder) {
    const Dataset land = regionFixture();
    struct Case {
        const char* list;
        std::vector<std::pair<Probe, const char*>> coloured;  // probe, colour name
    };
    // Exact country names outrank parts of names, and parts of names outrank continents and
    // regions, whatever the list order. For example, "Asien:blau, Korea:rot" makes both Koreas
    // red. "Nordkorea:blau, Korea:rot, Asien:gelb" leaves Nordkorea blue and Südkorea red, with
    // neither yellow.
    const Case cases[] = {
        {"Frankreich:rot, Europa:blau", {{kFrance, "rot"}, {kSpain, "blau"}}},
        {"Europa:blau, Frankreich:rot", {{kFrance, "rot"}, {kSpain, "blau"}}},
        {"Guinea:orange, Afrika:gelb", {{kGuinea, "orange"}, {kMali, "gelb"}, {kSouthAfrica, "gelb"}}},
        {"Afrika:gelb; Guinea:orange", {{kGuinea, "orange"}, {kMali, "gelb"}}},
        // Within countries and within groups the later entry still wins.
        {"Frankreich:rot, Frankreich:grün, Europa:blau, Westeuropa:gelb", {{kFrance, "grün"}, {kSpain, "blau"}}},
        {"Korea:grün", {{kNorthKorea, "grün"}, {kSouthKorea, "grün"}}},
        {"Asien:blau, Korea:rot", {{kNorthKorea, "rot"}, {kSouthKorea, "rot"}}},
        // A country named exactly keeps its colour over a part of a name, in either order.
        {"Nordkorea:blau, Korea:rot", {{kNorthKorea, "blau"}, {kSouthKorea, "rot"}}},
        {"Korea:rot, Nordkorea:blau", {{kNorthKorea, "blau"}, {kSouthKorea, "rot"}}},
        {"Nordkorea:blau, Korea:rot, Asien:gelb", {{kNorthKorea, "blau"}, {kSouthKorea, "rot"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.list);
        const Image image = render(land, c.list);
        for (const auto& [probe, colour] : c.coloured) EXPECT_EQ(at(image, probe), named(colour)) << probe.what;
    }
}

TEST(ColourLists, ColourAndRegionNamesFoldCaseInAnyScript) {
    const Dataset land = regionFixture();
    struct Case {
        const char* list;
        std::vector<std::pair<Probe, const char*>> coloured;
        std::vector<Probe> plain;
    };
    // Case folding covers ü and ß, so "GRÜN" matches grün and "Weiß" paints the same as "weiss".
    // Regions are found by their German and English subregion names. "Südafrika (Region)" names
    // Southern Africa rather than the country, and Mali and Guinea in Western Africa stay plain.
    const Case cases[] = {
        {"Mali: GRÜN", {{kMali, "grün"}}, {}},
        {"Mali: TÜRKIS", {{kMali, "türkis"}}, {}},
        {"Mali: DUNKELGRÜN", {{kMali, "dunkelgrün"}}, {}},
        {"Mali: Weiß", {{kMali, "weiss"}}, {}},
        {"Südliches Afrika: rot", {{kSouthAfrica, "rot"}}, {kMali, kGuinea}},
        {"Südafrika (Region): rot", {{kSouthAfrica, "rot"}}, {kMali}},
        {"SÜDAFRIKA (REGION): rot", {{kSouthAfrica, "rot"}}, {kMali}},
        {"Mittelamerika: rot", {{kCostaRica, "rot"}}, {kBrazil}},
        {"Melanesien: rot", {{kFiji, "rot"}}, {kBrazil}},
        {"SÜDAMERIKA: rot", {{kBrazil, "rot"}}, {kCostaRica}},
        {"Central America: rot, melanesia: blau", {{kCostaRica, "rot"}, {kFiji, "blau"}}, {kBrazil}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.list);
        const Image image = render(land, c.list);
        for (const auto& [probe, colour] : c.coloured) EXPECT_EQ(at(image, probe), named(colour)) << probe.what;
        for (const Probe& p : c.plain) EXPECT_EQ(at(image, p), kPlain) << p.what;
    }
}

}  // namespace
}  // namespace ot

/*
 * Tests the information card: number formatting with German separators and suffixes, German names
 * for category terms, rows built from a field list, the lookup of the country under a screen
 * point, and drawing the card. The number, term and row functions are checked by exact text. The
 * drawing fixture loads the world fixture and a font, draws into a blank image, and probes pixels
 * against the style's background and accent colours. The probe positions come from the card's
 * layout at 1080 lines.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <string>
#include <vector>

#include "draw/overlays/info_box_text.hpp"
#include "ot/name_list.hpp"
#include "gfx_test_support.hpp"
#include "ot/context.hpp"
#include "ot/font.hpp"
#include "ot/image.hpp"
#include "ot/overlays.hpp"
#include "ot/projector.hpp"
#include "world_fixture.hpp"

namespace ot {
namespace {

// The full form groups thousands with '.'; the compact form keeps one decimal after ',' with a
// suffix, so 8600000 gives 8,6 Mio, 3.861123e12 gives 3,9 Bio and 1500 gives 1,5 Tsd. Values under
// 1000 are written whole, with any sign kept in front.
TEST(InfoBoxNumbers, CompactAndFullForms) {
    struct Case {
        double value;
        bool compact;
        const char* text;
    };
    const Case cases[] = {
        {8600000, true, "8,6 Mio"},
        {8600000, false, "8.600.000"},
        {3861123e6, true, "3,9 Bio"},
        {3861123e6, false, "3.861.123.000.000"},
        {950, true, "950"},
        {950, false, "950"},
        {-1234, false, "-1.234"},
        {-1234, true, "-1,2 Tsd"},
        {123456, false, "123.456"},
        {1500, true, "1,5 Tsd"},
        {2.5e9, true, "2,5 Mrd"},
        {0, false, "0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(infoNumber(c.value, c.compact), c.text);
    }
}

TEST(InfoBoxNumbers, NumbersOfAnyLengthAreWrittenWhole) {
    // Far beyond what a fixed 48-byte buffer holds: 301 digits in groups of three.
    const std::string text = infoNumber(1e300, false);
    // 1e300 has 301 digits, which take 100 dots in groups of three: 401 characters, with a dot at
    // every fourth character from the end.
    ASSERT_EQ(text.size(), 301u + 100u);
    EXPECT_EQ(text.substr(0, 22), "1.000.000.000.000.000.");
    for (size_t i = 1; i <= 100; ++i) EXPECT_EQ(text[text.size() - 4 * i], '.') << i;
    const std::string compact = infoNumber(-1e300, true);
    // Dividing by 1e12 for Bio leaves 1e288, which has 289 digits; adding the sign, ,0 and the
    // space before Bio gives 296 characters.
    EXPECT_EQ(compact.size(), 1u + 289u + 2u + 4u);
    EXPECT_EQ(compact.substr(compact.size() - 6), ",0 Bio");
}

TEST(InfoBoxNumbers, SameUnderAGermanLocale) {
    // The current locale name is copied before it is changed, because the next setlocale call may
    // overwrite the string it returns.
    const char* previous = std::setlocale(LC_NUMERIC, nullptr);
    const std::string saved = previous ? previous : "C";
    const bool german = std::setlocale(LC_NUMERIC, "de_DE.UTF-8") != nullptr;
    const std::string compact = infoNumber(8600000, true);
    const std::string full = infoNumber(1234567.4, false);
    // The locale is restored before any skip or check, so a skipped or failing case leaves no
    // German locale behind for later tests.
    std::setlocale(LC_NUMERIC, saved.c_str());
    if (!german) GTEST_SKIP() << "no German locale on this machine";
    EXPECT_EQ(compact, "8,6 Mio");
    EXPECT_EQ(full, "1.234.567");
}

TEST(InfoBoxTerms, GermanTermsForCategories) {
    struct Case {
        const char* english;
        const char* german;
    };
    const Case cases[] = {
        {"Africa", "Afrika"},
        {"South America", "Südamerika"},
        {"Northern America", "Nordamerika"},
        {"Australia and New Zealand", "Australien und Neuseeland"},
        {"3. Emerging region: BRIC", "Schwellenland (BRIC)"},
        {"5. Low income", "Niedriges Einkommen"},
        {"Outer Space", "Outer Space"},
        {"africa", "africa"},
        {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.english);
        // Matching is exact: an unknown term, a term in other case, or empty text comes back
        // unchanged.
        EXPECT_STREQ(germanTerm(c.english), c.german);
    }
}

TEST(InfoBoxRows, OneRowPerKnownKeyInListOrder) {
    OtdItem item = test::country("Chile", "", "CHL", "South America", "Americas", "Narnia", {test::box(0, 0, 1, 1)});
    item.population = 8600000;
    item.gdp = 3861123;
    item.income = "3. Upper middle income";
    item.economy = "5. Emerging region: G20";
    const Dataset set = test::loadItems({item});
    // pop and POP together give one row, the two iso give one, and xyz gives none; the rows keep
    // the list's order.
    const std::vector<InfoRow> rows =
        infoRows(set, set.records[0], "pop, POP,gdp,continent,region,subregion,income,economy,iso,xyz,iso,pop", true);
    // gdp 3861123 is shown as 3.861123e12, so 3,9 Bio $ here and the full form below; Narnia has
    // no German term and is shown as given.
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"Bevölkerung", "8,6 Mio"},
        {"BIP", "3,9 Bio $"},
        {"Kontinent", "Südamerika"},
        {"Region", "Amerika"},
        {"Teilregion", "Narnia"},
        {"Einkommen", "Gehobenes mittleres Einkommen"},
        {"Wirtschaft", "Schwellenland (G20)"},
        {"Kürzel", "CHL"},
    };
    ASSERT_EQ(rows.size(), expected.size());
    for (size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(rows[i].label, expected[i].first);
        EXPECT_EQ(rows[i].value, expected[i].second);
    }
    EXPECT_EQ(infoRows(set, set.records[0], "gdp", false)[0].value, "3.861.123.000.000 $");
}

// 2160 × 1080, flat: 6 pixels per degree, (0, 0) at (1080, 540).
double sx(double lon) { return 1080 + 6 * lon; }
// Rows grow downward, so latitude is subtracted: lat 7.5 gives row 495.
double sy(double lat) { return 540 - 6 * lat; }

TEST(InfoBoxRows, KeysPastTheListLimitAreLeftOut) {
    const Dataset set = test::loadItems({test::country("Chile", "", "CHL", "South America", "Americas", "", {test::box(0, 0, 1, 1)})});
    std::string fields;
    // kMaxListNames unknown keys fill the list, so a trailing iso lies past the bound and gives no
    // row, while an iso put first is read.
    for (size_t i = 0; i < kMaxListNames; ++i) fields += "k" + std::to_string(i) + ",";
    EXPECT_EQ(infoRows(set, set.records[0], fields + "iso", true).size(), 0u);
    EXPECT_EQ(infoRows(set, set.records[0], "iso," + fields + "iso", true).size(), 1u);
}

// Umland's hole is filled by Enklave and Seeland's is not, so a point in a hole resolves to the
// country that covers it there, or to -1 when none does.
TEST(CountryAtScreenPoint, HolesAndEnclavesDecidePerCountry) {
    OtdItem surround = test::country("Umland", "", "UML", "", "", "", {test::box(0, 0, 20, 20), test::box(5, 5, 10, 10)});
    surround.rings[1].flags = kRingHole;
    OtdItem lakeLand = test::country("Seeland", "", "SEE", "", "", "", {test::box(30, 0, 50, 20), test::box(35, 5, 40, 10)});
    lakeLand.rings[1].flags = kRingHole;
    const Dataset set = test::loadItems(
        {surround, test::country("Enklave", "", "ENK", "", "", "", {test::box(5, 5, 10, 10)}), lakeLand});
    const View view = test::frameView(2160, 1080);
    const Projector projector(view);
    struct Case {
        const char* what;
        double lon, lat;
        int index;
    };
    const Case cases[] = {
        {"surrounding land", 2, 2, 0},
        {"enclave inside the hole", 7.5, 7.5, 1},
        {"lake without an enclave", 37.5, 7.5, -1},
        {"land around the lake", 45, 15, 2},
        {"sea", -30, 0, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(countryAtScreenPoint(set, projector, view, sx(c.lon), sy(c.lat)), c.index);
    }
}

// Every view centres near the antimeridian, so the frame centre (500, 400) must hit record 5 on
// either side of 180 and in every projection; on the globe at lon 0 the island is on the far side,
// and nothing is found.
TEST(CountryAtScreenPoint, BoxAcrossTheAntimeridianIsFoundAtTheCentre) {
    const Dataset world = test::worldFixture();  // Fidschi (5) runs from 176 E to 176 W
    struct Case {
        int projection;
        double lon;
        int index;
    };
    const Case cases[] = {
        {kProjectionEquirectangular, 180, 5},  {kProjectionEquirectangular, -179, 5},
        {kProjectionMercator, 179, 5},         {kProjectionGlobe, 180, 5},
        {kProjectionGlobe, 0, -1},  // round the back of the globe
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.projection);
        SCOPED_TRACE(c.lon);
        View view = test::frameView(1000, 800);
        view.projection = c.projection;
        view.lon = c.lon;
        view.lat = -17;
        view.scale = 4;
        EXPECT_EQ(countryAtScreenPoint(world, Projector(view), view, 500, 400), c.index);
    }
}

// Each test gets the world fixture, a font, and a short title with the card colours the probes
// compare against. A failed font load fails the test, but construction goes on.
class InfoBoxDrawing : public ::testing::Test {
protected:
    InfoBoxDrawing() : world(test::worldFixture()) {
        std::string err;
        EXPECT_TRUE(loadFontFace(test::interFontPath(), &face, &err)) << err;
        style.infoCountry = "Chile";
        style.infoFields = "";
        style.infoBackColour = {0, 0, 0.5, 1};
        style.infoAccentColour = {0, 1, 0, 1};
        style.infoTextColour = {1, 1, 1, 1};
    }

    Image draw(int w, int h, bool* drawn, View view = View{}) {
        view.width = w;
        view.height = h;
        Image image(w, h);
        Context ctx(image);
        drawInfoBox(ctx, world, Projector(view), view, style, face, drawn);
        ctx.end();
        return image;
    }

    Dataset world;
    FontFace face;
    InfoBoxStyle style;
};

// The style's colours as packed opaque pixels: blue 0.5 becomes 0x80 and green 1 becomes 0xFF.
constexpr uint32_t kBack = 0xFF000080;
constexpr uint32_t kAccent = 0xFF00FF00;

// At 1080 lines the card is 340 wide, sits 22 from the frame edges and is 88 high, plus 26 per
// field row. Position 1 puts x at 1920 - 340 - 22 = 1558, and position 7 lays out like position 0.
TEST_F(InfoBoxDrawing, CardLayoutInEachCorner) {
    struct Case {
        int position;
        const char* fields;
        double x, y, height;  // card at 1080 lines: 340 wide for a short title
    };
    const Case cases[] = {
        {0, "", 22, 22, 88},
        {0, "pop,gdp,continent,region", 22, 22, 88 + 4 * 26},
        {1, "", 1920 - 340 - 22, 22, 88},
        {2, "iso", 22, 1080 - 114 - 22, 114},
        {3, "", 1920 - 340 - 22, 1080 - 88 - 22, 88},
        {7, "", 22, 22, 88},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.position);
        SCOPED_TRACE(c.fields);
        style.infoPosition = c.position;
        style.infoFields = c.fields;
        bool drawn = false;
        const Image image = draw(1920, 1080, &drawn);
        EXPECT_TRUE(drawn);
        const int x = static_cast<int>(c.x);
        const int y = static_cast<int>(c.y);
        const int bottom = static_cast<int>(c.y + c.height);
        // The probes check the accent bar at the left edge, the background near the right edge and
        // on the last row, and empty pixels just past the bottom, right and left sides.
        EXPECT_EQ(image.pixelAt(x + 1, y + 20), kAccent) << "accent bar";
        EXPECT_EQ(image.pixelAt(x + 1, bottom - 20), kAccent);
        EXPECT_EQ(image.pixelAt(x + 330, y + 3), kBack) << "card, right of the title";
        EXPECT_EQ(image.pixelAt(x + 330, bottom - 2), kBack) << "card's last row";
        EXPECT_EQ(image.pixelAt(x + 330, bottom + 2), 0u) << "below the card";
        EXPECT_EQ(image.pixelAt(x + 343, y + 40), 0u) << "right of the card";
        EXPECT_EQ(image.pixelAt(x - 3, y + 40), 0u) << "left of the card";
    }
}

TEST_F(InfoBoxDrawing, ShrinksAsAWholeIntoASmallFrame) {
    // At 1080 lines the card needs 340 + 2 × 22 pixels across; 300 give f = 0.78125 for every length.
    bool drawn = false;
    const Image image = draw(300, 1080, &drawn);
    EXPECT_TRUE(drawn);
    // x = 22 × 0.78125 ≈ 17.19 and right ≈ 17.19 + 265.63 = 282.81, so the probes fall at columns
    // 18, 279 and 284.
    const double f = 300.0 / 384.0;
    const double x = 22 * f;
    const double right = x + 340 * f;
    EXPECT_EQ(image.pixelAt(static_cast<int>(x) + 1, 40), kAccent);
    EXPECT_EQ(image.pixelAt(static_cast<int>(right) - 3, 30), kBack);
    EXPECT_EQ(image.pixelAt(static_cast<int>(right) + 2, 30), 0u);
}

TEST_F(InfoBoxDrawing, LeftOutWithoutCountryOrFont) {
    struct Case {
        const char* what;
        const char* country;
        bool show;
        bool emptyFace;
        double lon;
    };
    const Case cases[] = {
        {"unknown name", "Atlantis", true, false, 0},
        {"switched off", "Chile", false, false, 0},
        {"no font", "Chile", true, true, 0},
        {"sea under the centre", "", true, false, -30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        style.infoCountry = c.country;
        style.infoShow = c.show;
        if (c.emptyFace) face.reset();
        View view;
        view.lon = c.lon;
        // drawn starts true, so the call itself must set it false, and the image must have no
        // covered pixel.
        bool drawn = true;
        const Image image = draw(1920, 1080, &drawn, view);
        EXPECT_FALSE(drawn);
        EXPECT_EQ(test::coveredPixels(image), 0);
    }
}

// An empty country name picks the country under the view centre, here 2.5 E 46.5 N at scale 8.
TEST_F(InfoBoxDrawing, CountryUnderTheCentre) {
    style.infoCountry = "";
    View view;
    view.lon = 2.5;
    view.lat = 46.5;  // France
    view.scale = 8;
    bool drawn = false;
    draw(1920, 1080, &drawn, view);
    EXPECT_TRUE(drawn);
}

}  // namespace
}  // namespace ot

// Texts that must read in the reader's language: no row may fall back to the English word where
// the language has its own, and a unit is spelt one way throughout a language.

#include "otui/catalog.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

namespace {

// Column of a language in CatalogEntry::texts.
std::size_t columnOf(const char* code)
{
    for (std::size_t i = 1; i < otui::languageCount; ++i)
        if (std::strcmp(otui::languageCodes[i], code) == 0)
            return i - 1;
    ADD_FAILURE() << code;
    return 0;
}

std::string displayed(const otui::CatalogEntry& row, const char* code)
{
    if (std::strcmp(code, "de") == 0)
        return row.german != nullptr && row.german[0] != '\0' ? row.german : row.key;
    return row.texts[columnOf(code)];
}

// Every row whose text in a language is the English text, checked by hand: formats, units, font
// and place names, and words the language uses as they are. Anything else reads as English.
TEST(ReaderLanguage, OnlyNamesUnitsAndSharedWordsReadAsInEnglish)
{
    const std::set<std::string> common = {
        " · ", "%@ %@", "%@%@%.4f, %.4f", "%ld · %@", ", ", "16:9", "1:1", "2 km", "21:9", "400 m", "4:3",
        "800 m", "9:16", "Archivo Narrow", "Atlas", "Final", "Inter", "JetBrains Mono",
        "Kehrwiederspitze, St. Annenplatz, Quartier Strandkai", "Mercator", "Orbiterra 3D", "Source Serif",
        "Source Serif 4", "Space Grotesk"};
    struct Case {
        const char* code;
        std::set<std::string> more;
    };
    const Case cases[] = {
        {"de", {"Look", "OK", "Position", "Region", "Rotation", "Route", "Scanlines", "Signal", "Standard", "Status",
                "Studio", "Triangulation", "Vignette", "Zoom", "neutral"}},
        {"pl", {"Cinemascope", "OK", "Overpass · Standard", "Plattkarte", "Region", "Standard", "Studio"}},
        {"tr", {"Cinemascope", "Plattkarte"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        std::set<std::string> expected = common;
        expected.insert(c.more.begin(), c.more.end());
        std::set<std::string> same;
        for (const auto& row : otui::catalog)
            if (displayed(row, c.code) == row.texts[0])
                same.insert(row.key);
        EXPECT_EQ(same, expected);
    }
}

// The search app's radius choices: the SI symbols m and km in every language, so that no list
// shows "км" beside "km".
TEST(ReaderLanguage, RadiusChoicesSpellTheirUnitOneWay)
{
    struct Radius {
        const char* key;
        const char* unit;
    };
    const Radius radii[] = {{"400 m", " m"}, {"800 m", " m"}, {"1,2 km", " km"}, {"2 km", " km"}};
    for (const Radius& radius : radii) {
        const otui::CatalogEntry* found = nullptr;
        for (const auto& row : otui::catalog)
            if (std::strcmp(row.key, radius.key) == 0)
                found = &row;
        ASSERT_NE(found, nullptr) << radius.key;
        for (std::size_t col = 0; col + 1 < otui::languageCount; ++col) {
            SCOPED_TRACE(std::string(otui::languageCodes[col + 1]) + ": " + radius.key);
            const std::string text = found->texts[col];
            ASSERT_GT(text.size(), std::strlen(radius.unit));
            EXPECT_EQ(text.substr(text.size() - std::strlen(radius.unit)), radius.unit);
            EXPECT_NE(std::strchr("0123456789", text.front()), nullptr);
        }
    }
}

}  // namespace

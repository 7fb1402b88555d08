#include "otui/catalog.hpp"
#include "placeholders.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <iterator>
#include <string>

namespace {

using otui::catalog_data::placeholdersOf;

int indexOfKey(const char* key)
{
    for (std::size_t i = 0; i < otui::catalogRowCount; ++i)
        if (std::strcmp(otui::catalog[i].key, key) == 0)
            return static_cast<int>(i);
    return -1;
}

bool startsWith(const char* text, const char* prefix)
{
    return std::strncmp(text, prefix, std::strlen(prefix)) == 0;
}

TEST(Catalog, LanguageTablesInColumnOrder)
{
    const char* codes[] = {"de", "en", "ru", "es", "fr", "pt", "it", "pl", "tr", "zh-Hans", "ja", "ko", "ar", "hi"};
    const char* names[] = {"Deutsch", "English", "Русский", "Español", "Français", "Português", "Italiano",
                           "Polski", "Türkçe", "简体中文", "日本語", "한국어", "العربية", "हिन्दी"};
    ASSERT_EQ(std::size(otui::languageCodes), 14u);
    for (std::size_t i = 0; i < 14; ++i) {
        EXPECT_STREQ(otui::languageCodes[i], codes[i]);
        EXPECT_STREQ(otui::languageNames[i], names[i]);
    }
}

TEST(Catalog, KeysAreSortedUniqueAndOfTheExpectedLength)
{
    ASSERT_EQ(std::size(otui::catalog), 879u);
    for (std::size_t i = 0; i < otui::catalogRowCount; ++i) {
        const char* key = otui::catalog[i].key;
        ASSERT_NE(key, nullptr) << i;
        const auto length = std::strlen(key);
        EXPECT_GE(length, 2u) << key;
        EXPECT_LE(length, 539u) << key;
        if (i > 0) {
            EXPECT_LT(std::strcmp(otui::catalog[i - 1].key, key), 0) << "row " << i << ": " << key;
        }
    }
    EXPECT_STREQ(otui::catalog[0].key, "\nOffline bereit. Begrenzter Detailbereich.");
    EXPECT_STREQ(otui::catalog[otui::catalogRowCount - 1].key, "Übrige abschwächen");
}

TEST(Catalog, PrefixKeysSortDirectlyBeforeTheirLongerKeys)
{
    const std::pair<const char*, const char*> pairs[] = {
        {"Vorschau", "Vorschau: 2-fache Kantenglättung"},
        {"Orbiterra 3D", "Orbiterra 3D lädt zu jeder Route"},
    };
    for (const auto& [shorter, longerStart] : pairs) {
        SCOPED_TRACE(shorter);
        const int at = indexOfKey(shorter);
        ASSERT_GE(at, 0);
        const char* next = otui::catalog[at + 1].key;
        EXPECT_TRUE(startsWith(next, longerStart)) << next;
    }
}

TEST(Catalog, CreditSwitchAndAttributionHelpAreTwoRows)
{
    const int credit = indexOfKey("Quellenhinweis im Bild");
    ASSERT_GE(credit, 0);
    int help = -1;
    for (std::size_t i = 0; i < otui::catalogRowCount; ++i)
        if (startsWith(otui::catalog[i].key, "Studio: 'Quellenhinweis im Bild'"))
            help = static_cast<int>(i);
    ASSERT_GE(help, 0);
    EXPECT_NE(credit, help);
    const std::string text = otui::catalog[help].key;
    for (const char* part : {"https://www.openstreetmap.org/copyright", "OpenMapTiles: https://",
                             "OpenFreeMap: https://", "OSRM: https://", "docs/quellenhinweis.md."})
        EXPECT_NE(text.find(part), std::string::npos) << part;
    // Between "Studio – Nachtlicht" and the key that begins "Städte haben keine Fläche".
    EXPECT_STREQ(otui::catalog[help - 1].key, "Studio – Nachtlicht");
    EXPECT_TRUE(startsWith(otui::catalog[help + 1].key, "Städte haben keine Fläche"));
}

TEST(Catalog, IdentityRowsKeepTheKeyInEveryColumn)
{
    const char* keys[] = {"16:9", "1:1", "4:3", "21:9", "9:16", "400 m", "800 m", "2 km", "Inter",
                          "Archivo Narrow", "JetBrains Mono", "Source Serif", "Source Serif 4", "Space Grotesk",
                          " · ", ", ", "%@ %@", "%@%@%.4f, %.4f", "%ld · %@", "Orbiterra 3D",
                          "Kehrwiederspitze, St. Annenplatz, Quartier Strandkai"};
    for (const char* key : keys) {
        SCOPED_TRACE(key);
        const int at = indexOfKey(key);
        ASSERT_GE(at, 0);
        for (const char* text : otui::catalog[at].texts)
            EXPECT_STREQ(text, key);
    }
}

TEST(Catalog, EveryTextIsPresentAndKeepsThePlaceholders)
{
#ifdef OTUI_INCOMPLETE_CATALOG
    GTEST_SKIP() << "built with an incomplete catalog";
#endif
    for (const auto& row : otui::catalog) {
        const auto expected = placeholdersOf(row.key);
        for (std::size_t col = 0; col < std::size(row.texts); ++col) {
            SCOPED_TRACE(std::string(otui::languageCodes[col + 1]) + ": " + row.key);
            ASSERT_NE(row.texts[col], nullptr);
            EXPECT_GT(std::strlen(row.texts[col]), 0u);
            EXPECT_EQ(placeholdersOf(row.texts[col]), expected);
        }
    }
}

TEST(Catalog, PlaceholdersAreReadAsTheFormatterReadsThem)
{
    using List = std::vector<std::string>;
    EXPECT_EQ(placeholdersOf("Route: %.1f km über %zu Stationen (%s aus dem Suchfenster%s)."),
              (List{"%.1f", "%zu", "%s", "%s"}));
    EXPECT_EQ(placeholdersOf("%@%@%.4f, %.4f"), (List{"%@", "%@", "%.4f", "%.4f"}));
    EXPECT_EQ(placeholdersOf("%ld · %@ · %lu"), (List{"%ld", "%@", "%lu"}));
    EXPECT_EQ(placeholdersOf("höchstens 30 % ihrer Länge, 80 % des Abstands, 100%%"), List{});
}

} // namespace

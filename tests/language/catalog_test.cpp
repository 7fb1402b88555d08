/*
 * Checks the compiled catalog tables: the language columns, the order and count of keys, and that
 * every translation keeps the key's placeholders, file names and web addresses. Each row pairs a
 * German key with one text per further language, so texts[col] belongs to languageCodes[col + 1].
 * pathsIn and letterBefore are first checked on small inputs inside the test that uses them.
 */
#include "otui/catalog.hpp"
#include "placeholders.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

namespace {

using otui::catalog_data::placeholdersOf;

// Linear search by exact bytes; returns -1 when absent, which callers check with ASSERT_GE before
// indexing.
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
    // de comes first as the key language; the other 13 codes are the text columns.
    ASSERT_EQ(std::size(otui::languageCodes), 14u);
    for (std::size_t i = 0; i < 14; ++i) {
        EXPECT_STREQ(otui::languageCodes[i], codes[i]);
        EXPECT_STREQ(otui::languageNames[i], names[i]);
    }
}

TEST(Catalog, KeysAreSortedUniqueAndOfTheExpectedLength)
{
    ASSERT_EQ(std::size(otui::catalog), 889u);
    for (std::size_t i = 0; i < otui::catalogRowCount; ++i) {
        const char* key = otui::catalog[i].key;
        ASSERT_NE(key, nullptr) << i;
        const auto length = std::strlen(key);
        EXPECT_GE(length, 2u) << key;
        EXPECT_LE(length, 657u) << key;
        if (i > 0) {
            // A strictly increasing strcmp order proves both byte sorting and uniqueness, since an
            // equal neighbour gives 0.
            EXPECT_LT(std::strcmp(otui::catalog[i - 1].key, key), 0) << "row " << i << ": " << key;
        }
    }
    // A leading newline byte sorts before every printable key; the last key starts with the
    // three-byte ellipsis, above all ASCII.
    EXPECT_STREQ(otui::catalog[0].key, "\nOffline bereit. Begrenzter Detailbereich.");
    EXPECT_STREQ(otui::catalog[otui::catalogRowCount - 1].key, "… und %zu weitere");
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
        // A prefix sorts directly before its longer key, so the next row must begin with it and no
        // other key lies between.
        const char* next = otui::catalog[at + 1].key;
        EXPECT_TRUE(startsWith(next, longerStart)) << next;
    }
}

TEST(Catalog, CreditSwitchAndAttributionHelpAreTwoRows)
{
    const int credit = indexOfKey("Quellenhinweis im Bild");
    ASSERT_GE(credit, 0);
    int help = -1;
    // Keeps the last row whose key starts with this prefix.
    for (std::size_t i = 0; i < otui::catalogRowCount; ++i)
        if (startsWith(otui::catalog[i].key, "Studio: 'Quellenhinweis im Bild'"))
            help = static_cast<int>(i);
    ASSERT_GE(help, 0);
    EXPECT_NE(credit, help);
    const std::string text = otui::catalog[help].key;
    for (const char* part : {"https://www.openstreetmap.org/copyright", "OpenMapTiles: https://",
                             "OpenFreeMap: https://", "OSRM: https://",
                             "Anleitung: Orbiterra.ofx.bundle/Contents/Resources/Handbuch/quellenhinweis.md."})
        EXPECT_NE(text.find(part), std::string::npos) << part;
    // Between "Studio – Nachtlicht" and the key that begins "Städte haben keine Fläche".
    EXPECT_STREQ(otui::catalog[help - 1].key, "Studio – Nachtlicht");
    // By bytes, "Studio " (space 0x20) sorts before "Studio:" (0x3A), and "Stä" (lead 0xC3) after
    // "Stu" (0x75), which fixes the help row between these two neighbours.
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
        // Identity rows repeat the key in every column, format strings included.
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
            // ASSERT ends the test at the first null text, before strlen would read it.
            ASSERT_NE(row.texts[col], nullptr);
            EXPECT_GT(std::strlen(row.texts[col]), 0u);
            // Lists compare in order, so swapped %s and %d fail like a dropped one.
            EXPECT_EQ(placeholdersOf(row.texts[col]), expected);
        }
    }
}

// File names and web addresses in a key: "docs/quellenhinweis.md", "origin.otd", "https://…".
std::vector<std::string> pathsIn(const std::string& text)
{
    // A token ending in one of these counts as a path only when it is longer than the extension.
    static const char* const extensions[] = {".md", ".otd", ".ott", ".log", ".txt"};
    std::vector<std::string> found;
    std::size_t start = 0;
    while (start < text.size()) {
        // Tokens end at a space or newline; when neither follows, npos is clamped to the size,
        // start then passes the size and the loop ends.
        const auto end = std::min(text.find_first_of(" \n", start), text.size());
        std::string token = text.substr(start, end - start);
        start = end + 1;
        // Brackets and quotes are stripped in front and punctuation behind, so
        // "docs/quellenhinweis.md." gives docs/quellenhinweis.md and "(terrain.ott," gives
        // terrain.ott.
        while (!token.empty() && std::strchr("(\"'", token.front()) != nullptr)
            token.erase(0, 1);
        while (!token.empty() && std::strchr(".,;:)\"'", token.back()) != nullptr)
            token.pop_back();
        bool isPath = token.find("://") != std::string::npos;
        for (const char* extension : extensions) {
            const std::size_t length = std::strlen(extension);
            isPath = isPath || (token.size() > length && token.compare(token.size() - length, length, extension) == 0);
        }
        if (isPath)
            found.push_back(token);
    }
    return found;
}

// Whether the character that ends just before `at` is a letter of one of the catalog's scripts,
// which would fuse with the path that follows ("وdocs/…").
bool letterBefore(const std::string& text, std::size_t at)
{
    if (at == 0)
        return false;
    std::size_t begin = at - 1;
    // Steps back over UTF-8 continuation bytes (10xxxxxx) to the lead byte of the character that
    // ends at at.
    while (begin > 0 && (static_cast<unsigned char>(text[begin]) & 0xC0) == 0x80)
        --begin;
    const auto lead = static_cast<unsigned char>(text[begin]);
    // ASCII letters and digits also fuse with a following path.
    if (lead < 0x80)
        return std::isalnum(lead) != 0;
    const std::size_t extra = at - begin - 1;
    // extra counts continuation bytes and 0x3F >> extra keeps the lead's payload bits. For the
    // bytes D9 88: extra is 1, cp = 0xD9 & 0x1F = 0x19, then (0x19 << 6) | 0x08 = 0x648, inside
    // the pair from 0x0600, so it is a letter.
    char32_t cp = lead & (0x3F >> extra);
    for (std::size_t i = begin + 1; i < at; ++i)
        cp = (cp << 6) | (static_cast<unsigned char>(text[i]) & 0x3F);
    const std::pair<char32_t, char32_t> letters[] = {
        {0x00C0, 0x024F}, {0x0370, 0x03FF}, {0x0400, 0x04FF}, {0x0600, 0x06FF}, {0x0900, 0x097F},
        {0x3040, 0x30FF}, {0x4E00, 0x9FFF}, {0xAC00, 0xD7A3},
    };
    for (const auto& [low, high] : letters)
        if (cp >= low && cp <= high)
            return true;
    return false;
}

TEST(Catalog, FileNamesAndAddressesSurviveEveryTranslation)
{
    // A path or address is copied by the user as it stands: it must be there unchanged and
    // must not run into the word before it.
    EXPECT_EQ(pathsIn("Siehe Hilfe und docs/quellenhinweis.md. (terrain.ott, x) https://a.org/."),
              (std::vector<std::string>{"docs/quellenhinweis.md", "terrain.ott", "https://a.org/"}));
    EXPECT_TRUE(letterBefore("وdocs", std::string("و").size()));
    EXPECT_FALSE(letterBefore("：docs", std::string("：").size()));
    for (const auto& row : otui::catalog) {
        for (const std::string& path : pathsIn(row.key)) {
            for (std::size_t col = 0; col < std::size(row.texts); ++col) {
                SCOPED_TRACE(std::string(otui::languageCodes[col + 1]) + ": " + path);
                // A missing text is read as empty, so the find below fails with a message instead
                // of reading a null.
                const std::string text = row.texts[col] != nullptr ? row.texts[col] : "";
                const auto at = text.find(path);
                ASSERT_NE(at, std::string::npos) << text;
                // The path must appear unchanged in every column and must not follow a letter
                // directly.
                EXPECT_FALSE(letterBefore(text, at)) << text;
            }
        }
    }
}

TEST(Catalog, PlaceholdersAreReadAsTheFormatterReadsThem)
{
    using List = std::vector<std::string>;
    // Precision and length modifiers stay in one placeholder, and repeated ones are kept, so
    // counts matter.
    EXPECT_EQ(placeholdersOf("Route: %.1f km über %zu Stationen (%s aus dem Suchfenster%s)."),
              (List{"%.1f", "%zu", "%s", "%s"}));
    EXPECT_EQ(placeholdersOf("%@%@%.4f, %.4f"), (List{"%@", "%@", "%.4f", "%.4f"}));
    EXPECT_EQ(placeholdersOf("%ld · %@ · %lu"), (List{"%ld", "%@", "%lu"}));
    // A percent before a space and a doubled %% are no placeholders, so this key expects none.
    EXPECT_EQ(placeholdersOf("höchstens 30 % ihrer Länge, 80 % des Abstands, 100%%"), List{});
}

} // namespace

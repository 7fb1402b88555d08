// Every German text that the plug-in and the search app pass to the translation must be a
// catalog key; otherwise it would silently show in German in every language.

#include "otui/catalog.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// A decoded literal and the 1-based line of the call name that precedes it.
struct FoundText {
    std::string text;
    std::size_t line;
};

// Decodes the C string literal that starts at pos (adjacent literals are joined); false
// when no literal starts there, as for a call with a variable.
bool readLiteral(const std::string& source, std::size_t pos, std::string& out)
{
    // "any" turns true after the first literal; the loop goes on so that literals separated only
    // by whitespace are joined, and it returns once the next non-space character is not a quote.
    bool any = false;
    while (true) {
        while (pos < source.size() && std::isspace(static_cast<unsigned char>(source[pos])))
            ++pos;
        // The u8 prefix is skipped only when a quote follows it directly.
        if (source.compare(pos, 2, "u8") == 0 && pos + 2 < source.size() && source[pos + 2] == '"')
            pos += 2;
        if (pos >= source.size() || source[pos] != '"')
            return any;
        ++pos;
        while (pos < source.size() && source[pos] != '"') {
            char c = source[pos++];
            if (c == '\\' && pos < source.size()) {
                const char e = source[pos++];
                switch (e) {
                case 'n': c = '\n'; break;
                case 't': c = '\t'; break;
                case 'r': c = '\r'; break;
                // Up to two hex digits are read: "\x41" gives 'A'.
                case 'x': {
                    std::size_t used = 0;
                    c = static_cast<char>(std::stoi(source.substr(pos, 2), &used, 16));
                    pos += used;
                    break;
                }
                default:
                    // Up to three octal digits are read: "\101" is 1·64 + 0·8 + 1 = 65, 'A'.
                    if (e >= '0' && e <= '7') {
                        int value = e - '0';
                        for (int k = 0; k < 2 && pos < source.size() && source[pos] >= '0' && source[pos] <= '7'; ++k)
                            value = value * 8 + (source[pos++] - '0');
                        c = static_cast<char>(value);
                    } else {
                        c = e; // \" \\ \'
                    }
                }
            }
            out += c;
        }
        ++pos;
        any = true;
    }
}

bool isIdentifierChar(char c)
{
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}

// The literal first arguments of translation calls in one source text.
std::vector<FoundText> translatedLiterals(const std::string& source)
{
    std::vector<FoundText> found;
    // A match preceded by a letter, digit or underscore is part of a longer name and is skipped;
    // "::" before "translate" still matches. Only a "(" after optional spaces makes it a call, so
    // "translateAll(" is not taken.
    for (const std::string name : {"translate", "uiText", "OTLocal"}) {
        for (auto at = source.find(name); at != std::string::npos; at = source.find(name, at + 1)) {
            if (at > 0 && isIdentifierChar(source[at - 1]))
                continue;
            auto pos = at + name.size();
            while (pos < source.size() && std::isspace(static_cast<unsigned char>(source[pos])))
                ++pos;
            if (pos >= source.size() || source[pos] != '(')
                continue;
            std::string text;
            if (readLiteral(source, pos + 1, text))
                found.push_back({text, 1 + static_cast<std::size_t>(std::count(source.begin(), source.begin() + at, '\n'))});
        }
    }
    // The scan runs name by name, so the results are sorted back into source order.
    std::sort(found.begin(), found.end(), [](const FoundText& a, const FoundText& b) { return a.line < b.line; });
    return found;
}

bool isCatalogKey(const std::string& text)
{
    // The binary search needs the catalog sorted by key in std::string byte order; in a catalog
    // out of that order, existing keys can be reported as missing.
    const auto* row = std::lower_bound(std::begin(otui::catalog), std::end(otui::catalog), text,
                                       [](const otui::CatalogEntry& e, const std::string& k) { return e.key < k; });
    return row != std::end(otui::catalog) && row->key == text;
}

// Texts shown unchanged in every language by design: the easing names, the product word
// and the empty option hint.
bool hasNoRowByDesign(const std::string& text)
{
    static const std::set<std::string> fixed = {"", "Orbiterra", "Linear", "Ease"};
    if (fixed.count(text))
        return true;
    // Three directions times ten curves give thirty easing names, such as "Ease In Out Cubic".
    for (const char* direction : {"Ease In ", "Ease Out ", "Ease In Out "})
        for (const char* curve : {"Sine", "Quad", "Cubic", "Quart", "Quint", "Expo", "Circ", "Back", "Bounce", "Elastic"})
            if (text == std::string(direction) + curve)
                return true;
    return false;
}

// Each entry reads "where:line: "text"", so a failure points at the file and line.
std::vector<std::string> unknownTexts(const std::string& source, const std::string& where)
{
    std::vector<std::string> unknown;
    for (const auto& found : translatedLiterals(source))
        if (!isCatalogKey(found.text) && !hasNoRowByDesign(found.text))
            unknown.push_back(where + ":" + std::to_string(found.line) + ": \"" + found.text + "\"");
    return unknown;
}

TEST(SourceTexts, ScannerFindsLiteralArgumentsOfTranslationCalls)
{
    const std::string source = R"SRC(
        setLabel(otui::translate("Sprache", lang));
        status = uiText("Noch keine Route vorhanden. "
                        "Route planen öffnen, Stationen wählen und berechnen.");
        title = OTLocal(u8"Stationen · %lu / 32");
        other = uiText(variable);
        easing = translate("Ease In Out Cubic", lang);
        first = uiText("\nOffline bereit. Begrenzter Detailbereich.");
        wrong = uiText("Sprache ");
        typo = OTLocal("Abbrechenn");
    )SRC";
    // Eight calls give seven literals, because uiText(variable) has none. The easing name is
    // excused by design, which leaves the trailing space and the misspelling as the two unknown
    // texts.
    const auto found = translatedLiterals(source);
    ASSERT_EQ(found.size(), 7u);
    EXPECT_EQ(found[1].text, "Noch keine Route vorhanden. Route planen öffnen, Stationen wählen und berechnen.");
    EXPECT_EQ(found[2].text, "Stationen · %lu / 32");
    EXPECT_EQ(found[4].text, "\nOffline bereit. Begrenzter Detailbereich.");
    EXPECT_EQ(unknownTexts(source, "sample"),
              (std::vector<std::string>{"sample:9: \"Sprache \"", "sample:10: \"Abbrechenn\""}));
}

TEST(SourceTexts, EveryTranslatedTextOfThePluginAndSearchAppIsAKey)
{
    std::vector<std::string> unknown;
    std::size_t scanned = 0;
    for (const char* area : {"plugin", "search-app"}) {
        // A missing area folder is skipped without failing, and "scanned" counts only the files
        // actually read.
        const fs::path root = fs::path(OTUI_SOURCE_ROOT) / area;
        if (!fs::is_directory(root))
            continue;
        for (const auto& entry : fs::recursive_directory_iterator(root)) {
            const auto ext = entry.path().extension().string();
            // Only files with these four extensions are scanned.
            if (!entry.is_regular_file() || (ext != ".cpp" && ext != ".hpp" && ext != ".h" && ext != ".cc"))
                continue;
            std::ifstream in(entry.path(), std::ios::binary);
            // Reading in binary keeps every byte, so the line count sees each "\n" as it is in the
            // file.
            const std::string source((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            const auto more = unknownTexts(source, fs::relative(entry.path(), OTUI_SOURCE_ROOT).string());
            unknown.insert(unknown.end(), more.begin(), more.end());
            ++scanned;
        }
    }
    std::string list;
    for (const auto& u : unknown)
        list += u + "\n";
    // The message lists each unknown text on its own line, with the number of files scanned.
    EXPECT_TRUE(unknown.empty()) << "texts without a catalog row in " << scanned << " files:\n" << list;
}

} // namespace

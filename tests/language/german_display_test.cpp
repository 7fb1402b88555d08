// German as a German user reads it: keys keep the spelling the code uses ("Gruen", "waermer"),
// but the German interface shows ä, ö, ü and ß.
#include "otui/catalog.hpp"

#include <gtest/gtest.h>

#include <cctype>
#include <set>
#include <string>
#include <vector>

namespace {

// The words of a text: runs of ASCII letters and of the two-byte UTF-8 letters of Latin scripts
// (ä, ö, ü, ß, é …); dashes, quotes and other signs end a word.
std::vector<std::string> wordsOf(const std::string& text)
{
    std::vector<std::string> words;
    std::string word;
    for (std::size_t i = 0; i < text.size();) {
        const auto byte = static_cast<unsigned char>(text[i]);
        const std::size_t length = byte < 0x80 ? 1 : byte < 0xE0 ? 2 : byte < 0xF0 ? 3 : 4;
        const bool letter = std::isalpha(byte) || (byte >= 0xC3 && byte <= 0xC5 && length == 2);
        if (letter) {
            word += text.substr(i, length);
        } else if (!word.empty()) {
            words.push_back(word);
            word.clear();
        }
        i += length;
    }
    if (!word.empty())
        words.push_back(word);
    return words;
}

std::string lower(std::string word)
{
    for (char& c : word)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return word;
}

// Whether a word is spelt with "ae", "oe" or "ue" for ä, ö, ü, or with "ss" for ß. "ue" after
// q ("Quelle") and "e" after the diphthongs au and eu ("Bauer", "neue") are German as they are;
// the few other German words with such letters are listed.
bool isTransliterated(const std::string& word)
{
    static const std::set<std::string> german = {"zuerst", "manuell", "aktuell", "eventuell", "uetersen"};
    static const char* const sharpS[] = {"gross", "weiss", "heiss", "ausser", "maessig", "strasse", "fuss",
                                         "schliess", "giess", "fliess", "reiss", "beiss", "gruess"};
    const std::string w = lower(word);
    if (german.count(w))
        return false;
    for (std::size_t i = 1; i < w.size(); ++i) {
        if (w[i] != 'e' || (w[i - 1] != 'a' && w[i - 1] != 'o' && w[i - 1] != 'u'))
            continue;
        const char before = i >= 2 ? w[i - 2] : ' ';
        if (w[i - 1] == 'u' && (before == 'q' || before == 'a' || before == 'e'))
            continue;
        return true;
    }
    for (const char* stem : sharpS)
        if (w.find(stem) != std::string::npos)
            return true;
    return false;
}

TEST(GermanDisplay, TheRuleTellsTransliterationsFromGermanWords)
{
    for (const char* word : {"Gruen", "waermer", "Faehrt", "Woelbung", "gross", "weiss", "heissen",
                             "ausserhalb", "gleichmaessig", "Sued", "Uebergangs", "rueckwaerts"})
        EXPECT_TRUE(isTransliterated(word)) << word;
    for (const char* word : {"neue", "Quelle", "Feuer", "aktuell", "Bauer", "blaue", "dauern", "Zuerst",
                             "Wasser", "Ausschnitt", "passt", "Umriss", "Landmassen", "grün", "groß", "quer"})
        EXPECT_FALSE(isTransliterated(word)) << word;
}

TEST(GermanDisplay, NoTextShowsATransliterationInGerman)
{
    int shownDifferently = 0;
    for (const auto& row : otui::catalog) {
        const std::string shown = otui::translate(row.key, "de");
        for (const std::string& word : wordsOf(shown))
            EXPECT_FALSE(isTransliterated(word)) << "\"" << word << "\" in " << shown;
        if (shown != row.key)
            ++shownDifferently;
    }
    // The keys that carry a transliteration are shown in German with other letters.
    EXPECT_GT(shownDifferently, 25);
}

} // namespace

// German command words with more than one sense: the translation must carry the sense in
// which the search app uses them. "Hoch" moves a stop up the route list (it is not the
// adjective "high"), "Runter" moves it down, and "Zoomen" in the window menu maximises the
// window (it does not zoom into the map).

#include "otui/catalog.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

struct WrongSense {
    const char* lang;
    const char* key;
    const char* word; // a stem of the language's word for the other sense, case-blind for ASCII letters
};

std::string lowerAscii(std::string text)
{
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return text;
}

TEST(CommandWords, MoveUpAndWindowZoomAreNotReadInTheirOtherSense)
{
    const WrongSense cases[] = {
        {"en", "Hoch", "high"},          {"ru", "Hoch", "ысок"},       {"es", "Hoch", "alto"},
        {"fr", "Hoch", "levé"},         {"pt", "Hoch", "alto"},        {"it", "Hoch", "alto"},
        {"pl", "Hoch", "wysok"},         {"tr", "Hoch", "yüksek"},      {"zh-Hans", "Hoch", "高"},
        {"ja", "Hoch", "高"},            {"ko", "Hoch", "높"},          {"ar", "Hoch", "عال"},
        {"hi", "Hoch", "उच्च"},           {"en", "Zoomen", "zoom in"},   {"pt", "Zoomen", "aproximar"},
        {"it", "Zoomen", "ingrandisci"}, {"pl", "Zoomen", "przybliż"},  {"tr", "Zoomen", "yakınlaştır"},
        {"zh-Hans", "Zoomen", "放大"},   {"ja", "Zoomen", "ズームイン"}, {"hi", "Zoomen", "ज़ूम इन"},
    };
    for (const WrongSense& c : cases) {
        SCOPED_TRACE(std::string(c.lang) + " / " + c.key);
        const std::string text = otui::translate(c.key, c.lang);
        EXPECT_EQ(lowerAscii(text).find(c.word), std::string::npos) << text;
    }
}

// The two buttons sit side by side; in no language may they read alike.
TEST(CommandWords, UpAndDownButtonsDiffer)
{
    for (const char* lang : otui::languageCodes) {
        SCOPED_TRACE(lang);
        EXPECT_NE(otui::translate("Hoch", lang), otui::translate("Runter", lang));
    }
}

} // namespace

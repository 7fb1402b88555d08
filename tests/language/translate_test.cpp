/*
 * Checks otui::translate, which takes a German key and a language code. The tests show exact,
 * case-sensitive matching on both. Unknown codes read the English column. A key with no row comes
 * back unchanged. The German column may spell a key differently from the key itself.
 */
#include "otui/catalog.hpp"

#include <gtest/gtest.h>

namespace {

struct LookupCase {
    const char* key;
    const char* lang;
    const char* expected;
};

// Taking the array by reference lets N be deduced, so one helper serves tables of any length.
template <std::size_t N>
void expectLookups(const LookupCase (&cases)[N])
{
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " / " + c.lang);
        EXPECT_EQ(otui::translate(c.key, c.lang), c.expected);
    }
}

TEST(Translate, LooksUpTheColumnOfTheLanguage)
{
    const LookupCase cases[] = {
        {"Sprache", "fr", "Langue"},
        {"Sprache", "en", "Language"},
        {"Sprache", "de", "Sprache"},
        {"Sprache", "zh-Hans", "语言"},
        {"Sprache", "hi", "भाषा"},
        {"Automatisch (Systemsprache)", "ko", "자동(시스템 언어)"},
        {"Berechnung fehlgeschlagen: %@", "en", "Calculation failed: %@"},
        {"Berechnung fehlgeschlagen: %@", "fr", "Échec du calcul : %@"},
        {"\nOffline bereit. Begrenzter Detailbereich.", "de", "\nOffline bereit. Begrenzter Detailbereich."},
    };
    expectLookups(cases);
}

TEST(Translate, UnknownLanguagesReadAsEnglish)
{
    // Codes must match exactly: "FR", "en-US", "zh-hans" and a bare "zh" all get the English text.
    for (const char* lang : {"", "xx", "FR", "EN", "en-US", "zh-hans", "zh"}) {
        SCOPED_TRACE(lang);
        EXPECT_EQ(otui::translate("Sprache", lang), "Language");
    }
}

TEST(Translate, TextsWithoutRowComeBackUnchanged)
{
    // Near misses of the real key "Sprache" must not match, so lookup compares whole keys exactly.
    const char* keys[] = {"Ease In Out Cubic", "Linear", "Orbiterra",
                          "Sprache ",  // a trailing blank
                          "sprache",   // other case
                          "Sprach",    // a prefix of a key
                          "\xff\xfe"}; // sorts after every row
    for (const char* key : keys) {
        // Each supported code, German included, must return the unmatched key as is.
        for (const char* lang : otui::languageCodes) {
            SCOPED_TRACE(std::string(key) + " / " + lang);
            EXPECT_EQ(otui::translate(key, lang), key);
        }
    }
}

TEST(Translate, EmptyKeyStaysEmpty)
{
    // The empty key stays empty for known codes, the empty code and an unknown code alike.
    for (const char* lang : {"de", "en", "ar", "", "xx"})
        EXPECT_EQ(otui::translate("", lang), "") << lang;
}

// Keys keep the spelling the code uses; German shows ä, ö, ü and ß.
TEST(Translate, GermanShowsRealLettersForKeysWithTransliterations)
{
    // A key spelled "waermer" yields "wärmer" in German but still selects the row, giving "warmer"
    // in English.
    const LookupCase cases[] = {
        {"Gruen / Magenta", "de", "Grün / Magenta"},
        {"waermer", "de", "wärmer"},
        {"neutral", "de", "neutral"},
        {"Mittelpunkt der Karte, Nord/Sued.", "de", "Mittelpunkt der Karte, Nord/Süd."},
        {"Sprache", "de", "Sprache"},
        // The key itself still finds its translations.
        {"waermer", "en", "warmer"},
        {"neutral", "fr", "neutre"},
        {"Gruen / Magenta", "en", "Green / magenta"},
    };
    expectLookups(cases);
}

TEST(Translate, KeyWithEmbeddedNulIsNotFound)
{
    // The key is nine bytes with a NUL after "Sprache"; finding no row shows the full length is
    // compared, not text up to the NUL.
    const std::string key = std::string("Sprache") + '\0' + "x";
    EXPECT_EQ(otui::translate(key, "en"), key);
}

TEST(Translate, PictureRatioIsTheSameInEveryLanguage)
{
    // "16:9" must come back identical for every supported code.
    for (const char* lang : otui::languageCodes)
        EXPECT_EQ(otui::translate("16:9", lang), "16:9") << lang;
}

} // namespace

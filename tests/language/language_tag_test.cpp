/*
 * Checks that normalizeLanguage reduces a locale tag to one of the fourteen supported codes, or to
 * an empty string when no supported language matches. Region, encoding and "@" modifier are
 * dropped and case is folded ("de_DE@euro" gives "de", "EN" gives "en"). Simplified Chinese forms
 * map to "zh-Hans", while Traditional, Hong Kong, Macau and Latin forms give nothing. The cases
 * also pin the length limit: "en-" plus 61 letters (64 characters) still gives "en", and one more
 * letter gives "".
 */
#include "otui/preference.hpp"

#include <gtest/gtest.h>

namespace {

TEST(NormalizeLanguage, MapsTagsToCodes)
{
    const std::pair<std::string, std::string> cases[] = {
        {"de_DE.UTF-8", "de"}, {"en_US.UTF-8", "en"}, {"pt-BR", "pt"}, {"EN", "en"},
        {"de@euro", "de"}, {"de_DE@euro", "de"}, {"fr-", "fr"}, {"-fr", ""},
        {"ja", "ja"}, {"hi-IN", "hi"}, {"ar_EG", "ar"}, {"ko-KR", "ko"}, {"tr", "tr"},
        {"C", ""}, {"POSIX", ""}, {"C.UTF-8", ""},
        {"zh", "zh-Hans"}, {"zh-", "zh-Hans"}, {"zh_CN", "zh-Hans"}, {"zh-Hans", "zh-Hans"},
        {"zh-Hans-CN", "zh-Hans"}, {"zh-SG", "zh-Hans"}, {"zh--cn", "zh-Hans"}, {"zh_CN.UTF-8", "zh-Hans"},
        {"zh-Hant", ""}, {"zh-Hant-TW", ""}, {"zh_TW", ""}, {"zh-HK", ""}, {"zh-MO", ""},
        {"zh-Latn", ""}, {"zh-Hans-HK", ""},
        {"nb", ""}, {"en US", ""}, {"", ""}, {"english", ""}, {"en\r", ""}, {"de/DE", ""},
        {std::string(64, 'a'), ""}, {std::string(65, 'e'), ""}, {"en-" + std::string(61, 'x'), "en"},
        {"en-" + std::string(62, 'x'), ""},
    };
    // Each tag is traced so a failure names the input that was mapped wrongly.
    for (const auto& [tag, code] : cases) {
        SCOPED_TRACE(tag);
        EXPECT_EQ(otui::normalizeLanguage(tag), code);
    }
}

// A code that normalizeLanguage returns must map to itself, so normalizing a second time changes
// nothing.
TEST(NormalizeLanguage, EveryCodeIsCanonical)
{
    for (const char* code : {"de", "en", "ru", "es", "fr", "pt", "it", "pl", "tr", "zh-Hans", "ja", "ko", "ar", "hi"})
        EXPECT_EQ(otui::normalizeLanguage(code), code);
}

} // namespace

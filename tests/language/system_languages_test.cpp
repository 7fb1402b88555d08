/*
 * Sets LANGUAGE, LC_ALL, LC_MESSAGES and LANG through an EnvGuard, then checks
 * otui::systemLanguages and otui::languageForIndex against them. The table shows what the list
 * holds. It starts with the colon-separated LANGUAGE entries, with empty pieces and C dropped.
 * After them comes the locale of the first non-empty variable among LC_ALL, LC_MESSAGES and LANG,
 * and it adds nothing when that locale is C, POSIX or C.UTF-8.
 */
#include "env_guard.hpp"
#include "otui/preference.hpp"

#include <gtest/gtest.h>

namespace {

// A null member and an empty string are separate cases: LC_ALL "" falls through to LC_MESSAGES,
// while LC_ALL "C" ends the search with nothing added.
struct EnvCase {
    const char* language;
    const char* lcAll;
    const char* lcMessages;
    const char* lang;
    std::vector<std::string> expected;
};

TEST(SystemLanguages, ReadsLanguageListThenTheMessagesLocale)
{
    const EnvCase cases[] = {
        {nullptr, nullptr, nullptr, nullptr, {}},
        {nullptr, nullptr, nullptr, "de_DE.UTF-8", {"de_DE.UTF-8"}},
        {"fr:en", nullptr, nullptr, "de_DE.UTF-8", {"fr", "en", "de_DE.UTF-8"}},
        {"pt_BR::C:sv", nullptr, nullptr, nullptr, {"pt_BR", "sv"}},
        {nullptr, "it_IT.UTF-8", "es_ES", "de_DE", {"it_IT.UTF-8"}},
        {nullptr, "", "es_ES", "de_DE", {"es_ES"}},
        {nullptr, "C", "es_ES", "de_DE", {}},
        {nullptr, nullptr, "POSIX", "de_DE", {}},
        {nullptr, nullptr, nullptr, "C.UTF-8", {}},
        {"", nullptr, nullptr, "ja_JP", {"ja_JP"}},
    };
    for (const auto& c : cases) {
        // Null members print as "-", so the trace of the third case reads "fr:en - - de_DE.UTF-8".
        SCOPED_TRACE(std::string(c.language ? c.language : "-") + " " + (c.lcAll ? c.lcAll : "-") + " "
                     + (c.lcMessages ? c.lcMessages : "-") + " " + (c.lang ? c.lang : "-"));
        // The guard is declared inside the loop, so each case gets its own, and all four variables
        // are set every time so no value from an earlier case is read.
        EnvGuard env;
        env.set("LANGUAGE", c.language);
        env.set("LC_ALL", c.lcAll);
        env.set("LC_MESSAGES", c.lcMessages);
        env.set("LANG", c.lang);
        EXPECT_EQ(otui::systemLanguages(), c.expected);
    }
}

TEST(LanguageForIndex, OptionsOneToFourteenAreTheCodes)
{
    EXPECT_EQ(otui::languageForIndex(1), "de");
    EXPECT_EQ(otui::languageForIndex(2), "en");
    EXPECT_EQ(otui::languageForIndex(10), "zh-Hans");
    EXPECT_EQ(otui::languageForIndex(14), "hi");
}

TEST(LanguageForIndex, OtherOptionsAreTheSystemLanguageNow)
{
    // Worked cases: pt_BR.UTF-8 gives pt; nb_NO and sv_SE match no code, so en; zh_TW is skipped
    // and ko_KR gives ko; an empty list gives en.
    const std::pair<const char*, const char*> cases[] = {
        {"pt_BR.UTF-8", "pt"}, {"nb_NO:sv_SE", "en"}, {"nb_NO:zh_TW:ko_KR", "ko"}, {"", "en"},
    };
    for (const auto& [languages, expected] : cases) {
        SCOPED_TRACE(languages);
        EnvGuard env;
        // The locale variables are cleared first so the expected code rests on LANGUAGE alone.
        env.clearLocale();
        env.set("LANGUAGE", languages);
        // 0, 15, -1 and 1000 lie below, above, negative and far outside 1 to 14, and every one
        // falls back to the system language.
        for (int index : {0, 15, -1, 1000})
            EXPECT_EQ(otui::languageForIndex(index), expected) << index;
    }
}

} // namespace

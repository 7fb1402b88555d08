// Every text of the description passes through the interface language settled for the process.

#include "plugin_test_support.hpp"

#include "otui/catalog.hpp"

#include <gtest/gtest.h>

using namespace plugintest;

namespace {

// The table holds the texts a German user sees; where that differs from the catalog key
// ("Grün / Magenta" for the key "Gruen / Magenta"), the key is what finds the translation.
std::string inFrench(const std::string& german) {
    // The rows are searched in catalog order and the first row whose German text matches wins. An
    // empty text never takes a row's key.
    for (const otui::CatalogEntry& row : otui::catalog)
        if (!german.empty() && german == row.german) return otui::translate(row.key, "fr");
    // Text found in no row is passed to the translation as it stands.
    return otui::translate(german, "fr");
}

TEST(DescriptionLanguage, FrenchPreferenceGivesFrenchTexts) {
    const Table expected = loadExpectedParams();
    const Table french = describeInLanguage("fr");
    // Rows must come out in the same count and order as the expected table, because they are
    // matched by index.
    ASSERT_EQ(french.rows.size(), expected.rows.size());
    const int id = expected.column("id");
    const int label = expected.column("label");
    const int options = expected.column("options");
    const int def = expected.column("default");
    for (std::size_t i = 0; i < expected.rows.size(); ++i) {
        const Row& want = expected.rows[i];
        const Row& got = french.rows[i];
        SCOPED_TRACE(want[id]);
        EXPECT_EQ(got[label], want[label].empty() ? "" : inFrench(want[label]));
        // The choice texts are split at '|' and each piece is translated alone, then joined again.
        // For example, "A|B" becomes inFrench("A") + "|" + inFrench("B"), and the last piece runs
        // to the string's end because `bar` is npos. uiLanguage is skipped because its choices are
        // language names.
        if (!want[options].empty() && want[id] != "uiLanguage") {
            std::string translated;
            std::size_t start = 0;
            while (true) {
                const auto bar = want[options].find('|', start);
                translated += (start ? "|" : "") + inFrench(want[options].substr(start, bar - start));
                if (bar == std::string::npos) break;
                start = bar + 1;
            }
            EXPECT_EQ(got[options], translated);
        }
        if (want[id] == "regionInfo" || want[id] == "infoFields" || want[id] == "dnDate") {
            EXPECT_EQ(got[def], want[def]); // string defaults stay as written
        }
        // `rfind(…, 0) == 0` is a prefix test, so every id starting with "help" has its default
        // translated.
        if (want[id] == "routeInfo" || want[id].rfind("help", 0) == 0) {
            EXPECT_EQ(got[def], inFrench(want[def]));
        }
    }
}

TEST(DescriptionLanguage, LanguageControlFollowsTheProcessLanguage) {
    struct Case {
        const char* code;
        const char* label;
        const char* automatic;
        const char* def;
    };
    const Case cases[] = {
        {"fr", "Langue", "Automatique (langue du système)", "5"},
        {"de", "Sprache", "Automatisch (Systemsprache)", "1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        const Table table = describeInLanguage(c.code);
        // The language control is the third row. Its default is the index of the process language
        // among the choices: 0 is Automatic, then Deutsch 1, English 2, Русский 3, Español 4 and
        // Français 5.
        const Row& control = table.rows[2];
        ASSERT_EQ(control[table.column("id")], "uiLanguage");
        EXPECT_EQ(control[table.column("label")], c.label);
        EXPECT_EQ(control[table.column("default")], c.def);
        const std::string& opts = control[table.column("options")];
        EXPECT_EQ(opts.substr(0, opts.find('|')), c.automatic);
        EXPECT_NE(opts.find("|Deutsch|English|Русский|Español|Français|"), std::string::npos);
    }
}

} // namespace

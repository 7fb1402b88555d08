// The description in every interface language, compared row by row with the German one.
// Controls that differ in German must stay apart in every language: the host shows all of
// them on one page, and a user tells them apart by their labels only.

#include "plugin_test_support.hpp"

#include "draw/overlays/info_box_text.hpp"
#include "otui/catalog.hpp"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

using namespace plugintest;

namespace {

// The descriptions in all 14 languages, made once: each takes a child process.
const std::map<std::string, Table>& descriptions() {
    static const std::map<std::string, Table> all = [] {
        std::map<std::string, Table> made;
        for (const char* code : otui::languageCodes) {
            made[code] = describeInLanguage(code);
        }
        return made;
    }();
    return all;
}

// Labels that differ only in blanks around them or in the case of ASCII letters read the same.
std::string asRead(const std::string& text) {
    const auto first = text.find_first_not_of(' ');
    if (first == std::string::npos) {
        return {};
    }
    std::string out = text.substr(first, text.find_last_not_of(' ') - first + 1);
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return out;
}

std::vector<std::string> options(const std::string& joined) { return plugintest::splitAt(joined, '|'); }

// Every pair of texts that read the same in `texts` although their German texts differ.
std::vector<std::string> collisions(const std::vector<std::string>& german, const std::vector<std::string>& texts,
                                    const std::vector<std::string>& names) {
    std::vector<std::string> found;
    std::map<std::string, std::size_t> firstByText;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        if (texts[i].empty()) {
            continue;
        }
        const auto [it, isNew] = firstByText.emplace(asRead(texts[i]), i);
        if (!isNew && german[it->second] != german[i]) {
            found.push_back(names[it->second] + " (" + german[it->second] + ") and " + names[i] + " (" + german[i] +
                            ") both read \"" + texts[i] + "\"");
        }
    }
    return found;
}

TEST(DistinctLabels, NoTwoControlsOfThePageShareALabel) {
    const Table& german = descriptions().at("de");
    const int id = german.column("id");
    const int label = german.column("label");
    std::vector<std::string> names;
    std::vector<std::string> germanLabels;
    for (const Row& row : german.rows) {
        names.push_back(row[id]);
        germanLabels.push_back(row[label]);
    }
    for (const auto& [code, table] : descriptions()) {
        SCOPED_TRACE(code);
        ASSERT_EQ(table.rows.size(), german.rows.size());
        std::vector<std::string> labels;
        for (std::size_t i = 0; i < table.rows.size(); ++i) {
            ASSERT_EQ(table.rows[i][id], names[i]);
            labels.push_back(table.rows[i][label]);
        }
        for (const std::string& clash : collisions(germanLabels, labels, names)) {
            ADD_FAILURE() << clash;
        }
    }
}

TEST(DistinctLabels, NoTwoOptionsOfAChoiceShareAText) {
    const Table& german = descriptions().at("de");
    const int id = german.column("id");
    const int kind = german.column("kind");
    const int column = german.column("options");
    int choices = 0;
    for (const auto& [code, table] : descriptions()) {
        SCOPED_TRACE(code);
        ASSERT_EQ(table.rows.size(), german.rows.size());
        for (std::size_t i = 0; i < german.rows.size(); ++i) {
            if (german.rows[i][kind] != "choice") {
                continue;
            }
            ++choices;
            SCOPED_TRACE(german.rows[i][id]);
            const auto germanOptions = options(german.rows[i][column]);
            const auto translated = options(table.rows[i][column]);
            ASSERT_EQ(translated.size(), germanOptions.size());
            std::vector<std::string> names;
            for (std::size_t o = 0; o < germanOptions.size(); ++o) {
                names.push_back("option " + std::to_string(o));
            }
            for (const std::string& clash : collisions(germanOptions, translated, names)) {
                ADD_FAILURE() << clash;
            }
        }
    }
    EXPECT_EQ(choices, 23 * 14);
}

// The hint of the compact-numbers switch shows its example in the form the information box
// draws, which keeps German magnitudes and separators in every language.
TEST(TranslatedHints, CompactNumbersHintShowsWhatTheBoxDraws) {
    const std::string compact = ot::infoNumber(8600000, true);
    const std::string full = ot::infoNumber(8600000, false);
    for (const auto& [code, table] : descriptions()) {
        SCOPED_TRACE(code);
        bool seen = false;
        for (const Row& row : table.rows) {
            if (row[table.column("id")] != "infoCompact") {
                continue;
            }
            seen = true;
            const std::string& hint = row[table.column("hint")];
            EXPECT_NE(hint.find(compact), std::string::npos) << hint;
            EXPECT_NE(hint.find(full), std::string::npos) << hint;
        }
        EXPECT_TRUE(seen);
    }
}

} // namespace

// The German user's manual against the plug-in's page: one section per group, named by the
// group's label and in page order, that names every control of the group by its exact label.
#include <gtest/gtest.h>

#include <filesystem>
#include <algorithm>
#include <cctype>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "otui/catalog.hpp"
#include "plugin_test_support.hpp"

namespace {

struct Section {
    std::string title;
    std::string text;
};

// The "### " sections of the manual, each up to the next heading of level 2 or 3.
std::vector<Section> sectionsOf(const std::string& file) {
    std::ifstream in(file);
    std::vector<Section> sections;
    bool inside = false;
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("### ", 0) == 0) {
            sections.push_back({line.substr(4), {}});
            inside = true;
        } else if (line.rfind("## ", 0) == 0 || line.rfind("# ", 0) == 0) {
            inside = false;
        } else if (inside) {
            sections.back().text += line + "\n";
        }
    }
    return sections;
}

TEST(Manual, HasASectionPerGroupInPageOrderNamingEveryControl) {
    std::vector<Section> sections = sectionsOf(ORBITERRA_MANUAL);
    ASSERT_FALSE(sections.empty()) << ORBITERRA_MANUAL;
    plugintest::Table params = plugintest::loadExpectedParams();
    const int kind = params.column("kind");
    const int id = params.column("id");
    const int parent = params.column("parent");
    const int label = params.column("label");

    std::vector<std::string> groups;
    std::map<std::string, std::string> groupLabel;
    for (const plugintest::Row& row : params.rows) {
        if (row[kind] != "group") continue;
        groups.push_back(row[id]);
        groupLabel[row[id]] = row[label];
    }
    ASSERT_EQ(groups.size(), 10u);
    // The group sections stand in the order of the page.
    std::map<std::string, const Section*> sectionOf;
    std::size_t next = 0;
    for (const std::string& group : groups) {
        SCOPED_TRACE(group);
        while (next < sections.size() && sections[next].title != groupLabel[group]) ++next;
        ASSERT_LT(next, sections.size()) << "no section \"" << groupLabel[group] << "\" after the previous group's";
        sectionOf[group] = &sections[next++];
    }
    int named = 0;
    for (const plugintest::Row& row : params.rows) {
        if (row[kind] == "group" || row[kind] == "page" || row[label].empty()) continue;
        SCOPED_TRACE(row[id]);
        ASSERT_TRUE(sectionOf.count(row[parent]));
        EXPECT_NE(sectionOf[row[parent]]->text.find(row[label]), std::string::npos)
            << "\"" << row[label] << "\" is not named in the section \"" << groupLabel[row[parent]] << "\"";
        ++named;
    }
    // Every control but the one without a label.
    EXPECT_EQ(named, 236);
}

// The controls named in the first cells of a section's tables, in the order the tables name them.
std::vector<std::string> tableControls(const std::string& text) {
    std::vector<std::string> controls;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("| ", 0) != 0 || line.rfind("| ![", 0) == 0) continue;
        const std::string cell = line.substr(2, line.find(" |", 2) - 2);
        // A label may hold a comma itself ("3. Städte gehen überall dort, wo es dabeisteht").
        if (cell.find(", ") != std::string::npos) controls.push_back(cell);
        for (std::size_t start = 0; start <= cell.size();) {
            const std::size_t comma = std::min(cell.find(", ", start), cell.size());
            controls.push_back(cell.substr(start, comma - start));
            start = comma + 2;
        }
    }
    return controls;
}

TEST(Manual, TablesNameTheControlsInPageOrder) {
    std::map<std::string, std::string> textOf;
    for (const Section& section : sectionsOf(ORBITERRA_MANUAL)) textOf[section.title] = section.text;
    plugintest::Table params = plugintest::loadExpectedParams();
    const int kind = params.column("kind");
    const int id = params.column("id");
    const int parent = params.column("parent");
    const int label = params.column("label");
    std::map<std::string, std::string> groupLabel;
    for (const plugintest::Row& row : params.rows)
        if (row[kind] == "group") groupLabel[row[id]] = row[label];
    std::map<std::string, std::size_t> reached;  // per group: the table position of the control before
    int placed = 0;
    for (const plugintest::Row& row : params.rows) {
        if (row[kind] == "group" || row[kind] == "page" || row[label].empty()) continue;
        SCOPED_TRACE(row[id]);
        const std::vector<std::string> controls = tableControls(textOf[groupLabel[row[parent]]]);
        const auto at = std::find(controls.begin(), controls.end(), row[label]);
        ASSERT_NE(at, controls.end()) << "\"" << row[label] << "\" has no table row";
        const std::size_t position = static_cast<std::size_t>(at - controls.begin());
        EXPECT_GE(position, reached[row[parent]]) << "\"" << row[label] << "\" stands before a control that precedes it";
        reached[row[parent]] = position;
        ++placed;
    }
    EXPECT_EQ(placed, 236);
}

// "[Title](#anchor)" links of the list under "## Inhalt", and the anchors of the "## " headings.
TEST(Manual, ContentsListTheChaptersInTheirOrder) {
    std::ifstream in(ORBITERRA_MANUAL);
    std::vector<std::string> listed, chapters;
    bool contents = false;
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("## ", 0) == 0) {
            contents = line == "## Inhalt";
            if (!contents) chapters.push_back(line.substr(3));
            continue;
        }
        if (!contents || line.empty() || !std::isdigit(static_cast<unsigned char>(line[0]))) continue;
        // An entry that lists the groups names its chapter in words: the first link stands for it.
        const std::size_t open = line.find("](#");
        if (line.find(". Die Regler") != std::string::npos) {
            listed.push_back("#die-regler");
            continue;
        }
        ASSERT_NE(open, std::string::npos) << line;
        listed.push_back(line.substr(open + 2, line.find(')', open) - open - 2));
    }
    // GitHub's anchors: lower case, blanks to hyphens, other punctuation dropped.
    std::vector<std::string> anchors;
    for (const std::string& title : chapters) {
        std::string anchor = "#";
        for (std::size_t i = 0; i < title.size(); ++i) {
            const unsigned char c = static_cast<unsigned char>(title[i]);
            if (c == ' ') anchor += '-';
            else if (c >= 0x80 || std::isalnum(c) || c == '-') anchor += static_cast<char>(c >= 0x80 ? c : std::tolower(c));
        }
        anchors.push_back(anchor);
    }
    EXPECT_EQ(listed, anchors);
}

// The help texts name the manual's place in the installed bundle in every language, and the
// staged bundle carries it there, with its pictures and the credits guide.
TEST(Manual, HelpTextsPointToTheManualInTheBundle) {
    const std::filesystem::path bundle = ORBITERRA_BUNDLE_DIR;
    plugintest::Table params = plugintest::loadExpectedParams();
    const int id = params.column("id");
    const int hint = params.column("hint");
    const int value = params.column("default");
    // The help lines are texts in their own right; the switch says it in its hint.
    std::map<std::string, std::string> hintOf;
    for (const plugintest::Row& row : params.rows) hintOf[row[id]] = row[hint].empty() ? row[value] : row[hint];
    const std::string prefix = "Orbiterra.ofx.bundle/";
    int pointers = 0;
    for (const char* param : {"help9", "help10", "showMapCredits"}) {
        for (const char* lang : otui::languageCodes) {
            SCOPED_TRACE(std::string(param) + " / " + lang);
            const std::string text = otui::translate(hintOf[param], lang);
            const std::size_t at = text.find(prefix);
            ASSERT_NE(at, std::string::npos) << text;
            // The path runs as far as the characters a path holds; a full stop ends it.
            std::string path;
            for (std::size_t i = at + prefix.size(); i < text.size(); ++i) {
                const unsigned char c = static_cast<unsigned char>(text[i]);
                if (!std::isalnum(c) && c != '/' && c != '.' && c != '-' && c != '_') break;
                path += static_cast<char>(c);
            }
            while (!path.empty() && path.back() == '.') path.pop_back();
            EXPECT_EQ(path.rfind("Contents/Resources/Handbuch/", 0), 0u) << path;
            EXPECT_TRUE(std::filesystem::is_regular_file(bundle / path)) << bundle / path;
            EXPECT_EQ(text.find("docs/"), std::string::npos) << text;
            ++pointers;
        }
    }
    EXPECT_EQ(pointers, 3 * 14);
    EXPECT_TRUE(std::filesystem::is_regular_file(bundle / "Contents/Resources/Handbuch/handbuch/look-0.png"));
}

TEST(Manual, PicturesItShowsExist) {
    std::ifstream in(ORBITERRA_MANUAL);
    std::stringstream text;
    text << in.rdbuf();
    const std::string manual = text.str();
    const std::string folder = std::string(ORBITERRA_MANUAL).substr(0, std::string(ORBITERRA_MANUAL).rfind('/') + 1);
    int pictures = 0;
    for (std::size_t at = manual.find("](handbuch/"); at != std::string::npos; at = manual.find("](handbuch/", at + 1)) {
        std::string path = manual.substr(at + 2, manual.find(')', at) - at - 2);
        SCOPED_TRACE(path);
        std::ifstream picture(folder + path, std::ios::binary);
        char signature[8] = {};
        picture.read(signature, 8);
        EXPECT_EQ(std::string(signature + 1, 3), "PNG");
        ++pictures;
    }
    EXPECT_GT(pictures, 10);
}

}  // namespace

// The German user's manual against the plug-in's page: one section per group, named by the
// group's label and in page order, that names every control of the group by its exact label.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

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

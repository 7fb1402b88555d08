// A hint or message that names another text of the interface - a control in quotes, a button
// in »…«, or a "Group: control" label - must name it as that text reads in the same language,
// or the reader looks for a control that is not there.

#include "otui/catalog.hpp"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

const std::set<std::string>& catalogKeys()
{
    static const std::set<std::string> keys = [] {
        std::set<std::string> made;
        for (const otui::CatalogEntry& row : otui::catalog)
            made.insert(row.key);
        return made;
    }();
    return keys;
}

bool endsWith(const std::string& text, const std::string& tail)
{
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// The text a quotation names: the quoted words themselves, the menu item that ends in " …",
// or the one label that adds a remark in brackets ("Länder markieren (mit Komma)").
std::string namedKey(const std::string& quoted)
{
    const auto& keys = catalogKeys();
    if (keys.count(quoted) != 0)
        return quoted;
    if (keys.count(quoted + " …") != 0)
        return quoted + " …";
    const std::string withRemark = quoted + " (";
    std::string found;
    for (auto it = keys.lower_bound(withRemark); it != keys.end() && it->compare(0, withRemark.size(), withRemark) == 0;
         ++it) {
        if (!found.empty())
            return {};
        found = *it;
    }
    return found;
}

// Quoted spans in a German text: '…', „…“ and »…«.
std::vector<std::string> quotedIn(const std::string& text)
{
    struct Marks {
        std::string open, close;
    };
    const Marks marks[] = {{"'", "'"}, {"„", "“"}, {"»", "«"}};
    std::vector<std::string> out;
    for (const Marks& m : marks) {
        std::size_t from = 0;
        while (true) {
            const auto open = text.find(m.open, from);
            if (open == std::string::npos)
                break;
            const auto start = open + m.open.size();
            const auto close = text.find(m.close, start);
            if (close == std::string::npos)
                break;
            out.push_back(text.substr(start, close - start));
            from = close + m.close.size();
        }
    }
    return out;
}

bool asciiWordCharacter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// "Group: control" labels written out in a longer text, as in "wirkt zusätzlich zu Route: Kurve".
bool mentionsLabel(const std::string& text, const std::string& label)
{
    for (auto at = text.find(label); at != std::string::npos; at = text.find(label, at + 1)) {
        const auto end = at + label.size();
        if (end == text.size() || !asciiWordCharacter(text[end]))
            return true;
    }
    return false;
}

std::set<std::string> namedTexts(const std::string& key)
{
    std::set<std::string> named;
    for (const std::string& quoted : quotedIn(key)) {
        const std::string target = namedKey(quoted);
        if (!target.empty() && target != key)
            named.insert(target);
    }
    if (key.size() < 40)
        return named;
    for (const std::string& label : catalogKeys()) {
        if (label.size() <= 40 && label != key && label.find(": ") != std::string::npos &&
            label.find('.') == std::string::npos && mentionsLabel(key, label))
            named.insert(label);
    }
    return named;
}

// A label as it is named in running text: without the trailing " …" of a menu item or a
// remark in brackets at its end.
std::string asNamed(std::string label)
{
    const auto trimEnd = [&label] {
        while (!label.empty() && label.back() == ' ')
            label.pop_back();
    };
    if (endsWith(label, "…"))
        label.erase(label.size() - std::string("…").size());
    trimEnd();
    const std::pair<std::string, std::string> brackets[] = {{" (", ")"}, {"（", "）"}};
    for (const auto& [open, close] : brackets) {
        const auto at = label.rfind(open);
        if (endsWith(label, close) && at != std::string::npos && at > 0) {
            label.erase(at);
            break;
        }
    }
    trimEnd();
    return label;
}

TEST(NamedTexts, TableOfHowLabelsAreNamedInRunningText)
{
    const struct {
        const char* label;
        const char* named;
    } cases[] = {
        {"Ort und Route suchen …", "Ort und Route suchen"},
        {"搜索地点和路线…", "搜索地点和路线"},
        {"Länder markieren (mit Komma)", "Länder markieren"},
        {"标记国家（用逗号分隔）", "标记国家"},
        {"Route: Kurve", "Route: Kurve"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(asNamed(c.label), c.named);
    }
    EXPECT_EQ(namedKey("Länder markieren"), "Länder markieren (mit Komma)");
    EXPECT_EQ(namedKey("Ort und Route suchen"), "Ort und Route suchen …");
    EXPECT_EQ(namedKey("Letzten Import laden"), "Letzten Import laden");
    EXPECT_EQ(namedKey("Deutschland:rot, Frankreich:blau"), "");
}

TEST(NamedTexts, TextsNameOtherTextsAsTheyReadInTheSameLanguage)
{
#ifdef OTUI_INCOMPLETE_CATALOG
    GTEST_SKIP() << "built with an incomplete catalog";
#endif
    std::size_t checked = 0;
    for (const otui::CatalogEntry& row : otui::catalog) {
        const std::set<std::string> named = namedTexts(row.key);
        for (const std::string& target : named) {
            for (std::size_t lang = 1; lang < otui::languageCount; ++lang) {
                const char* code = otui::languageCodes[lang];
                SCOPED_TRACE(std::string(code) + " / " + row.key + " / " + target);
                const std::string text = otui::translate(row.key, code);
                const std::string name = asNamed(otui::translate(target, code));
                ASSERT_FALSE(name.empty());
                EXPECT_NE(text.find(name), std::string::npos) << "\"" << name << "\" missing in: " << text;
                ++checked;
            }
        }
    }
    // The hints and status lines name some two dozen controls and buttons; far fewer means
    // the names are no longer found.
    EXPECT_GE(checked, 20u * 13u);
}

} // namespace

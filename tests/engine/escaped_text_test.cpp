#include <gtest/gtest.h>

#include <cstddef>
#include <string>

#include "ot/escaped_text.hpp"

namespace ot {
namespace {

TEST(EscapedText, ControlsAsCodesAndCutsOnWholeCharacters) {
    struct Case {
        std::string text;
        std::size_t maxBytes;
        std::string shown;
    };
    const Case cases[] = {
        {"Fooland\x1b]0;X\x07\x1b[2J", 100, "Fooland\\x1B]0;X\\x07\\x1B[2J"},
        {"a\nb\rc\td\x7F", 100, "a\\nb\\rc\\td\\x7F"},
        {"C1 \xC2\x9B" "31m", 100, "C1 \\u009B31m"},
        {"Grün", 100, "Grün"},
        {"Grün", 3, "Gr…"},       // ü would pass the limit: cut before it, never inside
        {"Grün", 5, "Grün"},
        {"ab\x1b", 4, "ab…"},     // an escape is not cut in half either
        {"", 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(escapedShort(c.text, c.maxBytes), c.shown);
        const EscapedText escaped = escapeControls(c.text, c.maxBytes);
        EXPECT_EQ(escaped.cut, c.shown.ends_with("…"));
        EXPECT_LE(escaped.text.size(), c.maxBytes);
    }
}

}  // namespace
}  // namespace ot

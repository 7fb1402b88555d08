#pragma once
// Text from outside (a name typed into a node, a name read from a data file) as the log, the
// node's warnings and the tools show it: a line feed in it would start a forged line, and a
// terminal escape would act on whoever reads the output.

#include <cstddef>
#include <string>
#include <string_view>

namespace ot {

struct EscapedText {
    std::string text;
    bool cut = false;  // the text went on beyond maxBytes
};

// `text` with line feed, carriage return and tab as \n \r \t and the other control characters
// (C0, DEL, and the C1 range in UTF-8) as \xNN or \u00NN, whole UTF-8 characters only, ending
// before the escaped form would pass `maxBytes` bytes.
EscapedText escapeControls(std::string_view text, std::size_t maxBytes);

// escapeControls, with "…" where the text was cut.
std::string escapedShort(std::string_view text, std::size_t maxBytes);

}  // namespace ot

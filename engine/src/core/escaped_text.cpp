#include "ot/escaped_text.hpp"

#include <cstdio>

namespace ot {

namespace {

// How many bytes of `text` from `at` form one UTF-8 character: its lead byte and the continuation
// bytes that follow, so that a broken sequence never carries a control character along; 1 for a
// byte that leads nothing.
std::size_t characterLength(std::string_view text, std::size_t at) {
    const auto lead = static_cast<unsigned char>(text[at]);
    const std::size_t claimed = lead >= 0xF0 && lead <= 0xF4   ? 4
                                : lead >= 0xE0 && lead <= 0xEF ? 3
                                : lead >= 0xC2 && lead <= 0xDF ? 2
                                                               : 1;
    std::size_t length = 1;
    while (length < claimed && at + length < text.size() &&
           (static_cast<unsigned char>(text[at + length]) & 0xC0) == 0x80)
        ++length;
    return length == claimed ? length : 1;
}

std::string hexEscape(const char* prefix, unsigned char byte) {
    char text[8];
    std::snprintf(text, sizeof text, "%s%02X", prefix, byte);
    return text;
}

}  // namespace

EscapedText escapeControls(std::string_view text, std::size_t maxBytes) {
    EscapedText out;
    std::size_t at = 0;
    while (at < text.size()) {
        const auto byte = static_cast<unsigned char>(text[at]);
        std::string piece;
        std::size_t used = 1;
        if (byte == '\n') {
            piece = "\\n";
        } else if (byte == '\r') {
            piece = "\\r";
        } else if (byte == '\t') {
            piece = "\\t";
        } else if (byte < 0x20 || byte == 0x7F) {
            piece = hexEscape("\\x", byte);
        } else if (byte == 0xC2 && at + 1 < text.size() && static_cast<unsigned char>(text[at + 1]) >= 0x80 &&
                   static_cast<unsigned char>(text[at + 1]) <= 0x9F) {
            // U+0080 to U+009F: the C1 controls, which some terminals obey like ESC [.
            used = 2;
            piece = hexEscape("\\u00", static_cast<unsigned char>(text[at + 1]));
        } else {
            // A whole UTF-8 sequence at once, so that a cut never splits a character.
            used = characterLength(text, at);
            piece.assign(text.substr(at, used));
        }
        if (out.text.size() + piece.size() > maxBytes) {
            out.cut = true;
            break;
        }
        out.text += piece;
        at += used;
    }
    return out;
}

std::string escapedShort(std::string_view text, std::size_t maxBytes) {
    EscapedText escaped = escapeControls(text, maxBytes);
    if (escaped.cut) escaped.text += "…";
    return escaped.text;
}

}  // namespace ot

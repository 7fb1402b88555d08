#include "installer/shown_text.hpp"

#include <cstdio>

#include "installer/helpers.hpp"

namespace installer {
namespace {

// Length of the valid UTF-8 sequence at the start of text, 0 when there is none.
std::size_t sequenceLength(std::string_view text) {
  const unsigned char c = static_cast<unsigned char>(text[0]);
  // Length from the lead byte; continuation bytes 0x80 to 0xBF, overlong leads 0xC0 and 0xC1, and
  // 0xF5 to 0xFF all give 0.
  const std::size_t length = c < 0x80 ? 1 : c >= 0xC2 && c <= 0xDF ? 2 : c >= 0xE0 && c <= 0xEF ? 3
                                         : c >= 0xF0 && c <= 0xF4 ? 4 : 0;
  if (length == 0 || length > text.size()) return 0;
  // A lead byte alone is not enough: the whole sequence must pass isValidUtf8, or the first byte
  // is escaped by itself.
  return isValidUtf8(text.substr(0, length)) ? length : 0;
}

void appendHex(std::string& out, const char* format, unsigned value) {
  char code[12];
  std::snprintf(code, sizeof code, format, value);
  out += code;
}

} // namespace

std::string shownText(std::string_view text, bool keepLineFeeds, std::size_t maxBytes) {
  std::string out;
  std::size_t i = 0;
  while (i < text.size()) {
    // Checked before each piece, so the output can run past maxBytes by one escaped piece plus the
    // ellipsis; with maxBytes 0, any non-empty text gives just "…".
    if (out.size() >= maxBytes) {
      out += "…";
      break;
    }
    const unsigned char c = static_cast<unsigned char>(text[i]);
    const std::size_t length = sequenceLength(text.substr(i));
    if (length == 0) {
      appendHex(out, "\\x%02X", c);
      ++i;
    } else if (length == 1 && (c < 0x20 || c == 0x7F) && !(keepLineFeeds && c == '\n')) {
      appendHex(out, "\\x%02X", c);
      ++i;
    } else if (length == 2 && c == 0xC2 && static_cast<unsigned char>(text[i + 1]) < 0xA0) {
      // U+0080 to U+009F: some terminals act on these as on ESC sequences.
      appendHex(out, "\\u%04X", static_cast<unsigned char>(text[i + 1]));
      i += 2;
    } else {
      out.append(text.substr(i, length));
      i += length;
    }
  }
  return out;
}

} // namespace installer

#pragma once
// Strict UTF-8 decoding shared by the text helpers.
#include <cstddef>
#include <string_view>

namespace otsearch {

inline constexpr char32_t kInvalidCodePoint = 0xFFFFFFFF;

// Decodes the code point at `at` and moves past it; an ill-formed sequence gives kInvalidCodePoint
// and moves one byte on.
inline char32_t decodeUtf8(std::string_view text, std::size_t& at) {
  auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  unsigned char lead = byte(at);
  if (lead < 0x80) {
    ++at;
    return lead;
  }
  int length = 0;
  char32_t c = 0;
  char32_t minimum = 0;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    c = lead & 0x1F;
    minimum = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    c = lead & 0x0F;
    minimum = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    c = lead & 0x07;
    minimum = 0x10000;
  } else {
    ++at;
    return kInvalidCodePoint;
  }
  if (at + length > text.size()) {
    ++at;
    return kInvalidCodePoint;
  }
  for (int i = 1; i < length; ++i) {
    unsigned char b = byte(at + i);
    if ((b & 0xC0) != 0x80) {
      ++at;
      return kInvalidCodePoint;
    }
    c = (c << 6) | (b & 0x3F);
  }
  if (c < minimum || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
    ++at;
    return kInvalidCodePoint;
  }
  at += length;
  return c;
}

}  // namespace otsearch

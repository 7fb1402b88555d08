#pragma once
// Writing code points as UTF-8.

#include <cstdint>
#include <string>

namespace ot {

// Appends the code point (up to U+10FFFF) to `out` in UTF-8.
void appendUtf8(uint32_t codePoint, std::string* out);

}  // namespace ot

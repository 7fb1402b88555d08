// How far two byte ranges agree, a word at a time.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace render {

static_assert(std::endian::native == std::endian::little, "the first differing byte is the lowest one");

// Number of leading bytes of a[0 .. size) equal to b[0 .. size); the ranges may overlap.
inline std::size_t equalPrefix(const unsigned char* a, const unsigned char* b, std::size_t size) {
  std::size_t k = 0;
  // Long equal spans are the common case: 32 bytes per step, then the word that differs.
  for (; k + 32 <= size; k += 32) {
    std::uint64_t x[4], y[4];
    std::memcpy(x, a + k, 32);
    std::memcpy(y, b + k, 32);
    if (((x[0] ^ y[0]) | (x[1] ^ y[1]) | (x[2] ^ y[2]) | (x[3] ^ y[3])) != 0) break;
  }
  for (; k + 8 <= size; k += 8) {
    std::uint64_t x, y;
    std::memcpy(&x, a + k, 8);
    std::memcpy(&y, b + k, 8);
    if (const std::uint64_t differ = x ^ y) return k + static_cast<std::size_t>(std::countr_zero(differ) / 8);
  }
  while (k < size && a[k] == b[k]) ++k;
  return k;
}

}  // namespace render

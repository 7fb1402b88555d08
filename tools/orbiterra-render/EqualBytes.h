// How far two byte ranges agree, many bytes per step.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace render {

static_assert(std::endian::native == std::endian::little, "the first differing byte is the lowest one");

// Number of leading bytes of a[0 .. size) equal to b[0 .. size); the ranges may overlap.
inline std::size_t equalPrefix(const unsigned char* a, const unsigned char* b, std::size_t size) {
  std::size_t k = 0;
#if defined(__SSE2__)
  // Long equal spans are the common case: 32 bytes per step, one bit per byte that agrees.
  for (; k + 32 <= size; k += 32) {
    const auto* p = reinterpret_cast<const __m128i*>(a + k);
    const auto* q = reinterpret_cast<const __m128i*>(b + k);
    const auto low = static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_loadu_si128(p), _mm_loadu_si128(q))));
    const auto high =
        static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_loadu_si128(p + 1), _mm_loadu_si128(q + 1))));
    const std::uint32_t agree = low | high << 16;
    if (agree != 0xffffffffu) return k + static_cast<std::size_t>(std::countr_one(agree));
  }
#endif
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

#pragma once
// A step the pixel look's vector passes share.

#include <cstdint>

#if defined(__SSE2__)
#include <immintrin.h>
#endif

namespace ot {

#if defined(__SSE2__)
// The largest of a pixel's colour channels, in its 32-bit lane.
__attribute__((target("avx2"))) inline __m256i brightestChannel(__m256i p) {
    const __m256i bytes = _mm256_set1_epi32(0xFF);
    const __m256i r = _mm256_and_si256(_mm256_srli_epi32(p, 16), bytes);
    const __m256i g = _mm256_and_si256(_mm256_srli_epi32(p, 8), bytes);
    return _mm256_max_epu32(r, _mm256_max_epu32(g, _mm256_and_si256(p, bytes)));
}
#endif

}  // namespace ot

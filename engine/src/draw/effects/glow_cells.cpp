#include "draw/effects/glow_cells.hpp"

#include <algorithm>
#include <cstring>

#include "draw/effects/pixel_lanes.hpp"

namespace ot {

namespace {

uint32_t channel(uint32_t pixel, int shift) { return (pixel >> shift) & 0xFFu; }

// Below 0.34 of alpha the brightest channel is surely under the 0.35 the glow starts from,
// rounding of the quotient included.
bool isBright(uint32_t p) {
    const uint32_t a = p >> 24;
    return a != 0 && 50 * std::max({channel(p, 16), channel(p, 8), channel(p, 0)}) >= 17 * a;
}

void markBright(const uint32_t* row, int w, uint8_t* bright) {
    for (int x = 0; x < w; ++x) bright[x] |= isBright(row[x]) ? 1 : 0;
}

// Rounded to nearest, halves up, for 0 ≤ v < 2^32: the fraction v − ⌊v⌋ is exact in a double.
uint32_t roundHalfUp(double v) {
    const uint32_t whole = static_cast<uint32_t>(v);
    return whole + (v - static_cast<double>(whole) >= 0.5 ? 1 : 0);
}

void glowPairs(const uint32_t* top, const uint32_t* bottom, int w, const uint8_t* bright, uint32_t* cells) {
    GlowShare shares;
    const uint32_t* rows[2] = {top, bottom};
    for (int x0 = 0; x0 < w; x0 += 2) {
        const int x1 = std::min(x0 + 2, w);
        const bool lit = bright[x0] != 0 || (x1 > x0 + 1 && bright[x0 + 1] != 0);
        cells[x0 / 2] = lit ? glowCell(rows, 2, x0, x1, shares) : 0;
    }
}

#if defined(__SSE2__)
// The glow cell of four pixels, each step in double precision as GlowShare takes it, four
// pixels to a vector. Pixels without alpha are divided by 1 and then given k = 0, their share
// as GlowShare leaves it; below 0.34 of alpha k comes out 0 as well, so the bright marks need not
// be looked at.
__attribute__((target("avx2"))) uint32_t glowCellOfFour(__m128i p) {
    const __m128i bytes = _mm_set1_epi32(0xFF);
    const __m128i a = _mm_srli_epi32(p, 24);
    const __m128i r = _mm_and_si128(_mm_srli_epi32(p, 16), bytes);
    const __m128i g = _mm_and_si128(_mm_srli_epi32(p, 8), bytes);
    const __m128i b = _mm_and_si128(p, bytes);
    const __m256d top = _mm256_cvtepi32_pd(_mm_max_epu32(r, _mm_max_epu32(g, b)));
    const __m256d alpha = _mm256_cvtepi32_pd(_mm_max_epu32(a, _mm_set1_epi32(1)));
    const __m256d held = _mm256_min_pd(
        _mm256_max_pd(_mm256_div_pd(_mm256_sub_pd(_mm256_div_pd(top, alpha), _mm256_set1_pd(0.35)), _mm256_set1_pd(0.65)),
                      _mm256_setzero_pd()),
        _mm256_set1_pd(1.0));
    const __m256d k = _mm256_and_pd(held, _mm256_cmp_pd(_mm256_cvtepi32_pd(a), _mm256_setzero_pd(), _CMP_NEQ_OQ));
    const __m128i channels[4] = {b, g, r, a};
    __m128i shares[4];
    for (int c = 0; c < 4; ++c) {
        const __m256d v = _mm256_mul_pd(k, _mm256_cvtepi32_pd(channels[c]));
        const __m256d whole = _mm256_floor_pd(v);
        const __m256d up = _mm256_and_pd(_mm256_cmp_pd(_mm256_sub_pd(v, whole), _mm256_set1_pd(0.5), _CMP_GE_OQ),
                                         _mm256_set1_pd(1.0));
        shares[c] = _mm256_cvttpd_epi32(_mm256_add_pd(whole, up));
    }
    // Sums of the four pixels, blue, green, red, alpha; rounded quotients by 4, packed to bytes.
    const __m128i sums = _mm_hadd_epi32(_mm_hadd_epi32(shares[0], shares[1]), _mm_hadd_epi32(shares[2], shares[3]));
    const __m128i means = _mm_srli_epi32(_mm_add_epi32(sums, _mm_set1_epi32(2)), 2);
    const __m128i words = _mm_packs_epi32(means, means);
    return static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(words, words)));
}

__attribute__((target("avx2"))) void glowPairsVectors(const uint32_t* top, const uint32_t* bottom, int w,
                                                      const uint8_t* bright, uint32_t* cells) {
    int x0 = 0;
    for (; x0 + 2 <= w; x0 += 2) {
        // Eight marks at a time: four dark cells are 0 together.
        uint64_t eight = 1;
        if (x0 + 8 <= w) std::memcpy(&eight, bright + x0, sizeof eight);
        if (eight == 0) {
            std::fill(cells + x0 / 2, cells + x0 / 2 + 4, 0u);
            x0 += 6;
            continue;
        }
        if (bright[x0] == 0 && bright[x0 + 1] == 0) {
            cells[x0 / 2] = 0;
            continue;
        }
        const __m128i four = _mm_unpacklo_epi64(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(top + x0)),
                                                _mm_loadl_epi64(reinterpret_cast<const __m128i*>(bottom + x0)));
        cells[x0 / 2] = glowCellOfFour(four);
    }
    _mm256_zeroupper();
    glowPairs(top + x0, bottom + x0, w - x0, bright + x0, cells + x0 / 2);
}

__attribute__((target("avx2"))) void markBrightVectors(const uint32_t* row, int w, uint8_t* bright) {
    const __m256i zero = _mm256_setzero_si256();
    const __m256i one = _mm256_set1_epi32(1);
    int x = 0;
    for (; x + 8 <= w; x += 8) {
        const __m256i p = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(row + x));
        const __m256i a = _mm256_srli_epi32(p, 24);
        const __m256i top = brightestChannel(p);
        // 50·max ≥ 17·a, both below 2^15: as 50·max + 1 > 17·a in signed lanes, the products
        // made of shifts.
        const __m256i top50 = _mm256_add_epi32(
            _mm256_add_epi32(_mm256_slli_epi32(top, 5), _mm256_slli_epi32(top, 4)), _mm256_slli_epi32(top, 1));
        const __m256i a17 = _mm256_add_epi32(_mm256_slli_epi32(a, 4), a);
        const __m256i lit = _mm256_andnot_si256(_mm256_cmpeq_epi32(a, zero),
                                                _mm256_cmpgt_epi32(_mm256_add_epi32(top50, one), a17));
        if (_mm256_testz_si256(lit, lit)) continue;
        // The eight lanes' 0 or 1 as eight bytes: packed within each half, then the halves' low
        // four bytes side by side.
        const __m256i ones = _mm256_and_si256(lit, one);
        const __m256i words = _mm256_packs_epi32(ones, ones);
        const __m256i bytes = _mm256_packus_epi16(words, words);
        const uint64_t marks = static_cast<uint32_t>(_mm_cvtsi128_si32(_mm256_castsi256_si128(bytes))) |
                               uint64_t{static_cast<uint32_t>(_mm_cvtsi128_si32(_mm256_extracti128_si256(bytes, 1)))}
                                   << 32;
        uint64_t old = 0;
        std::memcpy(&old, bright + x, sizeof old);
        old |= marks;
        std::memcpy(bright + x, &old, sizeof old);
    }
    _mm256_zeroupper();
    markBright(row + x, w - x, bright + x);
}
#endif

}  // namespace

void markBrightPixels(const uint32_t* row, int w, uint8_t* bright, PixelRowPath path) {
#if defined(__SSE2__)
    if (path == PixelRowPath::Vectors256 && hasPixelRowVectors()) {
        markBrightVectors(row, w, bright);
        return;
    }
#endif
    markBright(row, w, bright);
}

const uint32_t* GlowShare::of(uint32_t p) {
    if (p == last_) return share_;
    last_ = p;
    share_[0] = share_[1] = share_[2] = share_[3] = 0;
    const uint32_t a = p >> 24;
    const uint32_t r = channel(p, 16), g = channel(p, 8), b = channel(p, 0);
    // Below 0.34 of alpha the brightest channel is surely under the 0.35 the glow starts from,
    // rounding of the quotient included.
    if (a != 0 && 50 * std::max({r, g, b}) >= 17 * a) {
        const double k = std::clamp((static_cast<double>(std::max({r, g, b})) / a - 0.35) / 0.65, 0.0, 1.0);
        if (k > 0.0) {
            share_[0] = roundHalfUp(k * a);
            share_[1] = roundHalfUp(k * r);
            share_[2] = roundHalfUp(k * g);
            share_[3] = roundHalfUp(k * b);
        }
    }
    return share_;
}

uint32_t glowCell(const uint32_t* const* rows, int count, int x0, int x1, GlowShare& shares) {
    uint32_t sum[4] = {0, 0, 0, 0};
    uint32_t n = 0;
    for (int y = 0; y < count; ++y) {
        for (int x = x0; x < x1; ++x) {
            ++n;
            const uint32_t* share = shares.of(rows[y][x]);
            for (int c = 0; c < 4; ++c) sum[c] += share[c];
        }
    }
    // Divided as a product with ⌊2^32 / n⌋ + 1, exact while the dividend and n stay below 2^16
    // (n is f × f, at most 25).
    const uint64_t reciprocal = (uint64_t{1} << 32) / n + 1;
    uint32_t cell = 0;
    for (int c = 0; c < 4; ++c) cell |= static_cast<uint32_t>(((sum[c] + n / 2) * reciprocal) >> 32) << (24 - 8 * c);
    return cell;
}

void glowCellsOfPairs(const uint32_t* top, const uint32_t* bottom, int w, const uint8_t* bright, uint32_t* cells,
                      PixelRowPath path) {
#if defined(__SSE2__)
    if (path == PixelRowPath::Vectors256 && hasPixelRowVectors()) {
        glowPairsVectors(top, bottom, w, bright, cells);
        return;
    }
#endif
    glowPairs(top, bottom, w, bright, cells);
}

}  // namespace ot

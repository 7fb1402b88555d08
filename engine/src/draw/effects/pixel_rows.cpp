#include "draw/effects/pixel_rows.hpp"

#include <algorithm>
#include <cstring>

#include "draw/effects/pixel_lanes.hpp"

#if defined(__SSE2__)
#include <immintrin.h>
#endif

namespace ot {

namespace {

constexpr uint32_t kOne = 65536;  // 1.0 in 16.16 fixed point
// Half of and all of 255 × 65536, for rounding the glow's fixed-point product.
constexpr uint64_t kGlowHalf = 8355840;
constexpr uint64_t kGlowDivisor = 16711680;

uint32_t channel(uint32_t pixel, int shift) { return (pixel >> shift) & 0xFFu; }

void finishPixels(uint32_t* row, int w, const uint32_t* glow, const uint32_t* weight, bool scanRow,
                  const PixelRowLook& look) {
    // Unsigned throughout: every term is at least 0. The raster colour and the scan factor lie
    // within 0 … 255 and 0 … 65536, so their products stay within 32 bits.
    const uint64_t glowAmount = look.glowAmount;
    // Flat areas give the same pixel, glow and dot weight again and again: the last result is kept.
    uint32_t lastIn = 0, lastGlow = 0, lastWeight = 0, lastOut = 0;
    for (int x = 0; x < w; ++x) {
        const uint32_t in = row[x];
        const uint32_t a = in >> 24;
        const uint32_t glowCell = glow ? glow[x] : 0;
        const uint32_t dot = weight ? weight[x] : 0;
        uint32_t out = 0;
        if (a != 0 && in == lastIn && glowCell == lastGlow && dot == lastWeight) {
            out = lastOut;
        } else if (a != 0) {
            out = a << 24;
#pragma GCC unroll 3
            for (int c = 0; c < 3; ++c) {
                const int shift = 16 - 8 * c;
                uint32_t v = std::min(channel(in, shift), a);
                if (const uint64_t g = channel(glowCell, shift); g != 0) {
                    // 64-bit: amount × glow × headroom reaches 2 × 65536 × 255 × 255.
                    const uint64_t lift = (glowAmount * g * (a - v) + kGlowHalf) / kGlowDivisor;
                    v = static_cast<uint32_t>(std::min<uint64_t>(v + lift, a));
                }
                if (dot != 0) {
                    const uint32_t p = (a * look.raster[c] + 127) / 255;
                    v = (p * dot + v * (kOne - dot) + 32768) >> 16;
                }
                if (scanRow) v = (v * look.scanFactor + 32768) >> 16;
                v = std::min(v, a);
                out |= v << shift;
            }
            lastIn = in;
            lastGlow = glowCell;
            lastWeight = dot;
            lastOut = out;
        }
        // Unchanged pixels are not written back, which keeps untouched memory untouched.
        if (out != in) row[x] = out;
    }
}

bool isValidPremultiplied(uint32_t p) {
    return std::max({channel(p, 16), channel(p, 8), channel(p, 0)}) <= (p >> 24);
}

void pixelateRows(uint32_t* top, uint32_t* bottom, int w) {
    uint32_t* const rows[2] = {top, bottom};
    for (int x0 = 0; x0 < w; x0 += 2) averageBlock(rows, 2, x0, std::min(x0 + 2, w));
}

void pixelateQuadRows(uint32_t* const* rows, int w) {
    for (int x0 = 0; x0 < w; x0 += 4) averageBlock(rows, 4, x0, std::min(x0 + 4, w));
}

void spread(const uint32_t* cells, int f, int w, uint32_t* out) {
    for (int gx = 0, x = 0; x < w; ++gx) {
        const int end = std::min(x + f, w);
        for (; x < end; ++x) out[x] = cells[gx];
    }
}

#if defined(__SSE2__)
// Cells of two pixels: four cells to eight pixels at a time.
__attribute__((target("avx2"))) void spreadPairs(const uint32_t* cells, int w, uint32_t* out) {
    const __m256i twice = _mm256_setr_epi32(0, 0, 1, 1, 2, 2, 3, 3);
    int x = 0;
    for (; x + 8 <= w; x += 8) {
        const __m256i four = _mm256_castsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(cells + x / 2)));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + x), _mm256_permutevar8x32_epi32(four, twice));
    }
    _mm256_zeroupper();
    spread(cells + x / 2, 2, w - x, out + x);
}

// Each lane plus its neighbour in the pair of lanes.
__attribute__((target("avx2"))) __m256i pairSum(__m256i v) {
    return _mm256_add_epi32(v, _mm256_shuffle_epi32(v, _MM_SHUFFLE(2, 3, 0, 1)));
}

// (⌊sumA / 2⌋ + sum·a) / sumA in each lane, rounded down.
__attribute__((target("avx2"))) __m256i blockMean(__m256i halfA, __m256i sum, __m256i a, __m256 sumA) {
    const __m256i n = _mm256_add_epi32(halfA, _mm256_mullo_epi32(sum, a));
    return _mm256_cvttps_epi32(_mm256_div_ps(_mm256_cvtepi32_ps(n), sumA));
}

// Four blocks at a time. Each lane gets its block's sums by adding its pair partner's; the
// quotient (⌊sumA / 2⌋ + sum·a) / sumA, below 2^18 over at most 1020, is exact in single
// precision: the division is rounded correctly, and a quotient short of a whole number by at
// least 1/1020 stays short of it in the float as well.
__attribute__((target("avx2"))) void pixelateVectors(uint32_t* top, uint32_t* bottom, int w) {
    const __m256i bytes = _mm256_set1_epi32(0xFF);
    const __m256i one = _mm256_set1_epi32(1);
    int x = 0;
    for (; x + 8 <= w; x += 8) {
        const __m256i t = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(top + x));
        const __m256i u = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bottom + x));
        // Each pixel against the one below and its partner in the pair; blocks of one colour
        // within its alpha average to themselves.
        const __m256i same = _mm256_and_si256(_mm256_cmpeq_epi32(t, u),
                                              _mm256_cmpeq_epi32(t, _mm256_shuffle_epi32(t, _MM_SHUFFLE(2, 3, 0, 1))));
        const __m256i over = _mm256_cmpgt_epi32(brightestChannel(t), _mm256_srli_epi32(t, 24));
        if (_mm256_movemask_ps(_mm256_castsi256_ps(_mm256_andnot_si256(over, same))) == 0xFF) continue;
        const __m256i at = _mm256_srli_epi32(t, 24);
        const __m256i au = _mm256_srli_epi32(u, 24);
        const __m256i sumA = pairSum(_mm256_add_epi32(at, au));
        const __m256i halfA = _mm256_srli_epi32(sumA, 1);
        const __m256 divisor = _mm256_cvtepi32_ps(_mm256_max_epi32(sumA, one));
        __m256i outT = _mm256_slli_epi32(at, 24);
        __m256i outU = _mm256_slli_epi32(au, 24);
        for (int shift = 16; shift >= 0; shift -= 8) {
            const __m256i ct = _mm256_min_epu32(_mm256_and_si256(_mm256_srli_epi32(t, shift), bytes), at);
            const __m256i cu = _mm256_min_epu32(_mm256_and_si256(_mm256_srli_epi32(u, shift), bytes), au);
            const __m256i sum = pairSum(_mm256_add_epi32(ct, cu));
            outT = _mm256_or_si256(outT, _mm256_slli_epi32(blockMean(halfA, sum, at, divisor), shift));
            outU = _mm256_or_si256(outU, _mm256_slli_epi32(blockMean(halfA, sum, au, divisor), shift));
        }
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(top + x), outT);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(bottom + x), outU);
    }
    _mm256_zeroupper();
    pixelateRows(top + x, bottom + x, w - x);
}

// The sum of the four lanes of each 128-bit half, in every lane of it.
__attribute__((target("avx2"))) __m256i quadSum(__m256i v) {
    const __m256i pairs = pairSum(v);
    return _mm256_add_epi32(pairs, _mm256_shuffle_epi32(pairs, _MM_SHUFFLE(1, 0, 3, 2)));
}

// Two 4 × 4 blocks at a time, one in each 128-bit half. The quotient (⌊sumA / 2⌋ + sum·a) / sumA,
// below 2^21 over at most 4080 and itself below 256, is exact in single precision for the
// reason given above: a quotient short of a whole number by at least 1/4080 stays short of it.
__attribute__((target("avx2"))) void pixelateQuadVectors(uint32_t* const* rows, int w) {
    const __m256i bytes = _mm256_set1_epi32(0xFF);
    const __m256i one = _mm256_set1_epi32(1);
    int x = 0;
    for (; x + 8 <= w; x += 8) {
        __m256i p[4];
        for (int k = 0; k < 4; ++k) p[k] = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(rows[k] + x));
        // Blocks of one colour within its alpha average to themselves.
        const __m256i first = _mm256_shuffle_epi32(p[0], _MM_SHUFFLE(0, 0, 0, 0));
        __m256i same = _mm256_cmpeq_epi32(p[0], first);
        for (int k = 1; k < 4; ++k) same = _mm256_and_si256(same, _mm256_cmpeq_epi32(p[k], first));
        const __m256i over = _mm256_cmpgt_epi32(brightestChannel(first), _mm256_srli_epi32(first, 24));
        if (_mm256_movemask_ps(_mm256_castsi256_ps(_mm256_andnot_si256(over, same))) == 0xFF) continue;
        __m256i a[4];
        __m256i sumA = _mm256_setzero_si256();
        for (int k = 0; k < 4; ++k) {
            a[k] = _mm256_srli_epi32(p[k], 24);
            sumA = _mm256_add_epi32(sumA, a[k]);
        }
        sumA = quadSum(sumA);
        const __m256i halfA = _mm256_srli_epi32(sumA, 1);
        const __m256 divisor = _mm256_cvtepi32_ps(_mm256_max_epi32(sumA, one));
        __m256i out[4];
        for (int k = 0; k < 4; ++k) out[k] = _mm256_slli_epi32(a[k], 24);
        for (int shift = 16; shift >= 0; shift -= 8) {
            __m256i sum = _mm256_setzero_si256();
            for (int k = 0; k < 4; ++k)
                sum = _mm256_add_epi32(sum, _mm256_min_epu32(_mm256_and_si256(_mm256_srli_epi32(p[k], shift), bytes), a[k]));
            sum = quadSum(sum);
            for (int k = 0; k < 4; ++k)
                out[k] = _mm256_or_si256(out[k], _mm256_slli_epi32(blockMean(halfA, sum, a[k], divisor), shift));
        }
        for (int k = 0; k < 4; ++k) _mm256_storeu_si256(reinterpret_cast<__m256i*>(rows[k] + x), out[k]);
    }
    _mm256_zeroupper();
    uint32_t* const rest[4] = {rows[0] + x, rows[1] + x, rows[2] + x, rows[3] + x};
    pixelateQuadRows(rest, w - x);
}

// Eight pixels in the 32-bit lanes, a channel at a time, with the pixel-at-a-time arithmetic
// regrouped so that no product leaves 32 bits:
// - glow: with the amount A = 65536·Ah + Al, ⌊(A·g·h + ½D) / D⌋ for D = 255 × 65536 is
//   ⌊Y / 255⌋ with Y = Ah·g·h + ⌊(Al·g·h + ½D) / 65536⌋, Y below 2^18, whose quotient by 255
//   is taken in single precision as ⌊(Y + ½) × (1/255)⌋: the fraction of (Y + ½) / 255 keeps
//   ½/255 from the next whole number, far above the product's error (Y × 2^−23).
// - raster colour: ⌊x / 255⌋ = (x × 32897) >> 23 for every x up to 65152 = 255 × 255 + 127.
// - the dot mix p·w + v·(1 − w) is v·65536 + (p − v)·w.
__attribute__((target("avx2"))) void finishVectors(uint32_t* row, int w, const uint32_t* glow,
                                                   const uint32_t* weight, bool scanRow,
                                                   const PixelRowLook& look) {
    const __m256i bytes = _mm256_set1_epi32(0xFF);
    // The amount's upper part is 0, 1 or 2 (the amount is at most 2.0): a shift, when there is one.
    const uint32_t ampHigh = look.glowAmount >> 16;
    const __m128i ampShift = _mm_cvtsi32_si128(ampHigh == 2 ? 1 : 0);
    const __m256i ampLow = _mm256_set1_epi32(static_cast<int>(look.glowAmount & 0xFFFFu));
    const __m256i halfHigh = _mm256_set1_epi32(static_cast<int>(kGlowHalf >> 16));
    const __m256 half = _mm256_set1_ps(0.5f);
    const __m256 inverse255 = _mm256_set1_ps(1.0f / 255.0f);
    const __m256i roundBy127 = _mm256_set1_epi32(127);
    const __m256i by255 = _mm256_set1_epi32(32897);
    const __m256i roundHalf = _mm256_set1_epi32(32768);
    // A factor of 1.0 leaves the row as it is.
    const bool scans = scanRow && look.scanFactor < kOne;
    const __m256i scan = _mm256_set1_epi32(static_cast<int>(look.scanFactor));
    const __m256i raster[3] = {_mm256_set1_epi32(static_cast<int>(look.raster[0])),
                               _mm256_set1_epi32(static_cast<int>(look.raster[1])),
                               _mm256_set1_epi32(static_cast<int>(look.raster[2]))};
    const __m256i zero = _mm256_setzero_si256();
    // Flat areas give the same eight pixels, glow cells and dot weights again and again: the last
    // eight results are kept.
    __m256i lastIn = zero, lastCells = zero, lastDots = zero, lastOut = zero;
    bool kept = false;
    int x = 0;
    for (; x + 8 <= w; x += 8) {
        const __m256i in = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(row + x));
        const __m256i cells = glow ? _mm256_loadu_si256(reinterpret_cast<const __m256i*>(glow + x)) : zero;
        const __m256i dots = weight ? _mm256_loadu_si256(reinterpret_cast<const __m256i*>(weight + x)) : zero;
        const __m256i differs = _mm256_or_si256(_mm256_or_si256(_mm256_xor_si256(in, lastIn), _mm256_xor_si256(cells, lastCells)),
                                                _mm256_xor_si256(dots, lastDots));
        if (kept && _mm256_testz_si256(differs, differs)) {
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(row + x), lastOut);
            continue;
        }
        const __m256i a = _mm256_srli_epi32(in, 24);
        // Most of a frame lies away from bright lines and between the dots: those steps are skipped.
        const bool glows = !_mm256_testz_si256(cells, cells);
        const bool dotted = !_mm256_testz_si256(dots, dots);
        __m256i out = _mm256_slli_epi32(a, 24);
        for (int c = 0; c < 3; ++c) {
            const int shift = 16 - 8 * c;
            __m256i v = _mm256_min_epu32(_mm256_and_si256(_mm256_srli_epi32(in, shift), bytes), a);
            if (glows) {
                const __m256i g = _mm256_and_si256(_mm256_srli_epi32(cells, shift), bytes);
                // Factors below 2^16 with empty upper halves: 16-bit products are whole, and
                // (Al·g·h + ½D) >> 16 is the high half, 127 and the carry of the low half's
                // rounding.
                const __m256i gh = _mm256_mullo_epi16(g, _mm256_sub_epi32(a, v));
                __m256i y = _mm256_add_epi32(
                    _mm256_add_epi32(_mm256_mulhi_epu16(gh, ampLow), halfHigh),
                    _mm256_srli_epi32(_mm256_mullo_epi16(gh, ampLow), 15));
                if (ampHigh != 0) y = _mm256_add_epi32(y, _mm256_sll_epi32(gh, ampShift));
                const __m256i lift =
                    _mm256_cvttps_epi32(_mm256_mul_ps(_mm256_add_ps(_mm256_cvtepi32_ps(y), half), inverse255));
                v = _mm256_min_epu32(_mm256_add_epi32(v, lift), a);
            }
            if (dotted) {
                const __m256i scaled = _mm256_add_epi32(_mm256_mullo_epi16(a, raster[c]), roundBy127);
                const __m256i p = _mm256_srli_epi32(_mm256_mulhi_epu16(scaled, by255), 7);
                const __m256i mixed =
                    _mm256_add_epi32(_mm256_slli_epi32(v, 16), _mm256_mullo_epi32(_mm256_sub_epi32(p, v), dots));
                v = _mm256_srli_epi32(_mm256_add_epi32(mixed, roundHalf), 16);
            }
            // (v·s + ½) >> 16 with both below 2^16: the high half and the low half's carry.
            if (scans)
                v = _mm256_add_epi32(_mm256_mulhi_epu16(v, scan), _mm256_srli_epi32(_mm256_mullo_epi16(v, scan), 15));
            out = _mm256_or_si256(out, _mm256_slli_epi32(_mm256_min_epu32(v, a), shift));
        }
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(row + x), out);
        lastIn = in;
        lastCells = cells;
        lastDots = dots;
        lastOut = out;
        kept = true;
    }
    // The tail goes on in plain code: with the upper halves left dirty, every SSE instruction
    // after it would pay for the mixed state.
    _mm256_zeroupper();
    finishPixels(row + x, w - x, glow ? glow + x : nullptr, weight ? weight + x : nullptr, scanRow, look);
}
#endif

}  // namespace

bool hasPixelRowVectors() {
#if defined(__SSE2__)
    static const bool wide = __builtin_cpu_supports("avx2");
    return wide;
#else
    return false;
#endif
}

void averageBlock(uint32_t* const* rows, int count, int x0, int x1) {
    // A block of one colour whose channels are within its alpha averages to itself.
    const uint32_t first = rows[0][x0];
    bool uniform = isValidPremultiplied(first);
    for (int y = 0; y < count && uniform; ++y) {
        for (int x = x0; x < x1; ++x) uniform = uniform && rows[y][x] == first;
    }
    if (uniform) return;
    uint32_t sumA = 0;  // 64 × 64 pixels of 255 × 255 stay within 32 bits
    uint32_t sum[3] = {0, 0, 0};
    for (int y = 0; y < count; ++y) {
        for (int x = x0; x < x1; ++x) {
            const uint32_t p = rows[y][x];
            const uint32_t a = p >> 24;
            sumA += a;
#pragma GCC unroll 3
            for (int c = 0; c < 3; ++c) sum[c] += std::min(channel(p, 16 - 8 * c), a);
        }
    }
    for (int y = 0; y < count; ++y) {
        for (int x = x0; x < x1; ++x) {
            const uint32_t a = rows[y][x] >> 24;
            uint32_t out = a << 24;
            if (sumA > 0) {
                for (int c = 0; c < 3; ++c) out |= ((sumA / 2 + sum[c] * a) / sumA) << (16 - 8 * c);
            }
            if (rows[y][x] != out) rows[y][x] = out;
        }
    }
}

void pixelatePairs(uint32_t* top, uint32_t* bottom, int w, PixelRowPath path) {
#if defined(__SSE2__)
    if (path == PixelRowPath::Vectors256 && hasPixelRowVectors()) {
        pixelateVectors(top, bottom, w);
        return;
    }
#endif
    pixelateRows(top, bottom, w);
}

void pixelateQuads(uint32_t* const* rows, int w, PixelRowPath path) {
#if defined(__SSE2__)
    if (path == PixelRowPath::Vectors256 && hasPixelRowVectors()) {
        pixelateQuadVectors(rows, w);
        return;
    }
#endif
    pixelateQuadRows(rows, w);
}

void spreadCells(const uint32_t* cells, int f, int w, uint32_t* out, PixelRowPath path) {
#if defined(__SSE2__)
    if (f == 2 && path == PixelRowPath::Vectors256 && hasPixelRowVectors()) {
        spreadPairs(cells, w, out);
        return;
    }
#endif
    spread(cells, f, w, out);
}

int firstLit(const uint32_t* words, int n) {
    int i = 0;
#if defined(__SSE2__)
    // Four words at a time up to the four that hold one.
    const __m128i zero = _mm_setzero_si128();
    for (; i + 4 <= n; i += 4) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(words + i));
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(v, zero)) != 0xFFFF) break;
    }
#endif
    while (i < n && words[i] == 0) ++i;
    return i;
}

void finishPixelRow(uint32_t* row, int w, const uint32_t* glow, const uint32_t* weight, bool scanRow,
                    const PixelRowLook& look, PixelRowPath path) {
#if defined(__SSE2__)
    if (path == PixelRowPath::Vectors256 && hasPixelRowVectors()) {
        finishVectors(row, w, glow, weight, scanRow, look);
        return;
    }
#endif
    finishPixels(row, w, glow, weight, scanRow, look);
}

}  // namespace ot

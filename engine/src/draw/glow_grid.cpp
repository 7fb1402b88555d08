#include "draw/glow_grid.hpp"

#include <algorithm>

#if defined(__SSE2__)
#include <immintrin.h>
#endif

namespace ot {

namespace {

// Box passes of radius r over the grid, edge cells repeated; each of the four bytes of a cell is
// averaged on its own, rounded to nearest: ⌊(sum + r) / span⌋.
#if defined(__SSE2__)
// The four sums of a window in the lanes of one vector. The quotient is taken in single
// precision as ⌊(sum + r + ½) × (1 / span)⌋: the true quotient's fraction is a multiple of
// 1 / span, the half lifts it by ½ / span (at least 1/130), and the product's error stays below
// 256 × 2^−23, so the whole part is exact.
struct CellSums {
    __m128i v = _mm_setzero_si128();

    static __m128i lanes(uint32_t cell) {
        const __m128i zero = _mm_setzero_si128();
        return _mm_unpacklo_epi16(_mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(cell)), zero), zero);
    }
    void add(uint32_t enter, uint32_t leave) { v = _mm_sub_epi32(_mm_add_epi32(v, lanes(enter)), lanes(leave)); }
};

struct GridWindow {
    __m128 offset;
    __m128 inverse;

    explicit GridWindow(int radius)
        : offset(_mm_set1_ps(static_cast<float>(radius) + 0.5f)),
          inverse(_mm_set1_ps(1.0f / static_cast<float>(2 * radius + 1))) {}

    uint32_t mean(const CellSums& sums) const {
        __m128i m = _mm_cvttps_epi32(_mm_mul_ps(_mm_add_ps(_mm_cvtepi32_ps(sums.v), offset), inverse));
        m = _mm_packs_epi32(m, m);
        return static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(m, m)));
    }
};
#else
uint32_t channel(uint32_t pixel, int shift) { return (pixel >> shift) & 0xFFu; }

struct CellSums {
    uint32_t v[4] = {0, 0, 0, 0};

    void add(uint32_t enter, uint32_t leave) {
        for (int c = 0; c < 4; ++c) v[c] = v[c] + channel(enter, 8 * c) - channel(leave, 8 * c);
    }
};

// The division by the window's length is a multiplication by ⌊2^32 / span⌋ + 1, exact while the
// dividend and the span stay below 2^16 (radius at most 32: below 16,640).
struct GridWindow {
    uint32_t r;
    uint64_t reciprocal;

    explicit GridWindow(int radius)
        : r(static_cast<uint32_t>(radius)), reciprocal((uint64_t{1} << 32) / (2 * r + 1) + 1) {}

    uint32_t mean(const CellSums& sums) const {
        uint32_t m = 0;
        for (int c = 0; c < 4; ++c) m |= static_cast<uint32_t>(((sums.v[c] + r) * reciprocal) >> 32) << (8 * c);
        return m;
    }
};
#endif

bool isLit(uint32_t cell) { return cell != 0; }

// Widens [lo, hi] to the cells of a row that can come out other than 0: from its first cell that
// is not empty less r to its last plus r.
void widenToReach(const uint32_t* line, int gw, int r, int* lo, int* hi) {
    const int first = firstLit(line, gw);
    if (first == gw) return;
    int last = gw - 1;
    while (!isLit(line[last])) --last;
    *lo = std::min(*lo, std::max(first - r, 0));
    *hi = std::max(*hi, std::min(last + r, gw - 1));
}

// One row's cells lo … hi, the window's sums sliding along.
void blurRowPart(const uint32_t* line, uint32_t* to, int gw, int r, int lo, int hi) {
    const GridWindow window(r);
    auto cell = [&](int i) { return line[std::clamp(i, 0, gw - 1)]; };
    CellSums sums;
    for (int i = lo - r; i <= lo + r; ++i) sums.add(cell(i), 0);
    for (int i = lo; i <= hi; ++i) {
        to[i] = window.mean(sums);
        sums.add(cell(i + r + 1), cell(i - r));
    }
}

// Column sums, cell by cell.
class ColumnSums {
 public:
    ColumnSums(int gw, int r) : window_(r), sums_(static_cast<size_t>(gw)) {}

    void add(const uint32_t* enter, const uint32_t* leave) {
        for (size_t x = 0; x < sums_.size(); ++x) sums_[x].add(enter[x], leave ? leave[x] : 0);
    }
    // The means into `to`, then the window moved on.
    void emit(uint32_t* to, const uint32_t* enter, const uint32_t* leave) {
        for (size_t x = 0; x < sums_.size(); ++x) {
            to[x] = window_.mean(sums_[x]);
            sums_[x].add(enter[x], leave[x]);
        }
    }

 private:
    GridWindow window_;
    std::vector<CellSums> sums_;
};

#if defined(__SSE2__)
// The same sums in 256-bit vectors, two cells to one: the four bytes of each cell widened to
// 32-bit lanes in one step, and the mean taken as GridWindow takes it, lane by lane.
__attribute__((target("avx2"))) __m256i lanesOf(uint32_t a, uint32_t b) {
    return _mm256_cvtepu8_epi32(_mm_unpacklo_epi32(_mm_cvtsi32_si128(static_cast<int>(a)),
                                                   _mm_cvtsi32_si128(static_cast<int>(b))));
}

__attribute__((target("avx2"))) __m256i lanesOf(const uint32_t* two) {
    return _mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(two)));
}

// The means of the two cells in v, as bytes: the first in the low half's lowest word, the second
// in the high half's.
__attribute__((target("avx2"))) __m256i meansOf(__m256i v, int r) {
    const __m256 offset = _mm256_set1_ps(static_cast<float>(r) + 0.5f);
    const __m256 inverse = _mm256_set1_ps(1.0f / static_cast<float>(2 * r + 1));
    const __m256i m = _mm256_cvttps_epi32(_mm256_mul_ps(_mm256_add_ps(_mm256_cvtepi32_ps(v), offset), inverse));
    const __m256i words = _mm256_packs_epi32(m, m);
    return _mm256_packus_epi16(words, words);
}

__attribute__((target("avx2"))) uint32_t lowCell(__m256i bytes) {
    return static_cast<uint32_t>(_mm_cvtsi128_si32(_mm256_castsi256_si128(bytes)));
}

__attribute__((target("avx2"))) uint32_t highCell(__m256i bytes) {
    return static_cast<uint32_t>(_mm_cvtsi128_si32(_mm256_extracti128_si256(bytes, 1)));
}

// Two rows side by side, cells lo … hi.
__attribute__((target("avx2"))) void blurRowPairPart(const uint32_t* line0, const uint32_t* line1, uint32_t* to0,
                                                     uint32_t* to1, int gw, int r, int lo, int hi) {
    auto at = [gw](int i) { return std::clamp(i, 0, gw - 1); };
    __m256i sums = _mm256_setzero_si256();
    for (int i = lo - r; i <= lo + r; ++i) sums = _mm256_add_epi32(sums, lanesOf(line0[at(i)], line1[at(i)]));
    for (int i = lo; i <= hi; ++i) {
        const __m256i means = meansOf(sums, r);
        to0[i] = lowCell(means);
        to1[i] = highCell(means);
        const int enter = at(i + r + 1);
        const int leave = at(i - r);
        sums = _mm256_sub_epi32(_mm256_add_epi32(sums, lanesOf(line0[enter], line1[enter])),
                                lanesOf(line0[leave], line1[leave]));
    }
    _mm256_zeroupper();
}

class WideColumnSums {
 public:
    WideColumnSums(int gw, int r) : gw_(gw), r_(r), sums_(4 * static_cast<size_t>(gw) + 4, 0) {}

    __attribute__((target("avx2"))) void add(const uint32_t* enter, const uint32_t* leave) {
        for (int x = 0; x < gw_; x += 2) {
            const __m256i e = x + 1 < gw_ ? lanesOf(enter + x) : lanesOf(enter[x], 0);
            const __m256i l = !leave ? _mm256_setzero_si256() : x + 1 < gw_ ? lanesOf(leave + x) : lanesOf(leave[x], 0);
            store(x, _mm256_sub_epi32(_mm256_add_epi32(load(x), e), l));
        }
        _mm256_zeroupper();
    }
    __attribute__((target("avx2"))) void emit(uint32_t* to, const uint32_t* enter, const uint32_t* leave) {
        for (int x = 0; x < gw_; x += 2) {
            const __m256i v = load(x);
            const __m256i means = meansOf(v, r_);
            to[x] = lowCell(means);
            const bool pair = x + 1 < gw_;
            if (pair) to[x + 1] = highCell(means);
            const __m256i e = pair ? lanesOf(enter + x) : lanesOf(enter[x], 0);
            const __m256i l = pair ? lanesOf(leave + x) : lanesOf(leave[x], 0);
            store(x, _mm256_sub_epi32(_mm256_add_epi32(v, e), l));
        }
        _mm256_zeroupper();
    }

 private:
    __attribute__((target("avx2"))) __m256i load(int x) const {
        return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(&sums_[4 * static_cast<size_t>(x)]));
    }
    __attribute__((target("avx2"))) void store(int x, __m256i v) {
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(&sums_[4 * static_cast<size_t>(x)]), v);
    }

    int gw_;
    int r_;
    std::vector<uint32_t> sums_;  // four lanes a cell, and a spare cell for an odd last one
};
#endif

// Along every row. Windows of empty cells only (most of a dark frame) are left out: their mean
// is 0. Two rows at a time in 256-bit vectors where there are.
void blurRows(const std::vector<uint32_t>& in, std::vector<uint32_t>& out, int gw, int gh, int r, bool wide) {
    for (int y = 0; y < gh;) {
        const int rows = wide && y + 1 < gh ? 2 : 1;
        int lo = gw;
        int hi = -1;
        for (int k = 0; k < rows; ++k) widenToReach(&in[static_cast<size_t>(y + k) * gw], gw, r, &lo, &hi);
        for (int k = 0; k < rows; ++k) {
            uint32_t* to = &out[static_cast<size_t>(y + k) * gw];
            std::fill(to, to + std::min(lo, gw), 0u);
            std::fill(to + std::max(hi + 1, 0), to + gw, 0u);
        }
        const uint32_t* line = &in[static_cast<size_t>(y) * gw];
        uint32_t* to = &out[static_cast<size_t>(y) * gw];
#if defined(__SSE2__)
        if (lo <= hi && rows == 2) blurRowPairPart(line, line + gw, to, to + gw, gw, r, lo, hi);
#endif
        if (lo <= hi && rows == 1) blurRowPart(line, to, gw, r, lo, hi);
        y += rows;
    }
}

// Down every column, all columns a row at a time so that the walk stays along memory. Rows whose
// window holds only empty rows come out empty; empty rows entering or leaving change no sum.
template <typename Sums>
void blurColumns(const std::vector<uint32_t>& in, std::vector<uint32_t>& out, int gw, int gh, int r, Sums sums) {
    auto line = [&](int y) { return &in[static_cast<size_t>(std::clamp(y, 0, gh - 1)) * gw]; };
    // litBefore[y]: how many of the rows above y hold a cell that is not empty.
    std::vector<int> litBefore(static_cast<size_t>(gh) + 1, 0);
    for (int y = 0; y < gh; ++y)
        litBefore[static_cast<size_t>(y) + 1] =
            litBefore[static_cast<size_t>(y)] + (firstLit(line(y), gw) < gw ? 1 : 0);
    auto litRows = [&](int y0, int y1) {  // among y0 … y1, both held to the grid
        return litBefore[static_cast<size_t>(std::clamp(y1, 0, gh - 1)) + 1] -
               litBefore[static_cast<size_t>(std::clamp(y0, 0, gh - 1))];
    };
    for (int k = -r; k <= r; ++k) {
        if (litRows(k, k) > 0) sums.add(line(k), nullptr);
    }
    for (int y = 0; y < gh; ++y) {
        uint32_t* to = &out[static_cast<size_t>(y) * gw];
        const uint32_t* enter = line(y + r + 1);
        const uint32_t* leave = line(y - r);
        if (litRows(y - r, y + r) > 0) {
            sums.emit(to, enter, leave);
            continue;
        }
        std::fill(to, to + gw, 0u);
        if (litRows(y + r + 1, y + r + 1) > 0 || litRows(y - r, y - r) > 0) sums.add(enter, leave);
    }
}

void blurColumnsAlong(const std::vector<uint32_t>& in, std::vector<uint32_t>& out, int gw, int gh, int r,
                      bool wide) {
#if defined(__SSE2__)
    if (wide) {
        blurColumns(in, out, gw, gh, r, WideColumnSums(gw, r));
        return;
    }
#endif
    blurColumns(in, out, gw, gh, r, ColumnSums(gw, r));
}

}  // namespace

void blurGlowGrid(std::vector<uint32_t>& grid, std::vector<uint32_t>& scratch, int gw, int gh, int radius,
                  PixelRowPath path) {
    const bool wide = path == PixelRowPath::Vectors256 && hasPixelRowVectors();
    const int half = std::max(radius / 2, 1);
    blurRows(grid, scratch, gw, gh, radius, wide);
    blurColumnsAlong(scratch, grid, gw, gh, radius, wide);
    blurRows(grid, scratch, gw, gh, half, wide);
    blurColumnsAlong(scratch, grid, gw, gh, half, wide);
}

}  // namespace ot

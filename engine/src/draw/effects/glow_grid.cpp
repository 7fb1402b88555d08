#include "draw/effects/glow_grid.hpp"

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
// The same passes in 256-bit vectors of sixteen 16-bit lanes, four cells to a vector: a window's
// sum is at most 255 × 65 and fits. The mean ⌊x / d⌋ of x = sum + r (below 2^15) over d = 2r + 1
// starts from the high half of x × ⌊65536 / d⌋, which falls short of x / d by less than
// x / 65536 < ½ and so is the quotient or one less; one comparison of the remainder with d
// settles it.
class WideMean {
 public:
    __attribute__((target("avx2"))) explicit WideMean(int r)
        : round_(_mm256_set1_epi16(static_cast<short>(r))),
          span_(_mm256_set1_epi16(static_cast<short>(2 * r + 1))),
          below_(_mm256_set1_epi16(static_cast<short>(2 * r))),
          reciprocal_(_mm256_set1_epi16(static_cast<short>(65536 / (2 * r + 1)))) {}

    // The sixteen means as bytes, four cells in each half's low eight bytes.
    __attribute__((target("avx2"))) __m256i of(__m256i sums) const {
        const __m256i x = _mm256_add_epi16(sums, round_);
        const __m256i q = _mm256_mulhi_epu16(x, reciprocal_);
        const __m256i rest = _mm256_sub_epi16(x, _mm256_mullo_epi16(q, span_));
        const __m256i mean = _mm256_sub_epi16(q, _mm256_cmpgt_epi16(rest, below_));
        return _mm256_packus_epi16(mean, mean);
    }

 private:
    __m256i round_, span_, below_, reciprocal_;
};

// Four cells' bytes widened to 16-bit lanes.
__attribute__((target("avx2"))) __m256i lanesOf(const uint32_t* four) {
    return _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(four)));
}

// Cell i of each of four rows.
__attribute__((target("avx2"))) __m256i cellsOf(const uint32_t* const line[4], int i) {
    return _mm256_cvtepu8_epi16(_mm_setr_epi32(static_cast<int>(line[0][i]), static_cast<int>(line[1][i]),
                                               static_cast<int>(line[2][i]), static_cast<int>(line[3][i])));
}

// Four rows side by side, cells lo … hi.
__attribute__((target("avx2"))) void blurRowQuadPart(const uint32_t* const line[4], uint32_t* const to[4], int gw,
                                                     int r, int lo, int hi) {
    const WideMean mean(r);
    auto at = [gw](int i) { return std::clamp(i, 0, gw - 1); };
    __m256i sums = _mm256_setzero_si256();
    for (int i = lo - r; i <= lo + r; ++i) sums = _mm256_add_epi16(sums, cellsOf(line, at(i)));
    for (int i = lo; i <= hi; ++i) {
        const __m256i bytes = mean.of(sums);
        const __m128i low = _mm256_castsi256_si128(bytes);
        const __m128i high = _mm256_extracti128_si256(bytes, 1);
        to[0][i] = static_cast<uint32_t>(_mm_cvtsi128_si32(low));
        to[1][i] = static_cast<uint32_t>(_mm_extract_epi32(low, 1));
        to[2][i] = static_cast<uint32_t>(_mm_cvtsi128_si32(high));
        to[3][i] = static_cast<uint32_t>(_mm_extract_epi32(high, 1));
        sums = _mm256_sub_epi16(_mm256_add_epi16(sums, cellsOf(line, at(i + r + 1))), cellsOf(line, at(i - r)));
    }
    _mm256_zeroupper();
}

class WideColumnSums {
 public:
    WideColumnSums(int gw, int r) : gw_(gw), r_(r), sums_(4 * (static_cast<size_t>(gw) + 4), 0) {}

    __attribute__((target("avx2"))) void add(const uint32_t* enter, const uint32_t* leave) {
        for (int x = 0; x < gw_; x += 4) {
            const __m256i l = leave ? cellsAt(leave, x) : _mm256_setzero_si256();
            store(x, _mm256_sub_epi16(_mm256_add_epi16(load(x), cellsAt(enter, x)), l));
        }
        _mm256_zeroupper();
    }
    __attribute__((target("avx2"))) void emit(uint32_t* to, const uint32_t* enter, const uint32_t* leave) {
        const WideMean mean(r_);
        for (int x = 0; x < gw_; x += 4) {
            const __m256i v = load(x);
            const __m128i four =
                _mm256_castsi256_si128(_mm256_permute4x64_epi64(mean.of(v), _MM_SHUFFLE(3, 1, 2, 0)));
            if (x + 4 <= gw_) {
                _mm_storeu_si128(reinterpret_cast<__m128i*>(to + x), four);
            } else {
                uint32_t part[4];
                _mm_storeu_si128(reinterpret_cast<__m128i*>(part), four);
                std::copy(part, part + (gw_ - x), to + x);
            }
            store(x, _mm256_sub_epi16(_mm256_add_epi16(v, cellsAt(enter, x)), cellsAt(leave, x)));
        }
        _mm256_zeroupper();
    }

 private:
    // Cells x … x + 3 of a row, those past its end read as 0.
    __attribute__((target("avx2"))) __m256i cellsAt(const uint32_t* row, int x) const {
        if (x + 4 <= gw_) return lanesOf(row + x);
        uint32_t part[4] = {0, 0, 0, 0};
        std::copy(row + x, row + gw_, part);
        return lanesOf(part);
    }
    __attribute__((target("avx2"))) __m256i load(int x) const {
        return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(&sums_[4 * static_cast<size_t>(x)]));
    }
    __attribute__((target("avx2"))) void store(int x, __m256i v) {
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(&sums_[4 * static_cast<size_t>(x)]), v);
    }

    int gw_;
    int r_;
    std::vector<uint16_t> sums_;  // four lanes a cell, and spare cells for a last part vector
};
#endif

// Along every row. Windows of empty cells only (most of a dark frame) are left out: their mean
// is 0. Four rows at a time in 256-bit vectors where there are.
void blurRows(const std::vector<uint32_t>& in, std::vector<uint32_t>& out, int gw, int gh, int r, bool wide) {
    for (int y = 0; y < gh;) {
        const int rows = wide && y + 4 <= gh ? 4 : 1;
        int lo = gw;
        int hi = -1;
        const uint32_t* line[4];
        uint32_t* to[4];
        for (int k = 0; k < rows; ++k) {
            line[k] = &in[static_cast<size_t>(y + k) * gw];
            to[k] = &out[static_cast<size_t>(y + k) * gw];
            widenToReach(line[k], gw, r, &lo, &hi);
        }
        for (int k = 0; k < rows; ++k) {
            std::fill(to[k], to[k] + std::min(lo, gw), 0u);
            std::fill(to[k] + std::max(hi + 1, 0), to[k] + gw, 0u);
        }
#if defined(__SSE2__)
        if (lo <= hi && rows == 4) blurRowQuadPart(line, to, gw, r, lo, hi);
#endif
        if (lo <= hi && rows == 1) blurRowPart(line[0], to[0], gw, r, lo, hi);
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

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <new>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "draw/pixel_rows.hpp"
#include "ot/image.hpp"
#include "ot/overlays.hpp"

namespace ot {

namespace {

constexpr int kMaxSide = 16384;
constexpr int64_t kMaxPixels = 67108864;
constexpr int64_t kMaxGridCells = 4194304;
constexpr int kMaxBlock = 64;
constexpr int kMaxCell = 256;
constexpr int kMaxScanPeriod = 32;
constexpr int kMaxGridRadius = 32;
constexpr uint32_t kOne = 65536;  // 1.0 in 16.16 fixed point

// Clamped to the range; a value that is not finite takes the fallback.
double accepted(double v, double lo, double hi, double fallback) {
    return std::isfinite(v) ? std::clamp(v, lo, hi) : fallback;
}

// Rounded to nearest, halves away from zero; the callers' values are small.
int64_t roundNearest(double v) { return static_cast<int64_t>(std::llround(v)); }

struct PixelLook {
    int block = 1;
    int cell = 2;
    double dotRadius = 0.0;
    int64_t raster[3] = {0, 0, 0};  // red, green, blue bytes of the raster colour
    double rasterAmount = 0.0;
    int scanPeriod = 2;
    int64_t scanFactor = kOne;
    int64_t glowAmount = 0;
    double glowRadius = 0.0;
    bool rasterOn = false;
    bool glowOn = false;
    bool scanOn = false;
};

PixelLook deriveLook(const PixelStyle& style, int w, int h) {
    const double c = std::clamp(std::min(w, h) / 1080.0, 0.125, 8.0);
    const double blockSize = accepted(style.pixelBlockSize, 1, 16, 1);
    const double dotSpacing = accepted(style.pixelDotSpacing, 2, 96, 6);
    const double dotRadius = accepted(style.pixelDotRadius, 0, 24, 0);
    const double scanline = accepted(style.pixelScanline, 0, 1, 0);
    const double glow = accepted(style.pixelGlow, 0, 2, 0);
    const double glowRadius = accepted(style.pixelGlowRadius, 0, 32, 0);

    PixelLook look;
    look.block = static_cast<int>(std::clamp<int64_t>(roundNearest(c * blockSize), 1, kMaxBlock));
    look.cell = static_cast<int>(std::clamp<int64_t>(roundNearest(c * dotSpacing), 2, kMaxCell));
    look.dotRadius = std::min(c * dotRadius, 0.45 * look.cell);
    const double channels[3] = {style.pixelRasterColour.r, style.pixelRasterColour.g, style.pixelRasterColour.b};
    for (int i = 0; i < 3; ++i) look.raster[i] = roundNearest(accepted(channels[i], 0, 1, 0) * 255.0);
    look.rasterAmount = accepted(style.pixelRasterColour.a, 0, 1, 0);
    look.scanPeriod = static_cast<int>(std::clamp<int64_t>(roundNearest(2.0 * c), 2, kMaxScanPeriod));
    look.scanFactor = roundNearest((1.0 - scanline) * kOne);
    look.glowAmount = roundNearest(glow * kOne);
    look.glowRadius = c * glowRadius;
    look.rasterOn = look.rasterAmount > 0.0 && look.dotRadius > 0.0;
    look.glowOn = glow > 0.0 && look.glowRadius > 0.0;
    look.scanOn = scanline > 0.0;
    return look;
}

uint32_t channel(uint32_t pixel, int shift) { return (pixel >> shift) & 0xFFu; }

// Averages every b × b block (smaller at the right and bottom edges) of the band of rows from y0.
void pixelateBand(ImagePixels& px, int y0, int b) {
    const int w = px.width();
    const int count = std::min(b, px.height() - y0);
    if (b == 2 && count == 2) {
        pixelatePairs(px.row(y0), px.row(y0 + 1), w, PixelRowPath::Vectors256);
        return;
    }
    uint32_t* rows[kMaxBlock];
    for (int y = 0; y < count; ++y) rows[y] = px.row(y0 + y);
    for (int x0 = 0; x0 < w; x0 += b) averageBlock(rows, count, x0, std::min(x0 + b, w));
}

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

// Along every row. Windows of empty cells only (most of a dark frame) are left out: their mean is 0.
void blurRows(const std::vector<uint32_t>& in, std::vector<uint32_t>& out, int gw, int gh, int r) {
    const GridWindow window(r);
    for (int y = 0; y < gh; ++y) {
        const uint32_t* line = &in[static_cast<size_t>(y) * gw];
        uint32_t* to = &out[static_cast<size_t>(y) * gw];
        const uint32_t* first = std::find_if(line, line + gw, isLit);
        if (first == line + gw) {
            std::fill(to, to + gw, 0u);
            continue;
        }
        int last = gw - 1;
        while (!isLit(line[last])) --last;
        const int lo = std::max(static_cast<int>(first - line) - r, 0);
        const int hi = std::min(last + r, gw - 1);
        std::fill(to, to + lo, 0u);
        std::fill(to + hi + 1, to + gw, 0u);
        auto cell = [&](int i) { return line[std::clamp(i, 0, gw - 1)]; };
        CellSums sums;
        for (int i = lo - r; i <= lo + r; ++i) sums.add(cell(i), 0);
        for (int i = lo; i <= hi; ++i) {
            to[i] = window.mean(sums);
            sums.add(cell(i + r + 1), cell(i - r));
        }
    }
}

// Down every column, all columns a row at a time so that the walk stays along memory. Rows whose
// window holds only empty rows come out empty; empty rows entering or leaving change no sum.
void blurColumns(const std::vector<uint32_t>& in, std::vector<uint32_t>& out, int gw, int gh, int r,
                 std::vector<CellSums>& sums, std::vector<int>& litBefore) {
    const GridWindow window(r);
    sums.assign(static_cast<size_t>(gw), CellSums{});
    auto line = [&](int y) { return &in[static_cast<size_t>(std::clamp(y, 0, gh - 1)) * gw]; };
    // litBefore[y]: how many of the rows above y hold a cell that is not empty.
    litBefore.assign(static_cast<size_t>(gh) + 1, 0);
    for (int y = 0; y < gh; ++y)
        litBefore[static_cast<size_t>(y) + 1] =
            litBefore[static_cast<size_t>(y)] + (std::any_of(line(y), line(y) + gw, isLit) ? 1 : 0);
    auto litRows = [&](int y0, int y1) {  // among y0 … y1, both held to the grid
        return litBefore[static_cast<size_t>(std::clamp(y1, 0, gh - 1)) + 1] -
               litBefore[static_cast<size_t>(std::clamp(y0, 0, gh - 1))];
    };
    for (int k = -r; k <= r; ++k) {
        if (litRows(k, k) == 0) continue;
        const uint32_t* from = line(k);
        for (int x = 0; x < gw; ++x) sums[static_cast<size_t>(x)].add(from[x], 0);
    }
    for (int y = 0; y < gh; ++y) {
        uint32_t* to = &out[static_cast<size_t>(y) * gw];
        const bool changes = litRows(y + r + 1, y + r + 1) > 0 || litRows(y - r, y - r) > 0;
        const uint32_t* enter = line(y + r + 1);
        const uint32_t* leave = line(y - r);
        if (litRows(y - r, y + r) == 0) {
            std::fill(to, to + gw, 0u);
            for (int x = 0; changes && x < gw; ++x) sums[static_cast<size_t>(x)].add(enter[x], leave[x]);
            continue;
        }
        for (int x = 0; x < gw; ++x) {
            CellSums& cell = sums[static_cast<size_t>(x)];
            to[x] = window.mean(cell);
            cell.add(enter[x], leave[x]);
        }
    }
}

// Rounded to nearest, halves up, for 0 ≤ v < 2^32: the fraction v − ⌊v⌋ is exact in a double.
uint32_t roundHalfUp(double v) {
    const uint32_t whole = static_cast<uint32_t>(v);
    return whole + (v - static_cast<double>(whole) >= 0.5 ? 1 : 0);
}

// A pixel's share of the glow, worked out once for a run of equal pixels.
struct GlowShare {
    uint32_t last = 0;
    uint32_t share[4] = {0, 0, 0, 0};  // alpha, red, green, blue

    const uint32_t* of(uint32_t p) {
        if (p == last) return share;
        last = p;
        share[0] = share[1] = share[2] = share[3] = 0;
        const uint32_t a = p >> 24;
        const uint32_t r = channel(p, 16), g = channel(p, 8), b = channel(p, 0);
        // Below 0.34 of alpha the brightest channel is surely under the 0.35 the glow starts
        // from, rounding of the quotient included.
        if (a != 0 && 50 * std::max({r, g, b}) >= 17 * a) {
            const double k = std::clamp((static_cast<double>(std::max({r, g, b})) / a - 0.35) / 0.65, 0.0, 1.0);
            if (k > 0.0) {
                share[0] = roundHalfUp(k * a);
                share[1] = roundHalfUp(k * r);
                share[2] = roundHalfUp(k * g);
                share[3] = roundHalfUp(k * b);
            }
        }
        return share;
    }
};

// One row of the glow grid: the bright parts of rows gy·f … gy·f + f − 1 averaged onto cells of
// f × f pixels. A cell without a bright pixel is 0 without being summed.
void buildGridRow(ImagePixels& px, int gy, int f, int gw, uint32_t* gridRow, uint8_t* bright, GlowShare& shares) {
    const int w = px.width();
    const int y0 = gy * f;
    const int y1 = std::min(y0 + f, px.height());
    std::fill(bright, bright + w, uint8_t{0});
    for (int y = y0; y < y1; ++y) markBrightPixels(px.row(y), w, bright, PixelRowPath::Vectors256);
    for (int gx = 0; gx < gw; ++gx) {
        const int x0 = gx * f;
        const int x1 = std::min(x0 + f, w);
        if (std::none_of(bright + x0, bright + x1, [](uint8_t lit) { return lit != 0; })) {
            gridRow[gx] = 0;
            continue;
        }
        uint32_t sum[4] = {0, 0, 0, 0};
        uint32_t count = 0;
        for (int y = y0; y < y1; ++y) {
            const uint32_t* row = px.row(y);
            for (int x = x0; x < x1; ++x) {
                ++count;
                const uint32_t* share = shares.of(row[x]);
                for (int c = 0; c < 4; ++c) sum[c] += share[c];
            }
        }
        // Divided as a product with ⌊2^32 / count⌋ + 1, exact while the dividend and the count
        // stay below 2^16 (the count is f × f, at most 16).
        const uint64_t reciprocal = (uint64_t{1} << 32) / count + 1;
        uint32_t cell = 0;
        for (int c = 0; c < 4; ++c)
            cell |= static_cast<uint32_t>(((sum[c] + count / 2) * reciprocal) >> 32) << (24 - 8 * c);
        gridRow[gx] = cell;
    }
}

// The grid blurred: a box pass of the glow's radius each way, then one of half of it.
void blurGrid(std::vector<uint32_t>& grid, std::vector<uint32_t>& scratch, int gw, int gh, int radius) {
    const int half = std::max(radius / 2, 1);
    std::vector<CellSums> sums;
    std::vector<int> litBefore;
    blurRows(grid, scratch, gw, gh, radius);
    blurColumns(scratch, grid, gw, gh, radius, sums, litBefore);
    blurRows(grid, scratch, gw, gh, half);
    blurColumns(scratch, grid, gw, gh, half, sums, litBefore);
}

}  // namespace

bool applyPixelStyle(Image& image, const PixelStyle& style) {
    if (!style.pixelEnabled || image.isEmpty()) return true;
    const int w = image.width();
    const int h = image.height();
    if (w < 1 || h < 1) return true;
    if (w > kMaxSide || h > kMaxSide || static_cast<int64_t>(w) * h > kMaxPixels) return false;

    const PixelLook look = deriveLook(style, w, h);
    if (look.block <= 1 && !look.rasterOn && !look.glowOn && !look.scanOn) return true;

    std::vector<uint32_t> mask;
    // The glow grids reach a quarter of the frame: kept with the thread for its next frame, and
    // given back when the size changes.
    thread_local std::vector<uint32_t> grid;
    thread_local std::vector<uint32_t> scratch;
    int f = 2;
    int gw = 0;
    int gh = 0;
    int gridRadius = 1;
    if (look.glowOn) {
        auto cells = [&](int factor) {
            return static_cast<int64_t>((w + factor - 1) / factor) * ((h + factor - 1) / factor);
        };
        while (cells(f) > kMaxGridCells) ++f;
        gw = (w + f - 1) / f;
        gh = (h + f - 1) / f;
        gridRadius = static_cast<int>(std::clamp<int64_t>(roundNearest(look.glowRadius / f), 1, kMaxGridRadius));
    }
    try {
        if (look.rasterOn) mask.resize(static_cast<size_t>(look.cell) * look.cell);
        if (look.glowOn) {
            const size_t cells = static_cast<size_t>(gw) * gh;
            if (grid.size() != cells || scratch.size() != cells) {
                std::vector<uint32_t>().swap(grid);
                std::vector<uint32_t>().swap(scratch);
                grid.resize(cells);
                scratch.resize(cells);
            }
        }
    } catch (const std::bad_alloc&) {
        return false;
    }
    const int m = look.cell;
    if (look.rasterOn) {
        const int centre = m / 2;
        for (int j = 0; j < m; ++j) {
            for (int i = 0; i < m; ++i) {
                const double d = std::hypot(i - centre, j - centre);
                const double weight = look.rasterAmount * std::clamp(look.dotRadius + 0.5 - d, 0.0, 1.0);
                mask[static_cast<size_t>(j) * m + i] = static_cast<uint32_t>(roundNearest(weight * kOne));
            }
        }
    }

    ImagePixels px(image);
    if (!px.isValid()) return false;
    // The blocks band by band, and each grid row as soon as its rows are averaged, while they are
    // still in the cache.
    std::vector<uint8_t> marks;
    try {
        marks.resize(static_cast<size_t>(w) + 1);
    } catch (const std::bad_alloc&) {
        return false;
    }
    const int band = look.block > 1 ? look.block : f;
    GlowShare shares;
    int nextGridRow = 0;
    for (int y0 = 0; y0 < h; y0 += band) {
        if (look.block > 1) pixelateBand(px, y0, look.block);
        const int done = std::min(y0 + band, h);
        while (look.glowOn && nextGridRow < gh && std::min((nextGridRow + 1) * f, h) <= done) {
            buildGridRow(px, nextGridRow, f, gw, &grid[static_cast<size_t>(nextGridRow) * gw], marks.data(), shares);
            ++nextGridRow;
        }
    }
    if (look.glowOn) blurGrid(grid, scratch, gw, gh, gridRadius);

    PixelRowLook rowLook;
    rowLook.glowAmount = static_cast<uint32_t>(look.glowAmount);
    rowLook.scanFactor = static_cast<uint32_t>(look.scanFactor);
    for (int c = 0; c < 3; ++c) rowLook.raster[c] = static_cast<uint32_t>(look.raster[c]);
    // Each pixel's glow cell and dot weight laid out along the row, so that the row pass reads
    // them as it reads the pixels. Mask rows without a dot leave the weights out.
    std::vector<uint32_t> glowRow;
    std::vector<uint32_t> weightRow;
    std::vector<bool> dottedRow(static_cast<size_t>(m), false);
    try {
        if (look.glowOn) glowRow.resize(static_cast<size_t>(w));
        if (look.rasterOn) weightRow.resize(static_cast<size_t>(w));
    } catch (const std::bad_alloc&) {
        return false;
    }
    if (look.rasterOn) {
        for (int j = 0; j < m; ++j) {
            const uint32_t* maskRow = &mask[static_cast<size_t>(j) * m];
            dottedRow[static_cast<size_t>(j)] = std::any_of(maskRow, maskRow + m, [](uint32_t v) { return v != 0; });
        }
    }
    const int period = look.scanPeriod;
    bool glowing = false;
    for (int y = 0; y < h; ++y) {
        const bool scanRow = look.scanOn && (y % period) >= period / 2;
        const uint32_t* weights = nullptr;
        if (look.rasterOn && dottedRow[static_cast<size_t>(y % m)]) {
            // The mask row once, then what is laid out so far copied after itself.
            uint32_t* to = weightRow.data();
            std::copy_n(&mask[static_cast<size_t>(y % m) * m], std::min(m, w), to);
            for (int laid = m; laid < w; laid *= 2) std::copy_n(to, std::min(laid, w - laid), to + laid);
            weights = to;
        }
        if (look.glowOn && y % f == 0) {
            // A grid row without glow leaves the glow out for its rows.
            const uint32_t* gridRow = &grid[static_cast<size_t>(y / f) * gw];
            glowing = std::any_of(gridRow, gridRow + gw, [](uint32_t cell) { return cell != 0; });
            for (int gx = 0, x = 0; glowing && x < w; ++gx) {
                const int end = std::min(x + f, w);
                for (; x < end; ++x) glowRow[static_cast<size_t>(x)] = gridRow[gx];
            }
        }
        const uint32_t* cells = glowing ? glowRow.data() : nullptr;
        finishPixelRow(px.row(y), w, cells, weights, scanRow, rowLook, PixelRowPath::Vectors256);
    }
    return true;
}

}  // namespace ot

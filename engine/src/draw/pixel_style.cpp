#include <algorithm>
#include <cmath>
#include <cstdint>
#include <new>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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
// Half of and all of 255 × 65536, for rounding the glow's fixed-point product.
constexpr uint64_t kGlowHalf = 8355840;
constexpr uint64_t kGlowDivisor = 16711680;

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

// Averages the colour of every b × b block (smaller at the right and bottom edges), weighted by
// alpha; each pixel keeps its own alpha, so anti-aliased edges stay.
void pixelate(ImagePixels& px, int b) {
    const int w = px.width();
    const int h = px.height();
    if (b <= 1 || w < 1 || h < 1) return;
    for (int y0 = 0; y0 < h; y0 += b) {
        const int y1 = std::min(y0 + b, h);
        for (int x0 = 0; x0 < w; x0 += b) {
            const int x1 = std::min(x0 + b, w);
            // A block of one colour whose channels are within its alpha averages to itself.
            const uint32_t first = px.row(y0)[x0];
            bool uniform = std::max({channel(first, 16), channel(first, 8), channel(first, 0)}) <= (first >> 24);
            for (int y = y0; y < y1 && uniform; ++y) {
                const uint32_t* row = px.row(y);
                for (int x = x0; x < x1; ++x) uniform = uniform && row[x] == first;
            }
            if (uniform) continue;
            uint32_t sumA = 0;  // 64 × 64 pixels of 255 × 255 stay within 32 bits
            uint32_t sum[3] = {0, 0, 0};
            for (int y = y0; y < y1; ++y) {
                const uint32_t* row = px.row(y);
                for (int x = x0; x < x1; ++x) {
                    const uint32_t a = row[x] >> 24;
                    sumA += a;
#pragma GCC unroll 3
                    for (int c = 0; c < 3; ++c) sum[c] += std::min(channel(row[x], 16 - 8 * c), a);
                }
            }
            for (int y = y0; y < y1; ++y) {
                uint32_t* row = px.row(y);
                for (int x = x0; x < x1; ++x) {
                    const uint32_t a = row[x] >> 24;
                    uint32_t out = a << 24;
                    if (sumA > 0) {
                        for (int c = 0; c < 3; ++c) out |= ((sumA / 2 + sum[c] * a) / sumA) << (16 - 8 * c);
                    }
                    if (row[x] != out) row[x] = out;
                }
            }
        }
    }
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

// Along every row.
void blurRows(const std::vector<uint32_t>& in, std::vector<uint32_t>& out, int gw, int gh, int r) {
    const GridWindow window(r);
    for (int y = 0; y < gh; ++y) {
        const uint32_t* line = &in[static_cast<size_t>(y) * gw];
        uint32_t* to = &out[static_cast<size_t>(y) * gw];
        auto cell = [&](int i) { return line[std::clamp(i, 0, gw - 1)]; };
        CellSums sums;
        for (int i = -r; i <= r; ++i) sums.add(cell(i), 0);
        for (int i = 0; i < gw; ++i) {
            to[i] = window.mean(sums);
            sums.add(cell(i + r + 1), cell(i - r));
        }
    }
}

// Down every column, all columns a row at a time so that the walk stays along memory.
void blurColumns(const std::vector<uint32_t>& in, std::vector<uint32_t>& out, int gw, int gh, int r,
                 std::vector<CellSums>& sums) {
    const GridWindow window(r);
    sums.assign(static_cast<size_t>(gw), CellSums{});
    auto line = [&](int y) { return &in[static_cast<size_t>(std::clamp(y, 0, gh - 1)) * gw]; };
    for (int k = -r; k <= r; ++k) {
        const uint32_t* from = line(k);
        for (int x = 0; x < gw; ++x) sums[static_cast<size_t>(x)].add(from[x], 0);
    }
    for (int y = 0; y < gh; ++y) {
        uint32_t* to = &out[static_cast<size_t>(y) * gw];
        const uint32_t* enter = line(y + r + 1);
        const uint32_t* leave = line(y - r);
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

// The bright parts of the frame, averaged onto a grid of f × f cells and blurred.
void buildGlowGrid(ImagePixels& px, int f, int gw, int gh, int radius, std::vector<uint32_t>& grid,
                   std::vector<uint32_t>& scratch) {
    const int w = px.width();
    const int h = px.height();
    uint32_t last = 0;
    uint32_t share[4] = {0, 0, 0, 0};
    for (int gy = 0; gy < gh; ++gy) {
        const int y1 = std::min((gy + 1) * f, h);
        for (int gx = 0; gx < gw; ++gx) {
            const int x1 = std::min((gx + 1) * f, w);
            uint32_t sum[4] = {0, 0, 0, 0};  // alpha, red, green, blue
            uint32_t count = 0;
            for (int y = gy * f; y < y1; ++y) {
                const uint32_t* row = px.row(y);
                for (int x = gx * f; x < x1; ++x) {
                    ++count;
                    const uint32_t p = row[x];
                    // Flat areas repeat one pixel: its share is worked out once.
                    if (p != last) {
                        last = p;
                        share[0] = share[1] = share[2] = share[3] = 0;
                        const uint32_t a = p >> 24;
                        const uint32_t r = channel(p, 16), g = channel(p, 8), b = channel(p, 0);
                        // Below 0.34 of alpha the brightest channel is surely under the 0.35
                        // the glow starts from, rounding of the quotient included.
                        if (a != 0 && 50 * std::max({r, g, b}) >= 17 * a) {
                            const double k =
                                std::clamp((static_cast<double>(std::max({r, g, b})) / a - 0.35) / 0.65, 0.0, 1.0);
                            if (k > 0.0) {
                                share[0] = roundHalfUp(k * a);
                                share[1] = roundHalfUp(k * r);
                                share[2] = roundHalfUp(k * g);
                                share[3] = roundHalfUp(k * b);
                            }
                        }
                    }
                    for (int c = 0; c < 4; ++c) sum[c] += share[c];
                }
            }
            // Divided as a product with ⌊2^32 / count⌋ + 1, exact while the dividend and the count
            // stay below 2^16 (the count is f × f, at most 16).
            const uint64_t reciprocal = (uint64_t{1} << 32) / count + 1;
            uint32_t cell = 0;
            for (int c = 0; c < 4; ++c)
                cell |= static_cast<uint32_t>(((sum[c] + count / 2) * reciprocal) >> 32) << (24 - 8 * c);
            grid[static_cast<size_t>(gy) * gw + gx] = cell;
        }
    }
    const int half = std::max(radius / 2, 1);
    std::vector<CellSums> sums;
    blurRows(grid, scratch, gw, gh, radius);
    blurColumns(scratch, grid, gw, gh, radius, sums);
    blurRows(grid, scratch, gw, gh, half);
    blurColumns(scratch, grid, gw, gh, half, sums);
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
    pixelate(px, look.block);
    if (look.glowOn) buildGlowGrid(px, f, gw, gh, gridRadius, grid, scratch);

    // Unsigned from here: every term is at least 0. The raster colour and the scan factor lie
    // within 0 … 255 and 0 … 65536, so their products stay within 32 bits.
    const uint64_t glowAmount = static_cast<uint64_t>(look.glowAmount);
    const uint32_t scanFactor = static_cast<uint32_t>(look.scanFactor);
    const uint32_t raster[3] = {static_cast<uint32_t>(look.raster[0]), static_cast<uint32_t>(look.raster[1]),
                                static_cast<uint32_t>(look.raster[2])};
    const int period = look.scanPeriod;
    for (int y = 0; y < h; ++y) {
        uint32_t* row = px.row(y);
        const bool scanRow = look.scanOn && (y % period) >= period / 2;
        const uint32_t* maskRow = look.rasterOn ? &mask[static_cast<size_t>(y % m) * m] : nullptr;
        const uint32_t* gridRow = look.glowOn ? &grid[static_cast<size_t>(y / f) * gw] : nullptr;
        // Grid cell x / f and mask column x % m, counted along instead of divided.
        int cellX = 0;
        int inCell = 0;
        int maskX = 0;
        // Flat areas give the same pixel, glow and dot weight again and again: the last result
        // is kept.
        uint32_t lastIn = 0, lastGlow = 0, lastWeight = 0, lastOut = 0;
        for (int x = 0; x < w; ++x) {
            const uint32_t in = row[x];
            const uint32_t a = in >> 24;
            const uint32_t glowCell = gridRow ? gridRow[cellX] : 0;
            const uint32_t weight = maskRow ? maskRow[maskX] : 0;
            uint32_t out = 0;
            if (a != 0 && in == lastIn && glowCell == lastGlow && weight == lastWeight) {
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
                    if (weight != 0) {
                        const uint32_t p = (a * raster[c] + 127) / 255;
                        v = (p * weight + v * (kOne - weight) + 32768) >> 16;
                    }
                    if (scanRow) v = (v * scanFactor + 32768) >> 16;
                    v = std::min(v, a);
                    out |= v << shift;
                }
                lastIn = in;
                lastGlow = glowCell;
                lastWeight = weight;
                lastOut = out;
            }
            // Unchanged pixels are not written back, which keeps untouched memory untouched.
            if (out != in) row[x] = out;
            if (++inCell == f) {
                inCell = 0;
                ++cellX;
            }
            if (++maskX == m) maskX = 0;
        }
    }
    return true;
}

}  // namespace ot

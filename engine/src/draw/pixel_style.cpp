#include <algorithm>
#include <cmath>
#include <cstdint>
#include <new>
#include <vector>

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
constexpr int64_t kOne = 65536;  // 1.0 in 16.16 fixed point
// Half of and all of 255 × 65536, for rounding the glow's fixed-point product.
constexpr int64_t kGlowHalf = 8355840;
constexpr int64_t kGlowDivisor = 16711680;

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
            uint64_t sumA = 0;
            uint64_t sum[3] = {0, 0, 0};
            for (int y = y0; y < y1; ++y) {
                const uint32_t* row = px.row(y);
                for (int x = x0; x < x1; ++x) {
                    const uint32_t a = row[x] >> 24;
                    sumA += a;
                    for (int c = 0; c < 3; ++c) sum[c] += std::min(channel(row[x], 16 - 8 * c), a);
                }
            }
            for (int y = y0; y < y1; ++y) {
                uint32_t* row = px.row(y);
                for (int x = x0; x < x1; ++x) {
                    const uint64_t a = row[x] >> 24;
                    uint32_t out = static_cast<uint32_t>(a) << 24;
                    if (sumA > 0) {
                        for (int c = 0; c < 3; ++c)
                            out |= static_cast<uint32_t>((sumA / 2 + sum[c] * a) / sumA) << (16 - 8 * c);
                    }
                    if (row[x] != out) row[x] = out;
                }
            }
        }
    }
}

// One box pass of radius r over the grid, along rows or along columns, edge cells repeated; each
// of the four bytes of a cell is averaged on its own, rounded to nearest.
void blur(const std::vector<uint32_t>& in, std::vector<uint32_t>& out, int gw, int gh, int r, bool rows) {
    const int lines = rows ? gh : gw;
    const int length = rows ? gw : gh;
    const size_t along = rows ? 1 : static_cast<size_t>(gw);
    const uint32_t span = static_cast<uint32_t>(2 * r + 1);
    for (int line = 0; line < lines; ++line) {
        const size_t base = rows ? static_cast<size_t>(line) * gw : static_cast<size_t>(line);
        auto cell = [&](int i) { return in[base + static_cast<size_t>(std::clamp(i, 0, length - 1)) * along]; };
        uint32_t sum[4] = {0, 0, 0, 0};
        for (int i = -r; i <= r; ++i)
            for (int c = 0; c < 4; ++c) sum[c] += channel(cell(i), 24 - 8 * c);
        for (int i = 0; i < length; ++i) {
            uint32_t v = 0;
            for (int c = 0; c < 4; ++c) v |= ((sum[c] + static_cast<uint32_t>(r)) / span) << (24 - 8 * c);
            out[base + static_cast<size_t>(i) * along] = v;
            const uint32_t add = cell(i + r + 1);
            const uint32_t drop = cell(i - r);
            for (int c = 0; c < 4; ++c) sum[c] = sum[c] + channel(add, 24 - 8 * c) - channel(drop, 24 - 8 * c);
        }
    }
}

// The bright parts of the frame, averaged onto a grid of f × f cells and blurred.
void buildGlowGrid(ImagePixels& px, int f, int gw, int gh, int radius, std::vector<uint32_t>& grid,
                   std::vector<uint32_t>& scratch) {
    const int w = px.width();
    const int h = px.height();
    for (int gy = 0; gy < gh; ++gy) {
        const int y1 = std::min((gy + 1) * f, h);
        for (int gx = 0; gx < gw; ++gx) {
            const int x1 = std::min((gx + 1) * f, w);
            uint64_t sum[4] = {0, 0, 0, 0};  // alpha, red, green, blue
            uint64_t count = 0;
            for (int y = gy * f; y < y1; ++y) {
                const uint32_t* row = px.row(y);
                for (int x = gx * f; x < x1; ++x) {
                    ++count;
                    const uint32_t p = row[x];
                    const uint32_t a = p >> 24;
                    if (a == 0) continue;
                    const uint32_t r = channel(p, 16), g = channel(p, 8), b = channel(p, 0);
                    const double k =
                        std::clamp((static_cast<double>(std::max({r, g, b})) / a - 0.35) / 0.65, 0.0, 1.0);
                    sum[0] += static_cast<uint64_t>(std::llround(k * a));
                    sum[1] += static_cast<uint64_t>(std::llround(k * r));
                    sum[2] += static_cast<uint64_t>(std::llround(k * g));
                    sum[3] += static_cast<uint64_t>(std::llround(k * b));
                }
            }
            uint32_t cell = 0;
            for (int c = 0; c < 4; ++c)
                cell |= static_cast<uint32_t>((sum[c] + count / 2) / count) << (24 - 8 * c);
            grid[static_cast<size_t>(gy) * gw + gx] = cell;
        }
    }
    const int half = std::max(radius / 2, 1);
    blur(grid, scratch, gw, gh, radius, true);
    blur(scratch, grid, gw, gh, radius, false);
    blur(grid, scratch, gw, gh, half, true);
    blur(scratch, grid, gw, gh, half, false);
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

    const int period = look.scanPeriod;
    for (int y = 0; y < h; ++y) {
        uint32_t* row = px.row(y);
        const bool scanRow = look.scanOn && (y % period) >= period / 2;
        const uint32_t* maskRow = look.rasterOn ? &mask[static_cast<size_t>(y % m) * m] : nullptr;
        const uint32_t* gridRow = look.glowOn ? &grid[static_cast<size_t>(y / f) * gw] : nullptr;
        for (int x = 0; x < w; ++x) {
            const uint32_t in = row[x];
            const int64_t a = in >> 24;
            uint32_t out = 0;
            if (a != 0) {
                out = static_cast<uint32_t>(a) << 24;
                const uint32_t glowCell = gridRow ? gridRow[x / f] : 0;
                const int64_t weight = maskRow ? maskRow[x % m] : 0;
                for (int c = 0; c < 3; ++c) {
                    const int shift = 16 - 8 * c;
                    int64_t v = std::min<int64_t>(channel(in, shift), a);
                    if (gridRow) {
                        // 64-bit: amount × glow × headroom reaches 2 × 65536 × 255 × 255.
                        const int64_t g = channel(glowCell, shift);
                        v = std::min(v + (look.glowAmount * g * (a - v) + kGlowHalf) / kGlowDivisor, a);
                    }
                    if (weight != 0) {
                        const int64_t p = (a * look.raster[c] + 127) / 255;
                        v = (p * weight + v * (kOne - weight) + 32768) >> 16;
                    }
                    if (scanRow) v = (v * look.scanFactor + 32768) >> 16;
                    v = std::min(v, a);
                    out |= static_cast<uint32_t>(v) << shift;
                }
            }
            // Unchanged pixels are not written back, which keeps untouched memory untouched.
            if (out != in) row[x] = out;
        }
    }
    return true;
}

}  // namespace ot

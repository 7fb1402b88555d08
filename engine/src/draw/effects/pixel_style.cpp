#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <new>
#include <vector>

#include "draw/effects/glow_cells.hpp"
#include "draw/effects/glow_grid.hpp"
#include "draw/effects/pixel_rows.hpp"
#include "ot/image.hpp"
#include "ot/overlays.hpp"

namespace ot {

namespace {

constexpr int kMaxSide = 16384;
constexpr int64_t kMaxPixels = 67108864;
constexpr int64_t kMaxGridCells = 4194304;
// Glow cells of f × f pixels: with at most kMaxPixels pixels, f stays below 6.
constexpr int kMaxGridFactor = 16;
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
    if (b == 4 && count == 4) {
        pixelateQuads(rows, w, PixelRowPath::Vectors256);
        return;
    }
    for (int x0 = 0; x0 < w; x0 += b) averageBlock(rows, count, x0, std::min(x0 + b, w));
}

// One row of the glow grid: the bright parts of rows gy·f … gy·f + f − 1 averaged onto cells of
// f × f pixels. A cell without a bright pixel is 0 without being summed.
void buildGridRow(ImagePixels& px, int gy, int f, int gw, uint32_t* gridRow, uint8_t* bright, GlowShare& shares) {
    const int w = px.width();
    const int y0 = gy * f;
    const int y1 = std::min(y0 + f, px.height());
    std::fill(bright, bright + w, uint8_t{0});
    for (int y = y0; y < y1; ++y) markBrightPixels(px.row(y), w, bright, PixelRowPath::Vectors256);
    if (f == 2 && y1 - y0 == 2) {
        glowCellsOfPairs(px.row(y0), px.row(y0 + 1), w, bright, gridRow, PixelRowPath::Vectors256);
        return;
    }
    for (int gx = 0; gx < gw; ++gx) {
        const int x0 = gx * f;
        const int x1 = std::min(x0 + f, w);
        // Eight marks at a time: the cells wholly among eight dark pixels are 0 together.
        uint64_t eight = 1;
        if (f <= 8 && x0 + 8 <= w) std::memcpy(&eight, bright + x0, sizeof eight);
        if (eight == 0) {
            const int n = 8 / f;
            std::fill(gridRow + gx, gridRow + std::min(gx + n, gw), 0u);
            gx += n - 1;
            continue;
        }
        if (std::none_of(bright + x0, bright + x1, [](uint8_t lit) { return lit != 0; })) {
            gridRow[gx] = 0;
            continue;
        }
        uint32_t* rows[kMaxGridFactor];
        for (int y = y0; y < y1; ++y) rows[y - y0] = px.row(y);
        const uint32_t cell = glowCell(rows, y1 - y0, x0, x1, shares);
        gridRow[gx] = cell;
    }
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
    if (look.glowOn) blurGlowGrid(grid, scratch, gw, gh, gridRadius, PixelRowPath::Vectors256);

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
            glowing = firstLit(gridRow, gw) < gw;
            if (glowing) spreadCells(gridRow, f, w, glowRow.data(), PixelRowPath::Vectors256);
        }
        const uint32_t* cells = glowing ? glowRow.data() : nullptr;
        finishPixelRow(px.row(y), w, cells, weights, scanRow, rowLook, PixelRowPath::Vectors256);
    }
    return true;
}

}  // namespace ot

/*
 * Tests applyPixelStyle, a whole-frame pass over premultiplied pixels with alpha in the top byte.
 * In order, it averages colour over square blocks, lightens pixels beside bright ones from a
 * blurred glow grid, blends a raster of dots and darkens scan lines. Block size, dot spacing and
 * radius, glow radius and scan-line period scale with the frame's shorter side against 1080 lines,
 * clamped to 0.125..8. Small tests switch on one look at a time from plainStyle, while the
 * reference functions restate every step in plain 64-bit integer arithmetic so that whole images
 * can be compared pixel by pixel. Frames above 16384 on a side or above 16384 × 4096 pixels must
 * come back untouched, with the pass reporting false.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "gfx_test_support.hpp"
#include "ot/image.hpp"
#include "ot/overlays.hpp"
#include "ot/rgba.hpp"

namespace ot {
namespace {

using test::alphaOf;
using test::filledImage;

// Only the looks a test switches on.
PixelStyle plainStyle() {
    // Enables the pass with every look neutral: 1-pixel blocks, a transparent dot colour, no scan
    // lines and no glow.
    PixelStyle style;
    style.pixelEnabled = true;
    style.pixelBlockSize = 1;
    style.pixelRasterColour.a = 0;
    style.pixelScanline = 0;
    style.pixelGlow = 0;
    return style;
}

// Writes the raw premultiplied value straight into row y.
void setPixel(Image& image, int x, int y, uint32_t value) {
    ImagePixels px(image);
    px.row(y)[x] = value;
}

TEST(PixelStyle, LargestFrameIsProcessedOneBeyondIsRefused) {
    PixelStyle style = plainStyle();
    style.pixelScanline = 0.5;
    struct Case {
        int w, h;
        bool applied;
    };
    // 16384 × 4096 is exactly 67,108,864 pixels.
    const Case cases[] = {{16384, 4096, true}, {16384, 4097, false}, {16385, 1, false}, {1, 16385, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.w);
        SCOPED_TRACE(c.h);
        Image image(c.w, c.h);
        ASSERT_FALSE(image.isEmpty());
        // A one-row frame has no row 5, so its pixel goes on row 0.
        const int y = std::min(5, c.h - 1);
        setPixel(image, 0, y, 0xFFFFFFFF);
        // A refused frame must come back unchanged, so its white pixel stays white.
        EXPECT_EQ(applyPixelStyle(image, style), c.applied);
        // Scanline period 8 at this size darkens row 5 to half.
        EXPECT_EQ(image.pixelAt(0, y), c.applied ? 0xFF808080u : 0xFFFFFFFFu);
    }
}

TEST(PixelStyle, NothingToDoLeavesTheImageAlone) {
    // An invalid premultiplied pixel (colour above alpha) shows whether the pass ran.
    const uint32_t invalid = 0x80FFFFFF;
    PixelStyle off;
    off.pixelScanline = 1;
    PixelStyle idle = plainStyle();
    PixelStyle smallBlock = plainStyle();
    smallBlock.pixelBlockSize = 1.4;  // rounds to 1 at 1080 lines
    // Each of these styles is expected to leave every pixel as it was and still report success.
    // The third style works because a block size of 1.4 at scale 1 means single-pixel blocks.
    for (const PixelStyle* style : {&off, &idle, &smallBlock}) {
        Image image = filledImage(1920, 1080, invalid);
        EXPECT_TRUE(applyPixelStyle(image, *style));
        EXPECT_EQ(image.pixelAt(100, 101), invalid);
    }
    Image empty;
    // An empty image counts as processed.
    EXPECT_TRUE(applyPixelStyle(empty, idle));
}

TEST(PixelStyle, ChannelsNeverExceedAlpha) {
    PixelStyle style = plainStyle();
    // Even this faint scan line makes the pass run over the pixels.
    style.pixelScanline = 0.01;
    Image image = filledImage(64, 64, 0x80FFFFFF);
    ASSERT_TRUE(applyPixelStyle(image, style));
    // Each colour channel of 0xFF comes back as the alpha 0x80, because channels are held at or
    // below alpha.
    EXPECT_EQ(image.pixelAt(3, 2), 0x80808080u);
}

// Two-column stripes of red and blue.
Image stripes(int w, int h) {
    Image image(w, h);
    ImagePixels px(image);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) px.row(y)[x] = (x / 2) % 2 ? 0xFF0000FF : 0xFFFF0000;
    return image;
}

TEST(PixelStyle, BlockEdgeScalesWithTheShorterSide) {
    PixelStyle style = plainStyle();
    style.pixelBlockSize = 2;
    // At 1080 lines the scale is 1, so block size 2 makes 2 × 2 blocks that line up with the
    // stripes and leave them unchanged.
    Image hd = stripes(1920, 1080);
    ASSERT_TRUE(applyPixelStyle(hd, style));
    EXPECT_EQ(hd.pixelAt(0, 0), 0xFFFF0000u) << "2 × 2 blocks keep two-column stripes";
    EXPECT_EQ(hd.pixelAt(2, 1), 0xFF0000FFu);
    // At 2160 lines the scale is 2 and blocks are 4 × 4. Each block holds 8 opaque pixels per
    // colour, giving a channel sum of 2040 out of 4080 total alpha, and (2040 + 2040 × 255) / 4080
    // = 128, so the result is 0x80 red and 0x80 blue.
    Image uhd = stripes(3840, 2160);
    ASSERT_TRUE(applyPixelStyle(uhd, style));
    EXPECT_EQ(uhd.pixelAt(0, 0), 0xFF800080u) << "4 × 4 blocks mix them";
    EXPECT_EQ(uhd.pixelAt(3, 3), 0xFF800080u);

    // Transparent pixels stay transparent; the opaque ones take the mean colour.
    Image half = filledImage(1920, 1080, 0);
    // In this 2 × 2 block alpha sums to 510, so each opaque pixel gets (255 + 255 × 255) / 510 =
    // 128 per colour. The transparent pixels keep alpha 0, which scales their colour to 0.
    setPixel(half, 0, 0, 0xFFFF0000);
    setPixel(half, 1, 0, 0xFF0000FF);
    ASSERT_TRUE(applyPixelStyle(half, style));
    EXPECT_EQ(half.pixelAt(0, 0), 0xFF800080u);
    EXPECT_EQ(half.pixelAt(1, 0), 0xFF800080u);
    EXPECT_EQ(half.pixelAt(0, 1), 0u);
}

TEST(PixelStyle, ScanlinePeriodFollowsTheFrame) {
    PixelStyle style = plainStyle();
    style.pixelScanline = 1;
    struct Case {
        int w, h;
        std::vector<int> darkRows;
    };
    // Rows in the second half of each period are darkened. Period 2 at scale 1 darkens the odd
    // rows, and period 3 at scale 1.5 darkens rows with y mod 3 ≥ 1. A scan-line strength of 1
    // turns them black.
    const Case cases[] = {{1920, 1080, {1, 3, 5}}, {1620, 1620, {1, 2, 4, 5}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.h);
        Image image = filledImage(c.w, c.h, 0xFFFFFFFF);
        ASSERT_TRUE(applyPixelStyle(image, style));
        for (int y = 0; y < 6; ++y) {
            const bool dark = std::find(c.darkRows.begin(), c.darkRows.end(), y) != c.darkRows.end();
            EXPECT_EQ(image.pixelAt(7, y), dark ? 0xFF000000u : 0xFFFFFFFFu) << y;
        }
    }
}

TEST(PixelStyle, DotRadiusIsLimitedByTheCell) {
    PixelStyle style = plainStyle();
    style.pixelDotSpacing = 6;
    style.pixelDotRadius = 24;  // at most 0.45 × 6 = 2.7
    style.pixelRasterColour = {0, 0, 0, 1};
    Image image = filledImage(1920, 1080, 0xFFFFFFFF);
    ASSERT_TRUE(applyPixelStyle(image, style));
    // Cells are 6 pixels wide with their centre at offset 3. Coverage is clamp(radius + 0.5 −
    // distance, 0, 1), so the centre gets full weight and a corner, about 4.24 away, gets none.
    EXPECT_EQ(image.pixelAt(3, 3), 0xFF000000u) << "dot centre";
    EXPECT_EQ(image.pixelAt(9, 9), 0xFF000000u) << "next cell's centre";
    EXPECT_EQ(image.pixelAt(0, 0), 0xFFFFFFFFu) << "cell corner";
    // 2.7 + 0.5 − 3 = 0.2, so the white keeps 80 percent: 255 × 0.8 = 204 = 0xCC.
    EXPECT_EQ(image.pixelAt(3, 0), 0xFFCCCCCCu) << "3 px out: weight 0.2";
}

// An image whose pixels pixelOf(x, y, seed) makes from a new xorshift value each.
template <typename PixelOf>
Image randomImage(int w, int h, uint32_t seed, PixelOf pixelOf) {
    // Xorshift32 with shifts 13, 17 and 5, advanced once per pixel in row order, so a given seed
    // always makes the same image.
    Image image(w, h);
    ImagePixels px(image);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            seed ^= seed << 13;
            seed ^= seed >> 17;
            seed ^= seed << 5;
            px.row(y)[x] = pixelOf(x, y, seed);
        }
    }
    return image;
}

// The glow grid written plainly: whole windows instead of sliding sums, 64-bit products
// throughout; four channels a cell (alpha, red, green, blue).
std::vector<int64_t> referenceGlowGrid(const Image& in, int f, int radius) {
    const int w = in.width();
    const int h = in.height();
    // Cells are f × f pixels, and the last column or row of cells can be partial, as with an odd
    // width.
    const int gw = (w + f - 1) / f;
    const int gh = (h + f - 1) / f;
    std::vector<int64_t> grid(static_cast<size_t>(gw) * gh * 4, 0);
    for (int gy = 0; gy < gh; ++gy) {
        for (int gx = 0; gx < gw; ++gx) {
            int64_t sum[4] = {0, 0, 0, 0};
            int64_t n = 0;
            for (int y = gy * f; y < std::min((gy + 1) * f, h); ++y) {
                for (int x = gx * f; x < std::min((gx + 1) * f, w); ++x) {
                    ++n;
                    const uint32_t p = in.pixelAt(x, y);
                    const int64_t c[4] = {p >> 24, (p >> 16) & 255, (p >> 8) & 255, p & 255};
                    // A transparent pixel adds nothing to the sums but is still counted in n, so
                    // it pulls the cell mean down.
                    if (c[0] == 0) continue;
                    // k measures brightness against alpha: 0 at or below 35 percent and 1 at full
                    // brightness. For example, a maximum channel of 0.675 × alpha gives k = 0.5.
                    const double k =
                        std::clamp((static_cast<double>(std::max({c[1], c[2], c[3]})) / c[0] - 0.35) / 0.65, 0.0, 1.0);
                    for (int i = 0; i < 4; ++i) sum[i] += std::llround(k * c[i]);
                }
            }
            // Rounded mean over the cell's pixels that lie inside the image.
            for (int i = 0; i < 4; ++i) grid[(static_cast<size_t>(gy) * gw + gx) * 4 + i] = (sum[i] + n / 2) / n;
        }
    }
    // One box blur along rows or columns with radius r. Indices are clamped so border cells
    // repeat, and (sum + r) / (2r + 1) rounds the mean.
    auto pass = [&](int r, bool rows) {
        std::vector<int64_t> out(grid.size());
        for (int gy = 0; gy < gh; ++gy) {
            for (int gx = 0; gx < gw; ++gx) {
                for (int i = 0; i < 4; ++i) {
                    int64_t sum = 0;
                    for (int d = -r; d <= r; ++d) {
                        const int x = rows ? std::clamp(gx + d, 0, gw - 1) : gx;
                        const int y = rows ? gy : std::clamp(gy + d, 0, gh - 1);
                        sum += grid[(static_cast<size_t>(y) * gw + x) * 4 + i];
                    }
                    out[(static_cast<size_t>(gy) * gw + gx) * 4 + i] = (sum + r) / (2 * r + 1);
                }
            }
        }
        grid = out;
    };
    // The glow blur is two passes at the radius followed by two at half of it, never below 1.
    pass(radius, true);
    pass(radius, false);
    pass(std::max(radius / 2, 1), true);
    pass(std::max(radius / 2, 1), false);
    return grid;
}

// The glow alone, written plainly.
std::vector<uint32_t> referenceGlow(const Image& in, double glow, int f, int radius) {
    const int w = in.width();
    const int h = in.height();
    const int gw = (w + f - 1) / f;
    const std::vector<int64_t> grid = referenceGlowGrid(in, f, radius);
    // Glow strength in 16.16 fixed point.
    const int64_t amount = std::llround(glow * 65536);
    std::vector<uint32_t> result;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const uint32_t p = in.pixelAt(x, y);
            const int64_t a = p >> 24;
            uint32_t out = static_cast<uint32_t>(a) << 24;
            for (int i = 1; i < 4 && a > 0; ++i) {
                // Colour is first held at or below alpha.
                int64_t v = std::min<int64_t>((p >> (24 - 8 * i)) & 255, a);
                const int64_t g = grid[(static_cast<size_t>(y / f) * gw + x / f) * 4 + i];
                // Moves v toward alpha by amount × g / (255 × 65536) of the headroom a − v.
                // 16711680 is 255 × 65536 and 8355840 is half of it, so the division rounds. With
                // glow 2, g = 255 and a − v = 255, the product is 8,522,956,800, past 32 bits.
                v = std::min(v + (amount * g * (a - v) + 8355840) / 16711680, a);
                out |= static_cast<uint32_t>(v) << (24 - 8 * i);
            }
            // Fully transparent pixels come out as 0.
            result.push_back(a > 0 ? out : 0);
        }
    }
    return result;
}

TEST(PixelStyle, GlowMatchesAPlainSixtyFourBitReference) {
    struct Case {
        int w, h;
        double glowRadius;
        int gridRadius;  // what the frame's scale makes of the glow radius on the grid of 2 × 2 cells
    };
    // 64 × 48: c = 0.125, so a glow radius of 32 is R = 4, grid radius 2; 300 × 280: c = 0.259,
    // R = 8.3, grid radius 4; 543 × 541: c = 0.5, R = 15.5, grid radius 8 (odd width: a half cell).
    const Case cases[] = {{64, 48, 32, 2}, {300, 280, 32, 4}, {543, 541, 31, 8}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << " x " << c.h);
        Image image = randomImage(c.w, c.h, 2463534242u, [](int x, int, uint32_t seed) {
            // Columns 0..23 are opaque and columns 0..15 fully bright. Everywhere else red and
            // blue are at most a / 4, under the 35 percent threshold, so only the left columns
            // feed the glow grid.
            const uint32_t a = x < 24 ? 255 : seed & 255;
            // Bright on the left, dim elsewhere: the dim pixels next to bright ones need 64-bit products.
            const uint32_t v = x < 16 ? a : (seed >> 8) % (a / 4 + 1);
            return (a << 24) | (v << 16) | (((seed >> 16) % (v + 1)) << 8) | v;
        });
        // Glow 2 on cells of 2 × 2 pixels, with the grid radius each case states.
        const std::vector<uint32_t> expected = referenceGlow(image, 2.0, 2, c.gridRadius);
        PixelStyle style = plainStyle();
        style.pixelGlow = 2;
        style.pixelGlowRadius = c.glowRadius;
        ASSERT_TRUE(applyPixelStyle(image, style));
        int lightened = 0;
        for (int y = 0; y < c.h; ++y) {
            for (int x = 0; x < c.w; ++x) {
                // ASSERT stops at the first differing pixel.
                ASSERT_EQ(image.pixelAt(x, y), expected[static_cast<size_t>(y) * c.w + x]) << x << ", " << y;
                // Counts dim opaque pixels in columns 16..23 whose red the glow has raised above
                // 200.
                lightened += x >= 16 && x < 24 && ((image.pixelAt(x, y) >> 16) & 255) > 200;
            }
        }
        EXPECT_GT(lightened, 50) << "the glow brightens the dim pixels beside the bright ones";
    }
}

// Every step of the look written plainly: blocks, glow grid, glow, dots and scan lines.
std::vector<uint32_t> referenceLook(const Image& in, int block, int cell, double dotRadius, const Rgba& raster,
                                    int scanPeriod, double scanline, double glow, int gridRadius) {
    const int w = in.width();
    const int h = in.height();
    // Blocks are averaged as in the pixel pass. Colour is held at or below alpha, averaged with
    // weights by alpha, then rescaled by each pixel's own alpha.
    Image blocks = in.deepCopy();
    {
        ImagePixels px(blocks);
        for (int y0 = 0; y0 < h; y0 += block) {
            for (int x0 = 0; x0 < w; x0 += block) {
                int64_t sumA = 0, sum[3] = {0, 0, 0};
                for (int y = y0; y < std::min(y0 + block, h); ++y) {
                    for (int x = x0; x < std::min(x0 + block, w); ++x) {
                        const int64_t p = in.pixelAt(x, y), a = p >> 24;
                        sumA += a;
                        for (int c = 0; c < 3; ++c) sum[c] += std::min((p >> (16 - 8 * c)) & 255, a);
                    }
                }
                for (int y = y0; y < std::min(y0 + block, h); ++y) {
                    for (int x = x0; x < std::min(x0 + block, w); ++x) {
                        const int64_t a = in.pixelAt(x, y) >> 24;
                        int64_t out = a << 24;
                        for (int c = 0; c < 3 && sumA > 0; ++c) out |= ((sumA / 2 + sum[c] * a) / sumA) << (16 - 8 * c);
                        px.row(y)[x] = static_cast<uint32_t>(out);
                    }
                }
            }
        }
    }
    // The glow grid uses 2 × 2 cells, built from the blocked image rather than the input.
    const int f = 2;
    const int gw = (w + f - 1) / f;
    const std::vector<int64_t> grid = referenceGlowGrid(blocks, f, gridRadius);
    const int64_t amount = std::llround(glow * 65536);
    // Scan-line factor in 16.16 fixed point: a strength of 0.1 keeps 90 percent.
    const int64_t scanFactor = std::llround((1 - scanline) * 65536);
    const int64_t colour[3] = {std::llround(raster.r * 255), std::llround(raster.g * 255), std::llround(raster.b * 255)};
    std::vector<uint32_t> result;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const uint32_t p = blocks.pixelAt(x, y);
            const int64_t a = p >> 24;
            const int centre = cell / 2;
            const double d = std::hypot(x % cell - centre, y % cell - centre);
            // Dot coverage as in DotRadiusIsLimitedByTheCell, scaled by the raster colour's alpha,
            // in 16.16 fixed point.
            const int64_t weight = std::llround(raster.a * std::clamp(dotRadius + 0.5 - d, 0.0, 1.0) * 65536);
            uint32_t out = static_cast<uint32_t>(a) << 24;
            for (int i = 1; i < 4 && a > 0; ++i) {
                int64_t v = std::min<int64_t>((p >> (24 - 8 * i)) & 255, a);
                const int64_t g = grid[(static_cast<size_t>(y / f) * gw + x / f) * 4 + i];
                v = std::min(v + (amount * g * (a - v) + 8355840) / 16711680, a);
                // The dot colour is premultiplied by the pixel's alpha before the blend, so on a
                // half-transparent pixel the dot is half as strong.
                const int64_t dot = (a * colour[i - 1] + 127) / 255;
                v = (dot * weight + v * (65536 - weight) + 32768) / 65536;
                // The steps run in the order glow, dot, scan line, and the final min keeps each
                // channel at or below alpha.
                if (y % scanPeriod >= scanPeriod / 2) v = (v * scanFactor + 32768) / 65536;
                out |= static_cast<uint32_t>(std::min(v, a)) << (24 - 8 * i);
            }
            result.push_back(a > 0 ? out : 0);
        }
    }
    return result;
}

TEST(PixelStyle, EveryStepAtOnceMatchesThePlainFormula) {
    struct Case {
        int w, h;
        double blockSize, dotSpacing, dotRadius, glowRadius;
        int block, cell, gridRadius;  // what the frame's scale makes of them
    };
    // 135 × 101 and 64 × 47: c = 0.125; 543 × 541: c = 0.5; 271 × 270: c = 0.25, blocks of 4 with
    // two rows left at the bottom; 300 × 281: c = 0.26, blocks of 3 with a last row alone.
    const Case cases[] = {
        {135, 101, 16, 48, 24, 32, 2, 6, 2}, {64, 47, 16, 40, 8, 16, 2, 5, 1},   {543, 541, 4, 12, 2, 12, 2, 6, 3},
        {271, 270, 16, 24, 4, 24, 4, 6, 3},  {300, 281, 12, 20, 3, 16, 3, 5, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << " x " << c.h);
        // Flat dark ground, a clear band, a bright patch in the middle rows (so that the grid's
        // first and last rows stay empty) and scattered pixels of any kind.
        Image image = randomImage(c.w, c.h, 88172645u, [&](int x, int y, uint32_t seed) {
            // About one pixel in eleven is random but valid premultiplied, with every channel at
            // most its alpha.
            if (seed % 11 == 0) {
                const uint32_t a = (seed >> 8) & 255;
                return a << 24 | ((seed >> 16) % (a + 1)) << 16 | ((seed >> 4) % (a + 1)) << 8 | (seed >> 20) % (a + 1);
            }
            if (std::abs(y - c.h / 2) < c.h / 8 && std::abs(x - c.w / 2) < c.w / 6) return 0xFF3DC7FFu;
            // The left fifth is transparent and the rest a dark opaque ground.
            return x < c.w / 5 ? 0u : 0xFF03070Eu;
        });
        PixelStyle style;
        style.pixelEnabled = true;
        style.pixelBlockSize = c.blockSize;
        style.pixelDotSpacing = c.dotSpacing;
        style.pixelDotRadius = c.dotRadius;
        style.pixelRasterColour = {0.15, 0.65, 0.9, 0.6};
        style.pixelScanline = 0.1;
        style.pixelGlow = 1.4;
        style.pixelGlowRadius = c.glowRadius;
        // Worked case: 135 × 101 gives 101 / 1080, clamped up to 0.125. That yields block 16 ×
        // 0.125 = 2, cell 48 × 0.125 = 6, dot radius min(3, 0.45 × 6) = 2.7, and glow radius 32 ×
        // 0.125 = 4 pixels, or 2 cells of 2.
        const double scale = std::clamp(std::min(c.w, c.h) / 1080.0, 0.125, 8.0);
        const double dotRadiusPx = std::min(scale * c.dotRadius, 0.45 * c.cell);
        // The scan period is 2 in every case here.
        const std::vector<uint32_t> expected = referenceLook(image, c.block, c.cell, dotRadiusPx,
                                                             style.pixelRasterColour, 2, 0.1, 1.4, c.gridRadius);
        ASSERT_TRUE(applyPixelStyle(image, style));
        for (int y = 0; y < c.h; ++y)
            for (int x = 0; x < c.w; ++x)
                ASSERT_EQ(image.pixelAt(x, y), expected[static_cast<size_t>(y) * c.w + x]) << x << ", " << y;
    }
}

TEST(PixelStyle, GlowLeavesBlackAndFullBrightnessAlone) {
    PixelStyle style = plainStyle();
    style.pixelGlow = 2;
    style.pixelGlowRadius = 8;
    // Opaque black gives the grid no brightness, while white and 0x80808080 have no headroom left
    // under alpha, so the glow changes none of them.
    for (uint32_t colour : {0xFF000000u, 0xFFFFFFFFu, 0x80808080u}) {
        SCOPED_TRACE(colour);
        Image image = filledImage(320, 180, colour);
        ASSERT_TRUE(applyPixelStyle(image, style));
        EXPECT_EQ(image.pixelAt(100, 100), colour);
        // Alpha at the frame corner, where the blur clamps at the border, is unchanged as well.
        EXPECT_EQ(alphaOf(image.pixelAt(0, 0)), colour >> 24);
    }
}

}  // namespace
}  // namespace ot

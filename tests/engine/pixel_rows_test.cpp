/*
 * Checks the row routines of pixel_rows against reference formulas written here in plain
 * wide-integer or double arithmetic. A seeded xorshift generator makes inputs that cover the
 * corners: no alpha, full alpha, colour above alpha, and runs of equal pixels. Each test computes
 * its expected output once and then runs every PixelRowPath on a fresh copy of the input, so both
 * paths must match the reference bit for bit. Several tests put a 0xDEADBEEF sentinel one word
 * past the row to show that nothing is written beyond the width.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "draw/effects/glow_cells.hpp"
#include "draw/effects/pixel_rows.hpp"

namespace ot {
namespace {

// Every test loops over both entries, so the per-pixel path and the 256-bit vector path are each
// held to the same expected values.
constexpr PixelRowPath kPaths[] = {PixelRowPath::PixelAtATime, PixelRowPath::Vectors256};

// A 32-bit xorshift with shifts 13, 17 and 5 and a fixed non-zero seed, so every run draws the
// same inputs; a zero state would stay zero for good.
struct Random {
    uint32_t state = 2463534242u;
    uint32_t next() {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return state;
    }
    uint32_t below(uint32_t n) { return next() % n; }
};

// Pulls one 8-bit channel out of a packed pixel: shift 24 gives alpha, 16, 8 and 0 give the three
// colours.
uint32_t byteAt(uint32_t p, int shift) { return (p >> shift) & 0xFFu; }

// Pixels with every corner the row passes meet: no alpha, full alpha, colour above alpha (not
// premultiplied), and plain premultiplied ones.
uint32_t anyPixel(Random& random) {
    // Kind 0 gives no alpha, 1 full alpha, and 2 to 5 a random alpha; only kind 2 lets the colours
    // reach 255 above alpha, the rest keep each colour at most alpha (alpha 100 gives colours
    // 0..100).
    const uint32_t kind = random.below(6);
    const uint32_t a = kind == 0 ? 0 : kind == 1 ? 255 : random.below(256);
    const uint32_t limit = kind == 2 ? 256 : a + 1;
    return a << 24 | random.below(limit) << 16 | random.below(limit) << 8 | random.below(limit);
}

// The last pass written plainly in 64-bit arithmetic.
uint32_t plainFinish(uint32_t in, uint32_t glowCell, uint32_t weight, bool scanRow, const PixelRowLook& look) {
    const int64_t a = in >> 24;
    // A pixel with zero alpha comes out as 0 whatever its colour bytes hold, so no glow, dots or
    // scan can light it.
    if (a == 0) return 0;
    uint32_t out = static_cast<uint32_t>(a) << 24;
    for (int c = 0; c < 3; ++c) {
        const int shift = 16 - 8 * c;
        // Clamping to alpha first makes inputs with colour above alpha behave like premultiplied
        // ones in the steps that follow.
        int64_t v = std::min<int64_t>(byteAt(in, shift), a);
        const int64_t g = byteAt(glowCell, shift);
        // Glow moves v toward a by glowAmount/65536 · g/255 of the gap; 16711680 is 65536·255 and
        // 8355840 is half of it, for rounding to nearest. For a = 200, v = 100, g = 255 and amount
        // 65536 the added term is 100, so v reaches 200.
        v = std::min<int64_t>(v + (int64_t{look.glowAmount} * g * (a - v) + 8355840) / 16711680, a);
        if (weight != 0) {
            // The raster colour is scaled to this pixel's alpha with rounding, then mixed in at
            // weight/65536, so weight 65536 gives exactly p.
            const int64_t p = (a * look.raster[c] + 127) / 255;
            v = (p * weight + v * (65536 - int64_t{weight}) + 32768) / 65536;
        }
        // A scan row scales each colour by scanFactor/65536; 32768 rounds to nearest.
        if (scanRow) v = (v * look.scanFactor + 32768) / 65536;
        // The final clamp keeps every colour at or below alpha, since an amount above 1 can push v
        // past a.
        out |= static_cast<uint32_t>(std::min(v, a)) << shift;
    }
    return out;
}

TEST(PixelRows, FinishedRowsMatchThePlainFormula) {
    struct Case {
        int w;
        uint32_t glowAmount, scanFactor;
        bool glow, dots, scan;
    };
    // Amounts 0, 0.6, 1, 1.5 and 2 (65536 · 2 leaves only the upper part of the split product);
    // scan factors from 0 to 1.0; rows shorter than, equal to and longer than a vector; glow and
    // dots each present or absent.
    const Case cases[] = {
        {1, 39322, 58982, true, true, true},     {7, 131072, 0, true, true, true},
        {8, 65536, 65536, true, false, false},   {9, 0, 32768, false, true, true},
        {31, 131071, 1, true, true, false},      {67, 39322, 58982, true, true, true},
        {200, 131072, 65536, true, true, false}, {64, 98304, 58982, false, false, true},
        {23, 98304, 65536, true, true, true},
    };
    Random random;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "w " << c.w << ", amount " << c.glowAmount << ", scan " << c.scanFactor);
        PixelRowLook look;
        look.glowAmount = c.glowAmount;
        look.scanFactor = c.scanFactor;
        // Red in the raster is pinned to 255 so the top of the range is always tried; the other
        // two stay random.
        for (uint32_t& r : look.raster) r = random.below(256);
        look.raster[0] = 255;
        std::vector<uint32_t> row(static_cast<size_t>(c.w)), glow(row.size()), weight(row.size());
        for (int x = 0; x < c.w; ++x) {
            row[x] = anyPixel(random);
            // Runs of equal pixels and glow cells, as flat areas give them.
            if (x > 0 && random.below(3) == 0) row[x] = row[x - 1];
            // Glow cells are zero, all bits set, or random; weights fall at 0, at exactly 65536 or
            // anywhere between.
            glow[x] = random.below(4) == 0 ? 0 : random.below(3) == 0 ? 0xFFFFFFFFu : random.next();
            const uint32_t kind = random.below(4);
            weight[x] = kind == 0 ? 0 : kind == 1 ? 65536 : random.below(65537);
        }
        std::vector<uint32_t> expected(row.size());
        for (int x = 0; x < c.w; ++x)
            expected[x] = plainFinish(row[x], c.glow ? glow[x] : 0, c.dots ? weight[x] : 0, c.scan, look);
        for (PixelRowPath path : kPaths) {
            SCOPED_TRACE(static_cast<int>(path));
            // finishPixelRow works in place, so each path gets its own copy of the untouched row.
            std::vector<uint32_t> got = row;
            finishPixelRow(got.data(), c.w, c.glow ? glow.data() : nullptr, c.dots ? weight.data() : nullptr, c.scan,
                           look, path);
            for (int x = 0; x < c.w; ++x) ASSERT_EQ(got[x], expected[x]) << "x " << x << ", in " << std::hex << row[x];
        }
    }
}

TEST(PixelRows, EightPixelsLikeTheEightBeforeOrOneLaneOff) {
    // Groups of eight pixels, glow cells and dot weights repeating, as flat areas give them, each
    // group after the first either the same or with one lane of one of the three changed.
    PixelRowLook look;
    look.glowAmount = 98304;
    look.scanFactor = 39322;
    look.raster[0] = 200;
    Random random;
    const int w = 8 * 12 + 5;
    for (int changed = 0; changed < 4; ++changed) {
        SCOPED_TRACE(changed);
        std::vector<uint32_t> row(static_cast<size_t>(w)), glow(row.size()), weight(row.size());
        for (int x = 0; x < 8; ++x) {
            row[x] = anyPixel(random);
            glow[x] = random.below(2) == 0 ? 0 : random.next();
            weight[x] = random.below(2) == 0 ? 0 : random.below(65537);
        }
        for (int x = 8; x < w; ++x) {
            // Every pixel, glow cell and weight repeats the one eight places to its left, so each
            // group of eight matches the group before it.
            row[x] = row[x - 8];
            glow[x] = glow[x - 8];
            weight[x] = weight[x - 8];
        }
        // From group 2 on, every third group gets one lane changed: case 1 flips a red bit, case 2
        // a glow green bit, case 3 toggles the weight between 0 and 30000; case 0 changes nothing.
        // With w = 101 these are groups 2, 5, 8 and 11, all inside the row.
        for (int group = 2; group * 8 < w; group += 3) {
            const size_t at = static_cast<size_t>(group * 8) + random.below(8);
            if (changed == 1) row[at] ^= 0x00010000u;
            if (changed == 2) glow[at] ^= 0x00000100u;
            if (changed == 3) weight[at] = weight[at] == 0 ? 30000 : 0;
        }
        for (bool scan : {false, true}) {
            std::vector<uint32_t> expected(row.size());
            for (int x = 0; x < w; ++x) expected[x] = plainFinish(row[x], glow[x], weight[x], scan, look);
            for (PixelRowPath path : kPaths) {
                SCOPED_TRACE(testing::Message() << "scan " << scan << " path " << static_cast<int>(path));
                std::vector<uint32_t> got = row;
                finishPixelRow(got.data(), w, glow.data(), weight.data(), scan, look, path);
                for (int x = 0; x < w; ++x) ASSERT_EQ(got[x], expected[x]) << "x " << x << ", in " << std::hex << row[x];
            }
        }
    }
}

// Every side × side block (narrower at the right end) of `side` rows written plainly: the
// alpha-weighted mean of the colour, each pixel keeping its alpha.
std::vector<uint32_t> plainBlocks(std::vector<uint32_t> rows, int w, int side) {
    for (int x0 = 0; x0 < w; x0 += side) {
        const int x1 = std::min(x0 + side, w);
        uint64_t sumA = 0, sum[3] = {0, 0, 0};
        for (int y = 0; y < side; ++y) {
            for (int x = x0; x < x1; ++x) {
                const uint32_t p = rows[static_cast<size_t>(y) * w + x];
                sumA += p >> 24;
                // Colours are clamped to alpha before summing, the same as in the finish formula.
                for (int c = 0; c < 3; ++c) sum[c] += std::min(byteAt(p, 16 - 8 * c), p >> 24);
            }
        }
        for (int y = 0; y < side; ++y) {
            for (int x = x0; x < x1; ++x) {
                uint32_t& p = rows[static_cast<size_t>(y) * w + x];
                const uint64_t a = p >> 24;
                uint32_t out = static_cast<uint32_t>(a) << 24;
                for (int c = 0; c < 3 && sumA > 0; ++c)
                    out |= static_cast<uint32_t>((sumA / 2 + sum[c] * a) / sumA) << (16 - 8 * c);
                p = out;
            }
        }
    }
    return rows;
}

TEST(PixelRows, PairsAndQuadsAverageAsThePlainBlockMean) {
    Random random;
    for (int side : {2, 4}) {
        for (int w : {1, 2, 3, 7, 8, 9, 12, 16, 33, 101}) {
            SCOPED_TRACE(testing::Message() << "side " << side << " width " << w);
            // Blocks of one colour (plain or with colour above alpha), of no alpha, of full alpha
            // with one pixel off, and mixed ones.
            std::vector<uint32_t> rows(static_cast<size_t>(side * w));
            for (int x0 = 0; x0 < w; x0 += side) {
                const uint32_t kind = random.below(5);
                const uint32_t one = kind == 3 ? 0x40FF0080u : anyPixel(random);
                for (int y = 0; y < side; ++y) {
                    for (int x = x0; x < std::min(x0 + side, w); ++x) {
                        uint32_t& p = rows[static_cast<size_t>(y) * w + x];
                        p = kind == 0 ? anyPixel(random) : kind == 1 ? 0u : one;
                    }
                }
                // Kind 4 fills the block with one colour and then replaces a random pixel in its
                // first column, so one pixel differs.
                if (kind == 4) rows[static_cast<size_t>(random.below(side)) * w + x0] = anyPixel(random);
            }
            const std::vector<uint32_t> expected = plainBlocks(rows, w, side);
            for (PixelRowPath path : kPaths) {
                SCOPED_TRACE(static_cast<int>(path));
                std::vector<uint32_t> got = rows;
                // With side 2 the last two pointers alias row 0, but pixelatePairs only reads the
                // first two.
                uint32_t* const four[4] = {got.data(), got.data() + w, got.data() + (side == 4 ? 2 * w : 0),
                                           got.data() + (side == 4 ? 3 * w : 0)};
                if (side == 2) {
                    pixelatePairs(four[0], four[1], w, path);
                } else {
                    pixelateQuads(four, w, path);
                }
                for (size_t i = 0; i < got.size(); ++i)
                    ASSERT_EQ(got[i], expected[i]) << "pixel " << i << ", in " << std::hex << rows[i];
            }
        }
    }
}

TEST(PixelRows, BrightPixelsAreMarkedAndMarksStay) {
    Random random;
    for (int w : {1, 8, 13, 64, 77}) {
        SCOPED_TRACE(w);
        std::vector<uint32_t> row(static_cast<size_t>(w));
        std::vector<uint8_t> before(row.size());
        for (int x = 0; x < w; ++x) {
            const uint32_t a = random.below(3) == 0 ? 0 : random.below(256);
            // Around the threshold: brightest channel near 0.34 of alpha.
            const uint32_t top = std::min<uint32_t>(a * 17 / 50 + random.below(3), 255) - (random.below(2) ? 1 : 0);
            const uint32_t bright = random.below(4) == 0 ? random.below(256) : top;
            const int at = 8 * static_cast<int>(random.below(3));
            row[x] = a << 24 | (bright & 0xFF) << at;
            before[x] = random.below(5) == 0 ? 1 : 0;
        }
        for (PixelRowPath path : kPaths) {
            SCOPED_TRACE(static_cast<int>(path));
            std::vector<uint8_t> marks = before;
            markBrightPixels(row.data(), w, marks.data(), path);
            for (int x = 0; x < w; ++x) {
                const uint32_t a = row[x] >> 24;
                const uint32_t top = std::max({byteAt(row[x], 16), byteAt(row[x], 8), byteAt(row[x], 0)});
                // Lit means 50·top ≥ 17·a, a whole-number test of top/a ≥ 0.34: for alpha 100, a
                // top of 34 is lit and 33 is not.
                const bool lit = a != 0 && 50 * top >= 17 * a;
                // Marks are only ever set: a mark that was already there stays, whatever the pixel
                // holds.
                EXPECT_EQ(marks[x], (lit || before[x]) ? 1 : 0) << "x " << x << ", pixel " << std::hex << row[x];
            }
        }
    }
}

// A glow cell written plainly: each pixel's share with k from its brightest channel, rounded to
// nearest, summed over the cell and divided with rounding.
uint32_t plainGlowCell(const std::vector<uint32_t>& pixels) {
    int64_t sum[4] = {0, 0, 0, 0};
    for (uint32_t p : pixels) {
        const int64_t c[4] = {p >> 24, byteAt(p, 16), byteAt(p, 8), byteAt(p, 0)};
        if (c[0] == 0) continue;
        // k rises from 0 when the brightest channel is 0.35 of alpha to 1 when it equals alpha;
        // alpha itself is scaled by k as well.
        const double k = std::clamp((static_cast<double>(std::max({c[1], c[2], c[3]})) / c[0] - 0.35) / 0.65, 0.0, 1.0);
        for (int i = 0; i < 4; ++i) sum[i] += std::llround(k * c[i]);
    }
    const int64_t n = static_cast<int64_t>(pixels.size());
    uint32_t cell = 0;
    // The rounded mean is taken over the pixels actually in the cell: four, or two at an odd right
    // end.
    for (int i = 0; i < 4; ++i) cell |= static_cast<uint32_t>((sum[i] + n / 2) / n) << (24 - 8 * i);
    return cell;
}

TEST(PixelRows, GlowCellsOfTwoRowsAsThePlainFormula) {
    Random random;
    for (int w : {1, 2, 5, 16, 63}) {
        SCOPED_TRACE(w);
        std::vector<uint32_t> top(static_cast<size_t>(w)), bottom(top.size());
        for (int x = 0; x < w; ++x) {
            // Dark ground, bright lines at any alpha, colour above alpha, runs of one pixel.
            for (std::vector<uint32_t>* row : {&top, &bottom}) {
                const uint32_t kind = random.below(4);
                (*row)[x] = kind == 0 ? 0xFF03070Eu : kind == 1 && x > 0 ? (*row)[x - 1] : anyPixel(random);
            }
        }
        // A dark stretch of several cells in both rows, from an odd cell on.
        for (int x = 10; x < std::min(w, 40); ++x) top[x] = bottom[x] = 0xFF03070Eu;
        std::vector<uint8_t> bright(top.size(), 0);
        // Both rows mark into one array, because a glow cell spans a column pair in both rows.
        markBrightPixels(top.data(), w, bright.data(), PixelRowPath::PixelAtATime);
        markBrightPixels(bottom.data(), w, bright.data(), PixelRowPath::PixelAtATime);
        // One cell covers two columns, rounding up, so w = 5 gives 3 cells.
        const int cellsAcross = (w + 1) / 2;
        for (PixelRowPath path : kPaths) {
            SCOPED_TRACE(static_cast<int>(path));
            std::vector<uint32_t> cells(static_cast<size_t>(cellsAcross) + 1, 0xDEADBEEFu);
            glowCellsOfPairs(top.data(), bottom.data(), w, bright.data(), cells.data(), path);
            for (int gx = 0; gx < cellsAcross; ++gx) {
                std::vector<uint32_t> pixels;
                for (int x = 2 * gx; x < std::min(2 * gx + 2, w); ++x) {
                    pixels.push_back(top[x]);
                    pixels.push_back(bottom[x]);
                }
                ASSERT_EQ(cells[gx], plainGlowCell(pixels)) << "cell " << gx;
            }
            EXPECT_EQ(cells[cellsAcross], 0xDEADBEEFu) << "nothing past the row";
        }
    }
}

TEST(PixelRows, CellsSpreadAlongTheRow) {
    std::vector<uint32_t> cells(40);
    // Each byte of cell i holds i + 1, so any cell taken from the wrong place shows up.
    for (size_t i = 0; i < cells.size(); ++i) cells[i] = 0x01010101u * static_cast<uint32_t>(i + 1);
    // Cells of one to three pixels; rows ending mid-vector and mid-cell.
    for (int f : {1, 2, 3}) {
        for (int w : {1, 2, 7, 8, 9, 17, 40}) {
            SCOPED_TRACE(testing::Message() << "cells of " << f << ", w " << w);
            for (PixelRowPath path : kPaths) {
                SCOPED_TRACE(static_cast<int>(path));
                std::vector<uint32_t> out(static_cast<size_t>(w) + 1, 0xDEADBEEFu);
                spreadCells(cells.data(), f, w, out.data(), path);
                // Pixel x takes cell x / f; with f = 3, pixel 7 reads cell 2.
                for (int x = 0; x < w; ++x) ASSERT_EQ(out[x], cells[x / f]) << x;
                EXPECT_EQ(out[w], 0xDEADBEEFu) << "nothing past the row";
            }
        }
    }
}

TEST(PixelRows, FirstWordThatIsNotZero) {
    for (int n : {0, 1, 3, 4, 5, 8, 13}) {
        for (int at = 0; at <= n; ++at) {
            std::vector<uint32_t> words(static_cast<size_t>(n) + 1, 0u);
            // When at equals n, the only non-zero word lies past the end and the expected answer
            // is n, meaning no word in range was found; n = 0 always expects 0.
            words[static_cast<size_t>(at)] = at < n ? 0x80000000u : 7u;  // the spare word lies past the end
            EXPECT_EQ(firstLit(words.data(), n), at) << "n " << n;
        }
    }
}

}  // namespace
}  // namespace ot

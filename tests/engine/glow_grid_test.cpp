#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "draw/effects/glow_grid.hpp"

namespace ot {
namespace {

// One box pass written plainly: whole windows, edge cells repeated, each byte rounded to nearest.
std::vector<uint32_t> plainPass(const std::vector<uint32_t>& in, int gw, int gh, int r, bool alongRows) {
    std::vector<uint32_t> out(in.size());
    for (int y = 0; y < gh; ++y) {
        for (int x = 0; x < gw; ++x) {
            uint32_t cell = 0;
            for (int shift = 0; shift < 32; shift += 8) {
                uint32_t sum = 0;
                for (int d = -r; d <= r; ++d) {
                    const int cx = alongRows ? std::clamp(x + d, 0, gw - 1) : x;
                    const int cy = alongRows ? y : std::clamp(y + d, 0, gh - 1);
                    sum += (in[static_cast<size_t>(cy) * gw + cx] >> shift) & 0xFFu;
                }
                cell |= ((sum + r) / (2 * r + 1)) << shift;
            }
            out[static_cast<size_t>(y) * gw + x] = cell;
        }
    }
    return out;
}

TEST(GlowGrid, EveryPathBlursAsThePlainBoxPasses) {
    struct Case {
        int gw, gh, radius;
    };
    // Odd and even sides (a last cell or row without a partner), a single cell, radii 1 to the
    // largest, windows past both edges.
    std::vector<Case> cases = {{1, 1, 1}, {2, 3, 2}, {7, 5, 3}, {33, 17, 4}, {64, 48, 8}, {45, 70, 32}, {101, 9, 5}};
    // Every radius, so that every window length's division is met.
    for (int radius = 1; radius <= 32; ++radius) cases.push_back({9 + radius % 4, 8 + radius % 3, radius});
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.gw << " x " << c.gh << " radius " << c.radius);
        // Empty rows, empty stretches within rows and full bytes beside scattered values.
        std::vector<uint32_t> grid(static_cast<size_t>(c.gw) * c.gh, 0u);
        uint32_t seed = 2463534242u;
        for (int y = 0; y < c.gh; ++y) {
            for (int x = 0; x < c.gw; ++x) {
                seed ^= seed << 13;
                seed ^= seed >> 17;
                seed ^= seed << 5;
                if (y % 7 == 3 || seed % 5 == 0) continue;
                grid[static_cast<size_t>(y) * c.gw + x] = seed % 4 == 0 ? 0xFFFFFFFFu : seed;
            }
        }
        const int half = std::max(c.radius / 2, 1);
        std::vector<uint32_t> expected = plainPass(grid, c.gw, c.gh, c.radius, true);
        expected = plainPass(expected, c.gw, c.gh, c.radius, false);
        expected = plainPass(expected, c.gw, c.gh, half, true);
        expected = plainPass(expected, c.gw, c.gh, half, false);
        for (PixelRowPath path : {PixelRowPath::PixelAtATime, PixelRowPath::Vectors256}) {
            SCOPED_TRACE(static_cast<int>(path));
            std::vector<uint32_t> got = grid;
            std::vector<uint32_t> scratch(grid.size());
            blurGlowGrid(got, scratch, c.gw, c.gh, c.radius, path);
            for (size_t i = 0; i < got.size(); ++i) ASSERT_EQ(got[i], expected[i]) << "cell " << i;
        }
    }
}

}  // namespace
}  // namespace ot

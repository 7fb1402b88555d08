/*
 * Scales the colour channels of each pixel that is not fully transparent by a random factor near 1
 * that is shared by a block of c × c pixels. Alpha is kept, and channels stay within it. The
 * generator starts from a fixed seed on each call, so equal inputs give the same grain.
 */
#include <algorithm>
#include <cmath>
#include <vector>

#include "draw/frame_steps.hpp"
#include "draw/xorshift.hpp"
#include "ot/image.hpp"
#include "ot/style.hpp"

namespace ot {

namespace {

constexpr uint32_t kGrainSeed = 26529;

}  // namespace

void applyFilmGrain(Image& target, const MapStyle& style, double s) {
    // The negated test also returns early when grain is NaN.
    if (!(style.grain > 0.0)) return;
    ImagePixels px(target);
    if (!px.isValid()) return;
    // Rounds the cell size to the nearest pixel: s = 1.5 and grainSize = 3 give trunc(5.0) = 5.
    const double cell = std::trunc(s * style.grainSize + 0.5);
    // Holds the cell size within 1 … 32767; a result below 1, or NaN, gives 1.
    const int c = cell >= 1.0 ? static_cast<int>(std::min(cell, 32767.0)) : 1;
    const double amount = std::min(style.grain, 1.0);
    // Holds one factor per cell column plus one spare, so x / c is always in range: width 10 and c
    // = 4 give 3 factors for indices 0 … 2.
    std::vector<double> factors(static_cast<size_t>((px.width() + c) / c), 1.0);
    XorShift32 rng(kGrainSeed);
    for (int y = 0; y < px.height(); ++y) {
        // The factors are drawn anew only on the first row of each cell row, so each c × c block
        // shares one factor.
        if (y % c == 0)
            for (double& f : factors) f = 1.0 + 0.9 * amount * (rng.unit() - 0.5);
        uint32_t* row = px.row(y);
        for (int x = 0; x < px.width(); ++x) {
            const uint32_t p = row[x];
            const uint32_t a = p >> 24;
            // Fully transparent pixels stay 0.
            if (a == 0) continue;
            const double f = factors[static_cast<size_t>(x / c)];
            uint32_t out = a << 24;
            for (int shift = 0; shift < 24; shift += 8) {
                // Premultiplied: a channel never exceeds its alpha.
                const double v = std::min(std::max(f * ((p >> shift) & 0xFFu), 0.0), static_cast<double>(a));
                // Rounds to nearest; v is at most a ≤ 255, so it fits its byte.
                out |= static_cast<uint32_t>(v + 0.5) << shift;
            }
            row[x] = out;
        }
    }
}

}  // namespace ot

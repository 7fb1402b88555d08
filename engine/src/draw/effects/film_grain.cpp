#include <algorithm>
#include <cmath>
#include <vector>

#include "draw/frame_steps.hpp"
#include "core/xorshift.hpp"
#include "ot/image.hpp"
#include "ot/style.hpp"

namespace ot {

namespace {

constexpr uint32_t kGrainSeed = 26529;

}  // namespace

void applyFilmGrain(Image& target, const MapStyle& style, double s) {
    if (!(style.grain > 0.0)) return;
    ImagePixels px(target);
    if (!px.isValid()) return;
    const double cell = std::trunc(s * style.grainSize + 0.5);
    const int c = cell >= 1.0 ? static_cast<int>(std::min(cell, 32767.0)) : 1;
    const double amount = std::min(style.grain, 1.0);
    std::vector<double> factors(static_cast<size_t>((px.width() + c) / c), 1.0);
    XorShift32 rng(kGrainSeed);
    for (int y = 0; y < px.height(); ++y) {
        if (y % c == 0)
            for (double& f : factors) f = 1.0 + 0.9 * amount * (rng.unit() - 0.5);
        uint32_t* row = px.row(y);
        // The cell x / c, counted along the row.
        int cell = 0;
        int inCell = 0;
        for (int x = 0; x < px.width(); ++x) {
            const uint32_t p = row[x];
            const uint32_t a = p >> 24;
            const double f = factors[static_cast<size_t>(cell)];
            if (++inCell == c) {
                inCell = 0;
                ++cell;
            }
            if (a == 0) continue;
            uint32_t out = a << 24;
#pragma GCC unroll 3
            for (int shift = 0; shift < 24; shift += 8) {
                // Premultiplied: a channel never exceeds its alpha. The factor is above 0, and
                // rounding f × v at or above alpha gives at least alpha, so the rounded product
                // held to alpha is the product held to alpha, rounded.
                const uint32_t v = static_cast<uint32_t>(f * ((p >> shift) & 0xFFu) + 0.5);
                out |= std::min(v, a) << shift;
            }
            row[x] = out;
        }
    }
}

}  // namespace ot

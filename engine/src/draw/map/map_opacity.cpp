/*
 * Fades the image by scaling each pixel's four bytes, alpha included, by one factor; an opacity of
 * 0.999 or more, or not a number, leaves it untouched.
 */
#include <algorithm>
#include <cmath>

#include "draw/frame_steps.hpp"
#include "ot/image.hpp"

namespace ot {

void applyOpacity(Image& target, double opacity) {
    if (!(opacity < 0.999)) return;
    ImagePixels px(target);
    if (!px.isValid()) return;
    // The factor is in 256ths, rounded: 0.5 gives 128, and a negative opacity gives 0.
    const uint32_t k = opacity < 0.0 ? 0u : static_cast<uint32_t>(std::trunc(std::min(opacity, 1.0) * 256.0 + 0.5));
    for (int y = 0; y < px.height(); ++y) {
        uint32_t* row = px.row(y);
        for (int x = 0; x < px.width(); ++x) {
            const uint32_t p = row[x];
            uint32_t out = 0;
            // With k = 128, a byte of 0xFF becomes 255 × 128 >> 8 = 127.
            for (int shift = 0; shift < 32; shift += 8) out |= ((((p >> shift) & 0xFFu) * k) >> 8) << shift;
            row[x] = out;
        }
    }
}

}  // namespace ot

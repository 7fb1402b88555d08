#include <algorithm>
#include <cmath>

#include "draw/effects/blur_paths.hpp"
#include "draw/frame_steps.hpp"
#include "gfx/scratch_image.hpp"
#include "ot/context.hpp"
#include "ot/gradient.hpp"
#include "ot/image.hpp"
#include "ot/projector.hpp"
#include "ot/style.hpp"

namespace ot {

namespace {

constexpr double kMaxBlurAt1080 = 28.0;
constexpr double kSharpBand = 0.18;  // half-height of the sharp band, fraction of the frame

}  // namespace

void applyTiltShift(Image& target, const Projector& projector, const MapStyle& style, double s) {
    if (!style.depthBlur || !projector.tilted || !(style.depthBlurAmount > 0.0)) return;
    const double r = std::trunc(s * std::min(style.depthBlurAmount, 1.0) * kMaxBlurAt1080 + 0.5);
    if (!(r >= 1.0)) return;
    const auto radius = static_cast<int32_t>(std::min(r, 32767.0));

    const double H = projector.view.height;
    const double c = std::clamp((style.focusPlane + 1.0) / 2.0, 0.0, 1.0);
    const double t = std::clamp(H > 0 ? (H * c) / H : H * c, 0.0, 1.0);
    Gradient keep = Gradient::linear(0, 0, 0, H);
    keep.addStop(0.0, 0xFFFFFFFFu);
    keep.addStop(std::max(t - kSharpBand, 0.0), 0x00FFFFFFu);
    keep.addStop(t >= 1.0 - kSharpBand ? 1.0 : t + kSharpBand, 0x00FFFFFFu);
    keep.addStop(1.0, 0xFFFFFFFFu);
    // Rows well inside the band between the two transparent stops come out transparent and would
    // leave the target as it is, so only the rows above and below it are masked and blitted.
    const double bandTop = std::max(t - kSharpBand, 0.0) * H;
    const double bandBottom = (t >= 1.0 - kSharpBand ? 1.0 : t + kSharpBand) * H;
    const int skipFrom = std::clamp(static_cast<int>(std::ceil(bandTop)) + 1, 0, target.height());
    const int skipTo = std::clamp(static_cast<int>(std::floor(bandBottom)) - 1, skipFrom, target.height());
    // The rows left as they are need not be blurred, nor copied where no other row's blur reaches.
    const int reach = blurReach(radius);
    ScratchImage lease(target, skipFrom + reach, skipTo - reach);
    if (lease.isEmpty()) return;
    Image& blurred = lease.image();
    blurImageOutsideRows(blurred, radius, skipFrom, skipTo);
    const int parts[2][2] = {{0, skipFrom}, {skipTo, blurred.height()}};
    for (const auto& rows : parts) {
        if (rows[1] <= rows[0]) continue;
        {
            // The copy keeps its blur away from the focus row and turns transparent near it.
            Context mc(blurred);
            mc.clipToRect(0, rows[0], blurred.width(), rows[1] - rows[0]);
            mc.setCompOp(CompOp::DstIn);
            mc.setFillStyle(keep);
            mc.fillAll();
        }
        Context over(target);
        over.clipToRect(0, rows[0], target.width(), rows[1] - rows[0]);
        over.blitImage(0, 0, blurred);
    }
}

}  // namespace ot

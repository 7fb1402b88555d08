#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "draw/frame_steps.hpp"
#include "ot/blur.hpp"
#include "ot/context.hpp"
#include "ot/gradient.hpp"
#include "ot/image.hpp"
#include "ot/projector.hpp"
#include "ot/style.hpp"
#include "ot/view.hpp"

namespace ot {
namespace {

// The depth blur written plainly: a blurred copy of the whole frame, masked over the whole frame
// by the vertical gradient (opaque at the edges, transparent 0.18 of the height around the focus
// row) and laid over the frame.
Image plainTiltShift(const Image& source, double focusPlane, int radius) {
  Image out = source.deepCopy();
  Image blurred = source.deepCopy();
  blurImage(blurred, radius);
  const double H = source.height();
  const double t = std::clamp((focusPlane + 1.0) / 2.0, 0.0, 1.0);
  Gradient keep = Gradient::linear(0, 0, 0, H);
  keep.addStop(0.0, 0xFFFFFFFFu);
  keep.addStop(std::max(t - 0.18, 0.0), 0x00FFFFFFu);
  keep.addStop(t >= 0.82 ? 1.0 : t + 0.18, 0x00FFFFFFu);
  keep.addStop(1.0, 0xFFFFFFFFu);
  {
    Context mc(blurred);
    mc.setCompOp(CompOp::DstIn);
    mc.setFillStyle(keep);
    mc.fillAll();
  }
  Context over(out);
  over.blitImage(0, 0, blurred);
  return out;
}

// Stripes and a checker of opaque and half-transparent pixels, sharp in both directions.
Image stripes(int w, int h) {
  Image image(w, h);
  ImagePixels px(image);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const bool on = (x / 3 + y / 2) % 2 == 0;
      px.row(y)[x] = on ? 0xFFE0F010u : (y % 5 == 0 ? 0x80402000u : 0xFF102030u);
    }
  return image;
}

TEST(TiltShift, EveryPixelAsTheWholeFrameMask) {
  struct Case {
    int w, h;
    double focusPlane;
  };
  // Focus in the middle, near and at either edge, band edges on and between pixel rows.
  const Case cases[] = {{120, 90, 0.0}, {97, 61, -1.0}, {80, 77, -0.7}, {64, 100, 0.66}, {50, 43, 1.0}, {33, 7, 0.3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.w << " x " << c.h << " focus " << c.focusPlane);
    View view;
    view.width = c.w;
    view.height = c.h;
    view.tiltX = 0.6;
    const Projector projector(view);
    MapStyle style;
    style.depthBlur = true;
    style.depthBlurAmount = 0.25;
    style.focusPlane = c.focusPlane;
    Image image = stripes(c.w, c.h);
    const Image expected = plainTiltShift(image, c.focusPlane, static_cast<int>(std::trunc(0.25 * 28.0 + 0.5)));
    applyTiltShift(image, projector, style, 1.0);
    int differing = 0;
    for (int y = 0; y < c.h; ++y)
      for (int x = 0; x < c.w; ++x) differing += image.pixelAt(x, y) != expected.pixelAt(x, y);
    EXPECT_EQ(differing, 0);
    // The blur reached the frame: rows far from the focus changed.
    const int farRow = c.focusPlane > 0 ? 0 : c.h - 1;
    int changed = 0;
    const Image plain = stripes(c.w, c.h);
    for (int x = 0; x < c.w; ++x) changed += image.pixelAt(x, farRow) != plain.pixelAt(x, farRow);
    EXPECT_GT(changed, c.w / 2);
  }
}

}  // namespace
}  // namespace ot

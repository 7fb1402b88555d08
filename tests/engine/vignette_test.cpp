// The vignette is laid over the frame only where its kept layer has ink; the frame must come
// out as if the whole layer had been laid over it.

#include <gtest/gtest.h>

#include <cstdint>

#include "draw/frame_steps.hpp"
#include "gfx_test_support.hpp"
#include "ot/context.hpp"
#include "ot/image.hpp"
#include "ot/rgba.hpp"
#include "ot/style.hpp"
#include "ot/view.hpp"

namespace ot {
namespace {

// A ground of many colours, some of them not opaque.
Image patternedGround(int w, int h) {
  Image image(w, h);
  ImagePixels px(image);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const uint32_t a = (x + 3 * y) % 5 == 0 ? 0x90u : 0xFFu;
      const uint32_t c = (x * 7 + y * 13) % 256 * a / 255;
      px.row(y)[x] = a << 24 | c << 16 | (255 - c) * a / 255 << 8 | (x * y) % 256 * a / 255;
    }
  }
  return image;
}

TEST(Vignette, EveryPixelAsTheWholeLayerLaidOver) {
  struct Case {
    const char* name;
    int w, h;
    int shape;
    double width, softness, angle, length, amount;
  };
  const Case cases[] = {
      {"soft corners", 360, 180, 0, 1.5, 0.85, 0, 1, 0.28},
      {"wide ring, odd sides", 301, 77, 0, 0.55, 0.6, 0, 1, 1.0},
      {"no clear middle", 64, 300, 0, 0.0, 1.0, 0, 1, 0.7},
      {"turned ellipse", 333, 211, 1, 0.8, 0.9, 30, 2.5, 0.9},
      {"taller than a band", 97, 33, 1, 0.9, 0.95, 90, 4.0, 1.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MapStyle style;
    style.vignette = true;
    style.vignetteShape = c.shape;
    style.vignetteWidth = c.width;
    style.vignetteSoftness = c.softness;
    style.vignetteAngle = c.angle;
    style.vignetteLength = c.length;
    style.vignetteAmount = c.amount;
    style.vignetteColour = Rgba{0.02, 0.05, 0.1, 1};
    const View view = test::frameView(c.w, c.h);
    // The whole layer: copied, not laid over, so every pixel of it arrives.
    Image layer(c.w, c.h);
    {
      Context ctx(layer);
      ctx.setCompOp(CompOp::SrcCopy);
      drawVignette(ctx, style, view);
    }
    Image expected = patternedGround(c.w, c.h);
    {
      Context ctx(expected);
      ctx.blitImage(0, 0, layer);
    }
    Image drawn = patternedGround(c.w, c.h);
    {
      Context ctx(drawn);
      drawVignette(ctx, style, view);
    }
    EXPECT_TRUE(test::sameBytes(drawn, expected));
    EXPECT_GT(test::coveredPixels(layer), c.w * c.h / 200);
  }
}

}  // namespace
}  // namespace ot

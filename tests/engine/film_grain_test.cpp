#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "draw/frame_steps.hpp"
#include "core/xorshift.hpp"
#include "ot/image.hpp"
#include "ot/style.hpp"

namespace ot {
namespace {

// The grain written plainly: a factor per cell of c × c pixels drawn row of cells by row of cells
// from the fixed seed, every channel scaled, held within 0 … alpha and rounded.
std::vector<uint32_t> plainGrain(const std::vector<uint32_t>& in, int w, int h, double amount, int c) {
  std::vector<uint32_t> out = in;
  std::vector<double> factors(static_cast<size_t>((w + c) / c), 1.0);
  XorShift32 rng(26529);
  for (int y = 0; y < h; ++y) {
    if (y % c == 0)
      for (double& f : factors) f = 1.0 + 0.9 * amount * (rng.unit() - 0.5);
    for (int x = 0; x < w; ++x) {
      const uint32_t p = in[static_cast<size_t>(y) * w + x];
      const uint32_t a = p >> 24;
      if (a == 0) continue;
      uint32_t q = a << 24;
      for (int shift = 0; shift < 24; shift += 8) {
        const double v = std::clamp(factors[static_cast<size_t>(x / c)] * ((p >> shift) & 0xFFu), 0.0, double(a));
        q |= static_cast<uint32_t>(v + 0.5) << shift;
      }
      out[static_cast<size_t>(y) * w + x] = q;
    }
  }
  return out;
}

TEST(FilmGrain, EveryPixelAsThePlainFormula) {
  struct Case {
    int w, h;
    double grain, grainSize, scale;
  };
  // Cells of 1, 3 and 7 pixels, sides that are no multiple of them, full grain and beyond.
  const Case cases[] = {{37, 11, 0.18, 1, 1}, {40, 23, 1.0, 3, 1}, {29, 31, 2.5, 3.5, 2}, {5, 3, 0.5, 1, 0.4}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.w << " x " << c.h << " grain " << c.grain << " size " << c.grainSize);
    std::vector<uint32_t> source(static_cast<size_t>(c.w) * c.h);
    uint32_t seed = 99991u;
    for (uint32_t& p : source) {
      seed = seed * 1103515245u + 12345u;
      const uint32_t a = (seed >> 24) % 5 == 0 ? 0 : (seed >> 24) % 4 == 0 ? 255 : (seed >> 16) & 255;
      // Channels up to alpha, some at alpha, so that brightening meets the limit.
      p = a << 24 | std::min(a, (seed >> 8) & 255) << 16 | (a * 3 / 4) << 8 | a;
    }
    Image image(c.w, c.h);
    {
      ImagePixels px(image);
      for (int y = 0; y < c.h; ++y) std::copy_n(&source[static_cast<size_t>(y) * c.w], c.w, px.row(y));
    }
    MapStyle style;
    style.grain = c.grain;
    style.grainSize = c.grainSize;
    applyFilmGrain(image, style, c.scale);
    const int cell = std::max(1, static_cast<int>(std::trunc(c.scale * c.grainSize + 0.5)));
    const std::vector<uint32_t> expected = plainGrain(source, c.w, c.h, std::min(c.grain, 1.0), cell);
    for (int y = 0; y < c.h; ++y)
      for (int x = 0; x < c.w; ++x) ASSERT_EQ(image.pixelAt(x, y), expected[static_cast<size_t>(y) * c.w + x]) << x << "," << y;
  }
}

}  // namespace
}  // namespace ot

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "draw/effects/blur_paths.hpp"
#include "gfx_test_support.hpp"
#include "ot/blur.hpp"
#include "ot/image.hpp"

namespace ot {
namespace {

// Straight from the definition: every output sums its clamped window anew.
std::vector<uint32_t> naivePass(const std::vector<uint32_t>& in, int r) {
  const int n = static_cast<int>(in.size());
  const uint32_t q = 65536u / static_cast<uint32_t>(2 * r + 1);
  std::vector<uint32_t> out(in.size());
  for (int i = 0; i < n; ++i) {
    uint32_t s[4] = {0, 0, 0, 0};
    for (int k = i - r; k <= i + r; ++k) {
      const uint32_t p = in[std::clamp(k, 0, n - 1)];
      for (int c = 0; c < 4; ++c) s[c] += (p >> (24 - 8 * c)) & 0xFFu;
    }
    uint32_t v = 0;
    for (int c = 0; c < 4; ++c) v |= ((s[c] * q) >> 16) << (24 - 8 * c);
    out[i] = v;
  }
  return out;
}

std::vector<uint32_t> naiveBlur(std::vector<uint32_t> px, int w, int h, const int radii[3]) {
  for (int y = 0; y < h; ++y) {
    std::vector<uint32_t> row(px.begin() + y * w, px.begin() + (y + 1) * w);
    for (int p = 0; p < 3; ++p) row = naivePass(row, radii[p]);
    std::copy(row.begin(), row.end(), px.begin() + y * w);
  }
  for (int x = 0; x < w; ++x) {
    std::vector<uint32_t> col(h);
    for (int y = 0; y < h; ++y) col[y] = px[y * w + x];
    for (int p = 0; p < 3; ++p) col = naivePass(col, radii[p]);
    for (int y = 0; y < h; ++y) px[y * w + x] = col[y];
  }
  return px;
}

TEST(Blur, UniformWhiteLosesToTheRoundingDown) {
  for (int radius : {1, 2, 3, 5, 10, 28}) {
    SCOPED_TRACE(radius);
    Image image = test::filledImage(150, 20, 0xFFFFFFFFu);
    blurImage(image, radius);
    for (int y = 0; y < 20; y += 7) {
      for (int x = 0; x < 150; x += 13) ASSERT_EQ(image.pixelAt(x, y), 0xF9F9F9F9u) << x << "," << y;
    }
  }
  Image black = test::filledImage(10, 10, 0);
  blurImage(black, 4);
  EXPECT_EQ(black.pixelAt(5, 5), 0u);
}

// Premultiplied noise: every channel at most its alpha, full white and clear pixels among them.
std::vector<uint32_t> noise(int w, int h, uint32_t seed) {
  std::vector<uint32_t> px(static_cast<std::size_t>(w) * h);
  uint32_t x = seed;
  for (uint32_t& p : px) {
    x = x * 1103515245u + 12345u;
    const uint32_t a = (x >> 16) & 0xFFu;
    const uint32_t pick = (x >> 8) & 7u;
    p = pick == 0 ? 0xFFFFFFFFu : pick == 1 ? 0u : a << 24 | (a / 2) << 16 | (a / 3) << 8 | (a / 4);
  }
  return px;
}

Image imageOf(const std::vector<uint32_t>& source, int w, int h) {
  Image image(w, h);
  ImagePixels px(image);
  for (int y = 0; y < h; ++y) std::copy(source.begin() + y * w, source.begin() + (y + 1) * w, px.row(y));
  return image;
}

// Along every path blurImage may take, and through blurImage itself.
void expectBlurredAsDefined(const std::vector<uint32_t>& source, int w, int h, int radius) {
  const int passes[3] = {radius, 2 * radius / 3 + 1, radius / 2 + 1};
  const std::vector<uint32_t> expected = naiveBlur(source, w, h, passes);
  const BlurPath paths[] = {BlurPath::PixelAtATime, BlurPath::Vectors128, BlurPath::Vectors256, BlurPath::Vectors512};
  for (int k = 0; k <= 4; ++k) {
    SCOPED_TRACE(k < 4 ? "path " + std::to_string(k) : std::string("blurImage"));
    Image image = imageOf(source, w, h);
    if (k < 4) {
      blurImageAlong(image, radius, paths[k]);
    } else {
      blurImage(image, radius);
    }
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) ASSERT_EQ(image.pixelAt(x, y), expected[y * w + x]) << x << "," << y;
    }
  }
}

void expectBlurredAsDefined(int w, int h, int radius, uint32_t seed) {
  expectBlurredAsDefined(noise(w, h, seed), w, h, radius);
}

TEST(Blur, ClearBandsAmongSinglePixels) {
  // Pixels on the last row or column of a band of sixteen, in the image's last corner and on its
  // first row, the rest clear: bands with nothing in them lie next to bands with one pixel.
  const int w = 70;
  const int h = 50;
  const std::vector<std::vector<std::pair<int, int>>> layouts = {
      {}, {{15, 31}}, {{69, 49}}, {{32, 0}, {47, 16}}, {{0, 15}, {16, 0}, {63, 47}}};
  for (std::size_t k = 0; k < layouts.size(); ++k) {
    std::vector<uint32_t> source(static_cast<std::size_t>(w) * h, 0u);
    for (auto [x, y] : layouts[k]) source[static_cast<std::size_t>(y) * w + x] = 0xFFFFFFFFu;
    for (int radius : {2, 20}) {
      SCOPED_TRACE(testing::Message() << "layout " << k << " radius " << radius);
      expectBlurredAsDefined(source, w, h, radius);
    }
  }
}

TEST(Blur, StretchesJustBeyondOrWithinEachOthersReach) {
  // Radius 1 passes 1, 1 and 1 pixels: a pixel reaches 3 away; radius 4 passes 4, 3 and 3: 10
  // away. Runs of white in one band of rows and in one band of columns, gaps from the reach to
  // past twice it; a run reaching the image's edge.
  const int w = 160;
  const int h = 150;
  for (int radius : {1, 4}) {
    const int reach = radius == 1 ? 3 : 10;
    for (int gap : {reach, 2 * reach - 1, 2 * reach, 2 * reach + 1, 2 * reach + 2, 2 * reach + 3, 4 * reach}) {
      std::vector<uint32_t> source(static_cast<std::size_t>(w) * h, 0u);
      auto run = [&](int x, int y, int dx, int dy) {
        for (int k = 0; k < 12; ++k) source[static_cast<std::size_t>(y + k * dy) * w + x + k * dx] = 0xFFFFFFFFu;
      };
      run(20, 20, 1, 0);
      run(32 + gap, 21, 1, 0);
      run(100, 40, 0, 1);
      run(101, 52 + gap, 0, 1);
      run(w - 12, 140, 1, 0);
      SCOPED_TRACE(testing::Message() << "radius " << radius << " gap " << gap);
      expectBlurredAsDefined(source, w, h, radius);
    }
  }
}

TEST(Blur, WhatTheRowsLeaveJustInsideTheNextBandOfColumns) {
  // A white pixel at every column from 8 to 40: its blur along the row ends one, two or three
  // pixels into the next band of sixteen columns, however the part it lies in falls on them.
  const int w = 64;
  const int h = 40;
  for (int x = 8; x <= 40; ++x) {
    std::vector<uint32_t> source(static_cast<std::size_t>(w) * h, 0u);
    source[static_cast<std::size_t>(7) * w + x] = 0xFFFFFFFFu;
    SCOPED_TRACE(x);
    expectBlurredAsDefined(source, w, h, 1);
  }
}

TEST(Blur, MatchesTheBoxPassesPixelForPixel) {
  // 300 columns: whole tiles and a part tile in both directions.
  for (int radius : {1, 3, 10}) {
    SCOPED_TRACE(radius);
    expectBlurredAsDefined(300, 23, radius, 12345);
  }
}

TEST(Blur, OddSizesEdgesAndRadiiBeyondTheImage) {
  struct Case {
    int w, h, radius;
  };
  // Sides that are no multiple of the 4, 16 or 128 pixels blurred together, windows reaching past
  // both edges, the largest radius whose sums fit 16 bits, and radii beyond it.
  const Case cases[] = {{1, 1, 1},    {1, 1, 40},   {2, 3, 5},    {3, 17, 2},   {17, 3, 9},  {5, 33, 64},
                        {37, 19, 7},  {19, 37, 30}, {33, 18, 128}, {18, 33, 129}, {41, 7, 200}, {129, 35, 17},
                        {7, 141, 11}, {64, 64, 63}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.w << " x " << c.h << " radius " << c.radius);
    expectBlurredAsDefined(c.w, c.h, c.radius, static_cast<uint32_t>(c.w * 131 + c.h * 7 + c.radius));
  }
}

TEST(Blur, RowsOutsideASkippedRangeAsTheWholeBlurHasThem) {
  // Ranges whose two sides lie further apart than twice the reach (radius 4: 10 rows), so the
  // rows between are neither blurred along x nor down the columns, nor read; ranges just within twice the
  // reach; ranges at the image's edges, past them and empty. Clear bands above and below.
  const int w = 90;
  const int h = 200;
  std::vector<uint32_t> source = noise(w, h, 777);
  std::fill(source.begin(), source.begin() + 20 * w, 0u);
  std::fill(source.begin() + 150 * w, source.begin() + 170 * w, 0u);
  struct Range {
    int from, to;
  };
  const Range ranges[] = {{40, 160}, {30, 51}, {30, 50}, {0, 120}, {-5, 190}, {100, 200}, {60, 260},
                          {17, 49}, {80, 80}, {90, 10}};
  const BlurPath paths[] = {BlurPath::PixelAtATime, BlurPath::Vectors128, BlurPath::Vectors256, BlurPath::Vectors512};
  for (int radius : {1, 4, 30}) {
    const int passes[3] = {radius, 2 * radius / 3 + 1, radius / 2 + 1};
    const std::vector<uint32_t> expected = naiveBlur(source, w, h, passes);
    for (const Range& range : ranges) {
      for (BlurPath path : paths) {
        SCOPED_TRACE(testing::Message() << "radius " << radius << " rows " << range.from << " to " << range.to
                                        << " path " << static_cast<int>(path));
        // The rows out of every kept row's reach may hold anything.
        std::vector<uint32_t> given = source;
        const std::vector<uint32_t> other = noise(w, h, 4242);
        for (int y = std::max(range.from + blurReach(radius), 0); y < std::min(range.to - blurReach(radius), h); ++y)
          std::copy_n(other.begin() + y * w, w, given.begin() + y * w);
        Image image = imageOf(given, w, h);
        blurImageOutsideRows(image, radius, range.from, range.to, path);
        for (int y = 0; y < h; ++y) {
          if (y >= range.from && y < range.to) continue;
          for (int x = 0; x < w; ++x) ASSERT_EQ(image.pixelAt(x, y), expected[y * w + x]) << x << "," << y;
        }
      }
    }
  }
}

TEST(Blur, AlphaOnlyImagesAsTheFourChannelBlurHasThem) {
  // Alphas of noise with clear bands and opaque runs, sides no multiple of four, a radius beyond
  // the vectors' reach.
  struct Case {
    int w, h, radius;
  };
  const Case cases[] = {{1, 1, 3}, {5, 3, 1}, {37, 41, 4}, {90, 70, 12}, {66, 19, 129}, {131, 35, 30}};
  for (const Case& c : cases) {
    std::vector<uint32_t> source = noise(c.w, c.h, static_cast<uint32_t>(c.w * 31 + c.h));
    for (uint32_t& p : source) p &= 0xFF000000u;
    for (int y = c.h / 3; y < c.h / 2; ++y) {
      for (int x = 0; x < c.w; ++x) source[static_cast<std::size_t>(y) * c.w + x] = x % 7 < 3 ? 0u : 0xFF000000u;
    }
    const int passes[3] = {c.radius, 2 * c.radius / 3 + 1, c.radius / 2 + 1};
    const std::vector<uint32_t> expected = naiveBlur(source, c.w, c.h, passes);
    for (BlurPath path : {BlurPath::PixelAtATime, BlurPath::Vectors128, BlurPath::Vectors256, BlurPath::Vectors512}) {
      SCOPED_TRACE(testing::Message() << c.w << " x " << c.h << " radius " << c.radius << " path "
                                      << static_cast<int>(path));
      Image image = imageOf(source, c.w, c.h);
      blurAlphaOnly(image, c.radius, path);
      for (int y = 0; y < c.h; ++y) {
        for (int x = 0; x < c.w; ++x) ASSERT_EQ(image.pixelAt(x, y), expected[y * c.w + x]) << x << "," << y;
      }
    }
  }
}

TEST(Blur, OpaqueWhiteAtTheLargestSumsKeepsItsLevel) {
  // 255 × (2r + 1) pixels' worth of sum: 65,535 at radius 128, one step from overflowing 16 bits.
  for (int radius : {127, 128, 129}) {
    SCOPED_TRACE(radius);
    const int passes[3] = {radius, 2 * radius / 3 + 1, radius / 2 + 1};
    uint32_t v = 255;
    for (int p = 0; p < 3; ++p) v = (v * (2 * passes[p] + 1) * (65536u / (2 * passes[p] + 1))) >> 16;
    for (int p = 0; p < 3; ++p) v = (v * (2 * passes[p] + 1) * (65536u / (2 * passes[p] + 1))) >> 16;
    const uint32_t expected = v * 0x01010101u;
    for (BlurPath path : {BlurPath::PixelAtATime, BlurPath::Vectors128, BlurPath::Vectors256, BlurPath::Vectors512}) {
      SCOPED_TRACE(static_cast<int>(path));
      Image image = test::filledImage(40, 300, 0xFFFFFFFFu);
      blurImageAlong(image, radius, path);
      for (int y = 0; y < 300; y += 37) ASSERT_EQ(image.pixelAt(y % 40, y), expected) << y;
    }
  }
}

TEST(Blur, ThinImagesBlurAlongTheirLongSide) {
  Image column(1, 21);
  {
    ImagePixels px(column);
    px.row(10)[0] = 0xFFFFFFFFu;
  }
  blurImage(column, 2);
  EXPECT_EQ(column.pixelAt(0, 0), 0u);
  EXPECT_GT(column.pixelAt(0, 10) >> 24, 0u);
  EXPECT_GT(column.pixelAt(0, 13) >> 24, 0u);
  EXPECT_LT(column.pixelAt(0, 10) >> 24, 255u);
}

TEST(Blur, NothingHappensWithoutARadiusOrImage) {
  for (int radius : {0, -3}) {
    SCOPED_TRACE(radius);
    Image image = test::filledImage(5, 5, 0x80402010u);
    {
      ImagePixels px(image);
      px.row(2)[2] = 0xFFFFFFFFu;
    }
    blurImage(image, radius);
    EXPECT_EQ(image.pixelAt(2, 2), 0xFFFFFFFFu);
    EXPECT_EQ(image.pixelAt(1, 2), 0x80402010u);
  }
  Image empty;
  blurImage(empty, 3);
  EXPECT_TRUE(empty.isEmpty());
}

TEST(Blur, HugeRadiusDoesNotWipeTheImage) {
  Image image = test::filledImage(8, 8, 0xFFFFFFFFu);
  blurImage(image, 40000);
  Image limit = test::filledImage(8, 8, 0xFFFFFFFFu);
  blurImage(limit, 32767);
  EXPECT_GT(image.pixelAt(3, 3) >> 24, 0u);
  EXPECT_EQ(image.pixelAt(3, 3), limit.pixelAt(3, 3));
}

}  // namespace
}  // namespace ot

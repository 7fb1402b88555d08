#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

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

TEST(Blur, MatchesTheBoxPassesPixelForPixel) {
  // 300 columns: two full tiles of 128 and one of 44.
  const int w = 300;
  const int h = 23;
  struct Case {
    int radius;
    int passes[3];
  };
  const Case cases[] = {{1, {1, 1, 1}}, {3, {3, 3, 2}}, {10, {10, 7, 6}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.radius);
    std::vector<uint32_t> source(static_cast<std::size_t>(w) * h);
    uint32_t x = 12345;
    for (uint32_t& p : source) {
      x = x * 1103515245u + 12345u;
      const uint32_t a = (x >> 16) & 0xFFu;
      const uint32_t v = a / 2;  // premultiplied channels never exceed alpha
      p = a << 24 | v << 16 | (a / 3) << 8 | (a / 4);
    }
    Image image(w, h);
    {
      ImagePixels px(image);
      for (int y = 0; y < h; ++y) std::copy(source.begin() + y * w, source.begin() + (y + 1) * w, px.row(y));
    }
    blurImage(image, c.radius);
    const std::vector<uint32_t> expected = naiveBlur(source, w, h, c.passes);
    for (int y = 0; y < h; ++y) {
      for (int col = 0; col < w; ++col) ASSERT_EQ(image.pixelAt(col, y), expected[y * w + col]) << col << "," << y;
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

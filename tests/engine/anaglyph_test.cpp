#include <gtest/gtest.h>

#include <algorithm>

#include "gfx_test_support.hpp"
#include "ot/anaglyph.hpp"
#include "ot/image.hpp"

namespace ot {
namespace {

constexpr uint32_t kBlack = 0xFF000000u;
constexpr uint32_t kWhite = 0xFFFFFFFFu;

// Opaque black with white pixels at the given positions.
Image withWhite(int w, int h, std::initializer_list<std::pair<int, int>> spots) {
  Image image = test::filledImage(w, h, kBlack);
  ImagePixels px(image);
  for (auto [x, y] : spots) px.row(y)[x] = kWhite;
  return image;
}

TEST(Anaglyph, ChannelsMoveApart) {
  struct Case {
    Anaglyph mode;
    uint32_t at8;   // two pixels left of the white one
    uint32_t at12;  // two pixels right of it
  };
  const Case cases[] = {
      {Anaglyph::RedCyan, 0xFFFF0000u, 0xFF00FFFFu},
      {Anaglyph::YellowBlue, 0xFFFFFF00u, 0xFF0000FFu},
      {Anaglyph::GreenMagenta, 0xFF00FF00u, 0xFFFF00FFu},
      {static_cast<Anaglyph>(9), kBlack, kBlack},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.mode));
    Image image = withWhite(20, 3, {{10, 1}});
    applyAnaglyph(image, c.mode, 2.0);
    EXPECT_EQ(image.pixelAt(8, 1), c.at8);
    EXPECT_EQ(image.pixelAt(12, 1), c.at12);
    EXPECT_EQ(image.pixelAt(10, 1), c.mode == static_cast<Anaglyph>(9) ? kWhite : kBlack);
  }
}

TEST(Anaglyph, AllThreeShiftsDiagonally) {
  Image image = withWhite(40, 40, {{20, 20}});
  applyAnaglyph(image, Anaglyph::AllThree, 10.0);
  EXPECT_EQ(image.pixelAt(10, 20), 0xFFFF0000u);  // red 10 to the left
  EXPECT_EQ(image.pixelAt(28, 15), 0xFF00FF00u);  // green 8 right, 5 up
  EXPECT_EQ(image.pixelAt(28, 25), 0xFF0000FFu);  // blue 8 right, 5 down
  EXPECT_EQ(image.pixelAt(20, 20), kBlack);
}

TEST(Anaglyph, ShiftRoundsAndAlphaStays) {
  Image small = withWhite(10, 1, {{5, 0}});
  applyAnaglyph(small, Anaglyph::RedCyan, 0.4);
  EXPECT_EQ(small.pixelAt(5, 0), kWhite);
  applyAnaglyph(small, Anaglyph::RedCyan, 0.6);
  EXPECT_EQ(small.pixelAt(4, 0), 0xFFFF0000u);
  EXPECT_EQ(small.pixelAt(6, 0), 0xFF00FFFFu);

  // Alpha stays with the pixel; a channel brought in is held to that alpha, so every pixel stays
  // valid premultiplied colour over transparency.
  Image image(5, 1);
  {
    ImagePixels px(image);
    px.row(0)[1] = 0x40102030u;
    px.row(0)[2] = 0x80808080u;
    px.row(0)[3] = 0xFF000000u;
  }
  applyAnaglyph(image, Anaglyph::RedCyan, 1.0);
  EXPECT_EQ(image.pixelAt(0, 0), 0x00000000u);  // red of the 0x40 pixel, but no alpha here
  EXPECT_EQ(image.pixelAt(1, 0), 0x40400000u);  // red 0x80 held to alpha 0x40
  EXPECT_EQ(image.pixelAt(2, 0), 0x80002030u);  // red from the black pixel, green and blue as stored
  EXPECT_EQ(image.pixelAt(3, 0), 0xFF008080u);  // an opaque pixel takes every channel as stored
  EXPECT_EQ(image.pixelAt(4, 0), 0x00000000u);
  for (int x = 0; x < 5; ++x) {
    const uint32_t p = image.pixelAt(x, 0);
    for (int shift = 0; shift < 24; shift += 8) EXPECT_LE((p >> shift) & 0xFFu, p >> 24) << x;
  }
}

TEST(Anaglyph, EdgesRepeat) {
  Image image = withWhite(10, 1, {{0, 0}});
  applyAnaglyph(image, Anaglyph::RedCyan, 2.0);
  // Green and blue read from x − 2, clamped to column 0 for x up to 2.
  EXPECT_EQ(image.pixelAt(1, 0), 0xFF00FFFFu);
  EXPECT_EQ(image.pixelAt(2, 0), 0xFF00FFFFu);
  EXPECT_EQ(image.pixelAt(3, 0), kBlack);
  Image huge = withWhite(4, 1, {{3, 0}});
  applyAnaglyph(huge, Anaglyph::RedCyan, 1e12);
  EXPECT_EQ(huge.pixelAt(0, 0), 0xFFFF0000u);  // red from the clamped right edge
}

}  // namespace
}  // namespace ot

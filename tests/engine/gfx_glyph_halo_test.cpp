// Names drawn from kept glyph coverage: letters and halos land where their outlines filled and
// stroked do, up to the anti-aliasing of an edge; a frame is the same bytes whether its glyphs
// were rasterised for it or kept from before, on any thread; a halo takes its colours from an image
// where given; a turned text is drawn from outlines.

#include <gtest/gtest.h>

#include <cstdlib>
#include <limits>
#include <string>
#include <thread>
#include <vector>

#include "gfx_test_support.hpp"
#include "ot/context.hpp"
#include "ot/font.hpp"
#include "ot/image.hpp"
#include "ot/path.hpp"

namespace ot {
namespace {

using test::filledImage;
using test::sameBytes;

constexpr int kW = 240;
constexpr int kH = 64;
constexpr uint32_t kGround = 0xFF14293Au;

struct Name {
  const char* text;
  double size;
  double weight;  // NaN: the face's default
  double x;
  double y;
  double width;  // of the halo
  StrokeJoin join;
  uint32_t halo;
};

const double nan = std::numeric_limits<double>::quiet_NaN();

// Several names on one frame, in the order a layer draws them: sizes and weights alternate, so a
// glyph kept for one must not be taken for another.
const std::vector<std::vector<Name>> kFrames = {
    {{"Anna Banana", 14.0, nan, 3.37, 20.61, 1.7, StrokeJoin::Miter, 0xF2090D12u},
     {"Mississippi", 19.5, nan, 101.12, 44.5, 2.3, StrokeJoin::Miter, 0xF2090D12u},
     {"Anna Banana", 14.0, 650.0, 40.83, 58.07, 1.7, StrokeJoin::Miter, 0xF2090D12u}},
    {{"Äthiopien Südafrika", 12.25, nan, -4.6, 15.2, 1.2, StrokeJoin::Round, 0xFF0A1020u},
     {"Äthiopien Südafrika", 12.75, nan, 0.49, 40.9, 1.2, StrokeJoin::Round, 0xFF0A1020u}},
    {{"Wavy %&@ 0123", 23.0, 300.0, 7.01, 50.33, 3.1, StrokeJoin::Bevel, 0x80FFFFFFu},
     {"Wavy %&@ 0123", 23.0, 300.0, 7.01, 50.33, 3.1, StrokeJoin::Miter, 0xC0203040u}},
};

constexpr uint32_t kLetters = 0xFFF0E8D0u;

GlyphRun shaped(const Font& font, const Name& n) {
  GlyphRun run;
  EXPECT_TRUE(font.shape(n.text, &run));
  return run;
}

// The plain way: the run's outlines as one path, stroked with butt caps, then filled.
void drawOutlines(Context& ctx, const FontFace& face, const Name& n) {
  Font font;
  ASSERT_TRUE(font.create(face, n.size, n.weight));
  Path outlines;
  font.appendOutlines(shaped(font, n), n.x, n.y, &outlines);
  ctx.setStrokeWidth(n.width);
  ctx.setStrokeJoin(n.join);
  ctx.setStrokeStyle(n.halo);
  ctx.setStrokeCaps(StrokeCap::Butt);
  ctx.strokePath(outlines);
  ctx.setFillStyle(kLetters);
  ctx.fillPath(outlines);
}

void drawRun(Context& ctx, const FontFace& face, const Name& n) {
  Font font;
  ASSERT_TRUE(font.create(face, n.size, n.weight));
  const GlyphRun run = shaped(font, n);
  ctx.setStrokeWidth(n.width);
  ctx.setStrokeJoin(n.join);
  ctx.setStrokeStyle(n.halo);
  ctx.strokeGlyphRun(n.x, n.y, font, run);
  ctx.setFillStyle(kLetters);
  ctx.fillGlyphRun(n.x, n.y, font, run);
}

Image drawnRuns(const FontFace& face, const std::vector<Name>& names, double dx = 0.0, double dy = 0.0) {
  Image image = filledImage(kW, kH, kGround);
  Context ctx(image);
  ctx.translate(dx, dy);
  for (const Name& n : names) drawRun(ctx, face, n);
  return image;
}

int channelDifference(uint32_t a, uint32_t b) {
  int most = 0;
  for (int shift = 0; shift < 32; shift += 8)
    most = std::max(most, std::abs(static_cast<int>((a >> shift) & 0xFFu) - static_cast<int>((b >> shift) & 0xFFu)));
  return most;
}

// The largest difference of a channel between the two, and the sum of all differences.
struct Difference {
  int largest = 0;
  long long sum = 0;
};

Difference differenceOf(const Image& a, const Image& b) {
  Difference d;
  for (int y = 0; y < a.height(); ++y) {
    for (int x = 0; x < a.width(); ++x) {
      const int c = channelDifference(a.row(y)[x], b.row(y)[x]);
      d.largest = std::max(d.largest, c);
      d.sum += c;
    }
  }
  return d;
}

// Ink of the image: the sum over pixels of how far each is from the ground.
long long inkOf(const Image& image) { return differenceOf(image, filledImage(kW, kH, kGround)).sum; }

class GlyphHalo : public testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(face.createFromFile(test::interFontPath())) << test::interFontPath(); }
  FontFace face;
};

TEST_F(GlyphHalo, LettersAndHalosWhereTheirOutlinesAreDrawn) {
  for (std::size_t f = 0; f < kFrames.size(); ++f) {
    SCOPED_TRACE(f);
    Image plain = filledImage(kW, kH, kGround);
    {
      Context ctx(plain);
      for (const Name& n : kFrames[f]) drawOutlines(ctx, face, n);
    }
    const Image runs = drawnRuns(face, kFrames[f]);
    const Difference d = differenceOf(runs, plain);
    // Only edges differ, by part of a pixel's coverage; a letter or halo a pixel off would differ
    // by all of it, and its whole ink would show in the sum.
    EXPECT_LT(d.largest, 128);
    EXPECT_LT(d.sum, inkOf(plain) / 8);
    EXPECT_GT(inkOf(runs), 0);
  }
}

TEST_F(GlyphHalo, FollowsATranslation) {
  const std::vector<Name> names = {
      {"Kongo-Kinshasa", 16.0, nan, 2.25, 10.5, 1.9, StrokeJoin::Miter, 0xF2090D12u}};
  Image plain = filledImage(kW, kH, kGround);
  {
    Context ctx(plain);
    ctx.translate(37.3, 21.8);
    drawOutlines(ctx, face, names[0]);
  }
  const Image runs = drawnRuns(face, names, 37.3, 21.8);
  const Difference d = differenceOf(runs, plain);
  EXPECT_LT(d.largest, 128);
  EXPECT_LT(d.sum, inkOf(plain) / 8);
}

// Fonts no other test uses: their glyphs are rasterised for the first frame and kept for the next,
// which must not differ by a byte, also on other threads and after many other fonts came between.
TEST_F(GlyphHalo, AFrameIsTheSameWhetherItsGlyphsWereKeptOrNot) {
  std::vector<Name> names = kFrames[0];
  for (Name& n : names) n.size += 0.0123;
  const Image cold = drawnRuns(face, names);
  const Image warm = drawnRuns(face, names);
  EXPECT_TRUE(sameBytes(cold, warm));
  Image elsewhere;
  std::thread([&] { elsewhere = drawnRuns(face, names); }).join();
  EXPECT_TRUE(sameBytes(cold, elsewhere));
  for (int i = 0; i < 300; ++i) {
    Name other = names[0];
    other.size = 9.0 + i / 16.0;
    drawnRuns(face, {other});
  }
  EXPECT_TRUE(sameBytes(cold, drawnRuns(face, names)));
}

// A halo coloured by an image: one colour all over is that colour's halo; two halves give each
// part of the halo its own half's colour, wherever the image stands.
TEST_F(GlyphHalo, AnImageColoursTheHaloPixelByPixel) {
  const Name n{"Mississippi", 19.5, nan, 20.4, 40.3, 3.0, StrokeJoin::Miter, 0xFF102030u};
  Font font;
  ASSERT_TRUE(font.create(face, n.size, n.weight));
  const GlyphRun run = shaped(font, n);
  Image oneColour = filledImage(50, 30, n.halo);
  Image halves = filledImage(50, 30, 0xFFFF0000u);
  {
    Context ctx(halves);
    ctx.setFillStyle(0xFF0000FFu);
    ctx.fillRect(25, 0, 25, 30);
  }
  const auto haloWith = [&](const Image* tones) {
    Image image = filledImage(kW, kH, kGround);
    Context ctx(image);
    ctx.setStrokeWidth(n.width);
    if (tones)
      ctx.setStrokeStyle(*tones, 40.0, 20.0);
    else
      ctx.setStrokeStyle(n.halo);
    ctx.strokeGlyphRun(n.x, n.y, font, run);
    return image;
  };
  EXPECT_TRUE(sameBytes(haloWith(&oneColour), haloWith(nullptr)));
  const Image split = haloWith(&halves);
  int red = 0, blue = 0, misplaced = 0;
  for (int y = 0; y < kH; ++y) {
    for (int x = 0; x < kW; ++x) {
      const uint32_t p = split.row(y)[x];
      const bool isRed = test::redOf(p) > 128, isBlue = test::blueOf(p) > 128;
      red += isRed;
      blue += isBlue;
      // Left of x 65 the image's red half reaches out; right of it the blue one.
      misplaced += (isRed && x >= 65) || (isBlue && x < 65);
    }
  }
  EXPECT_GT(red, 50);
  EXPECT_GT(blue, 50);
  EXPECT_EQ(misplaced, 0);
}

// A turned name has no kept glyphs of its own: it is its outlines, filled and stroked.
TEST_F(GlyphHalo, ATurnedNameIsItsOutlinesDrawn) {
  const Name& n = kFrames[1][0];
  Image plain = filledImage(kW, kH, kGround);
  Image runs = filledImage(kW, kH, kGround);
  {
    Context a(plain);
    Context b(runs);
    for (Context* ctx : {&a, &b}) {
      ctx->translate(120, 32);
      ctx->rotate(0.3);
    }
    Font font;
    ASSERT_TRUE(font.create(face, n.size, n.weight));
    const GlyphRun run = shaped(font, n);
    Path outlines;
    font.appendOutlines(run, -100, 4, &outlines);
    a.setFillStyle(kLetters);
    a.fillPath(outlines);
    b.setFillStyle(kLetters);
    b.fillGlyphRun(-100, 4, font, run);
  }
  EXPECT_LT(differenceOf(runs, plain).largest, 128);
  EXPECT_GT(inkOf(runs), 0);
}

}  // namespace
}  // namespace ot

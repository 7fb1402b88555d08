// Halos of names: each glyph's pen outline is kept and placed again; the halo must stay the one
// the solid stroker draws along the whole run's outlines.

#include <gtest/gtest.h>

#include <limits>
#include <string>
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

struct Halo {
  const char* text;
  double size;
  double weight;  // NaN: the face's default
  double x;
  double y;
  double width;
  StrokeJoin join;
  uint32_t argb;
};

void setPen(Context& ctx, const Halo& h) {
  ctx.setStrokeWidth(h.width);
  ctx.setStrokeJoin(h.join);
  ctx.setStrokeStyle(h.argb);
}

// The plain way: the run's outlines as one path, stroked with butt caps.
void strokeOutlines(Context& ctx, const FontFace& face, const Halo& h) {
  Font font;
  ASSERT_TRUE(font.create(face, h.size, h.weight));
  GlyphRun run;
  ASSERT_TRUE(font.shape(h.text, &run));
  Path outlines;
  font.appendOutlines(run, h.x, h.y, &outlines);
  setPen(ctx, h);
  ctx.setStrokeCaps(StrokeCap::Butt);
  ctx.strokePath(outlines);
}

void strokeRun(Context& ctx, const FontFace& face, const Halo& h) {
  Font font;
  ASSERT_TRUE(font.create(face, h.size, h.weight));
  GlyphRun run;
  ASSERT_TRUE(font.shape(h.text, &run));
  setPen(ctx, h);
  ctx.strokeGlyphRun(h.x, h.y, font, run);
}

TEST(GlyphHalo, EveryPixelAsTheRunsOutlinesStroked) {
  FontFace face;
  ASSERT_TRUE(face.createFromFile(test::interFontPath())) << test::interFontPath();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // Several names on one frame, in the order a layer draws them: sizes and weights alternate,
  // so a glyph kept for one must not be taken for another.
  const std::vector<std::vector<Halo>> frames = {
      {{"Anna Banana", 14.0, nan, 3.37, 20.61, 1.7, StrokeJoin::Miter, 0xF2090D12u},
       {"Mississippi", 19.5, nan, 101.12, 44.5, 2.3, StrokeJoin::Miter, 0xF2090D12u},
       {"Anna Banana", 14.0, 650.0, 40.83, 58.07, 1.7, StrokeJoin::Miter, 0xF2090D12u}},
      {{"Äthiopien Südafrika", 12.25, nan, -4.6, 15.2, 1.2, StrokeJoin::Round, 0xFF0A1020u},
       {"Äthiopien Südafrika", 12.75, nan, 0.49, 40.9, 1.2, StrokeJoin::Round, 0xFF0A1020u}},
      {{"Wavy %&@ 0123", 23.0, 300.0, 7.01, 50.33, 3.1, StrokeJoin::Bevel, 0x80FFFFFFu},
       {"Wavy %&@ 0123", 23.0, 300.0, 7.01, 50.33, 3.1, StrokeJoin::Miter, 0xC0203040u}},
  };
  for (std::size_t f = 0; f < frames.size(); ++f) {
    SCOPED_TRACE(f);
    Image plain = filledImage(kW, kH, kGround);
    Image halos = filledImage(kW, kH, kGround);
    {
      Context a(plain);
      Context b(halos);
      for (const Halo& h : frames[f]) {
        strokeOutlines(a, face, h);
        strokeRun(b, face, h);
      }
    }
    EXPECT_TRUE(sameBytes(halos, plain));
    EXPECT_GT(test::coveredPixels(halos), 0);
    EXPECT_FALSE(sameBytes(halos, filledImage(kW, kH, kGround)));
  }
}

// Names in ever new pens fill the thread's store of pen outlines until it starts again; a run
// taken while that happens must still be drawn with outlines that stay alive until it is filled.
TEST(GlyphHalo, AStoreThatFillsUpKeepsTheRunsOutlines) {
  FontFace face;
  ASSERT_TRUE(face.createFromFile(test::interFontPath())) << test::interFontPath();
  // Five distinct glyphs a run: the store's size is passed in the middle of some run, wherever
  // it began.
  for (int i = 0; i < 420; ++i) {
    const Halo h{"Mississippi ", 14.0, std::numeric_limits<double>::quiet_NaN(), 3.5, 30.25, 1.0 + i / 1024.0,
                 StrokeJoin::Miter, 0xF2090D12u};
    Image plain = filledImage(kW, kH, kGround);
    Image halos = filledImage(kW, kH, kGround);
    {
      Context a(plain);
      Context b(halos);
      strokeOutlines(a, face, h);
      strokeRun(b, face, h);
    }
    ASSERT_TRUE(sameBytes(halos, plain)) << "pen " << i;
  }
}

// Moved by the context's transform, the halo lands where the stroked outlines do.
TEST(GlyphHalo, FollowsATranslation) {
  FontFace face;
  ASSERT_TRUE(face.createFromFile(test::interFontPath())) << test::interFontPath();
  const Halo h{"Kongo-Kinshasa", 16.0, std::numeric_limits<double>::quiet_NaN(), 2.25, 10.5, 1.9, StrokeJoin::Miter,
               0xF2090D12u};
  Image plain = filledImage(kW, kH, kGround);
  Image halos = filledImage(kW, kH, kGround);
  {
    Context a(plain);
    Context b(halos);
    a.translate(37.3, 21.8);
    b.translate(37.3, 21.8);
    strokeOutlines(a, face, h);
    strokeRun(b, face, h);
  }
  EXPECT_TRUE(sameBytes(halos, plain));
  EXPECT_FALSE(sameBytes(halos, filledImage(kW, kH, kGround)));
}

}  // namespace
}  // namespace ot

/*
 * Drives Context on small Images and checks single pixels, written as 0xAARRGGBB with
 * premultiplied colour, where 0 means untouched. Pixels are read only after end() or after the
 * Context has left its scope. The tests cover fills, strokes with caps, miters and dashes,
 * transforms, clips with save and restore, composition operators, fill rules, global alpha, blits,
 * gradients, paths of many commands, and both non-finite and far-off input.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "gfx_test_support.hpp"
#include "ot/context.hpp"
#include "ot/gradient.hpp"
#include "ot/image.hpp"
#include "ot/path.hpp"
#include "ot/rgba.hpp"

namespace ot {
namespace {

using test::alphaOf;
using test::redOf;

constexpr uint32_t kRed = 0xFFFF0000u;
constexpr uint32_t kBlue = 0xFF0000FFu;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

TEST(GfxContext, FillLandsOnTheExpectedPixels) {
  Image image(40, 40);
  {
    Context ctx(image);
    ctx.setFillStyle(Rgba{1, 0, 0, 1});
    ctx.fillRect(10, 10, 20, 20);
  }
  EXPECT_EQ(image.pixelAt(10, 10), kRed);
  // fillRect takes x, y, width and height. With integer edges the fill covers whole pixels 10 …
  // 29, and pixel 30 stays empty.
  EXPECT_EQ(image.pixelAt(29, 29), kRed);
  EXPECT_EQ(image.pixelAt(9, 20), 0u);
  EXPECT_EQ(image.pixelAt(30, 20), 0u);
  EXPECT_EQ(image.pixelAt(20, 30), 0u);
}

TEST(GfxContext, StrokeCapsAndWidth) {
  struct Case {
    StrokeCap cap;
    uint32_t beforeStart;  // pixel (3, 20), left of the line's start at x = 5
  };
  const Case cases[] = {{StrokeCap::Butt, 0u}, {StrokeCap::Square, kBlue}};
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.cap));
    Image image(40, 40);
    Context ctx(image);
    Path line;
    line.moveTo(5, 20);
    line.lineTo(35, 20);
    ctx.setStrokeWidth(4);
    ctx.setStrokeCaps(c.cap);
    ctx.strokePath(line, kBlue);
    ctx.end();
    // A width of 4 about y = 20 covers rows 18 to 21 and leaves rows 17 and 22 empty.
    EXPECT_EQ(image.pixelAt(20, 18), kBlue);
    EXPECT_EQ(image.pixelAt(20, 21), kBlue);
    EXPECT_EQ(image.pixelAt(20, 22), 0u);
    EXPECT_EQ(image.pixelAt(20, 17), 0u);
    // A square cap extends the line by half its width, to x = 3. A butt cap stops at x = 5.
    EXPECT_EQ(image.pixelAt(3, 20), c.beforeStart);
  }
}

TEST(GfxContext, MiterLimitIsFourByDefault) {
  // Two segments meeting at 20 degrees: the miter would reach 17 px beyond the vertex (ratio 5.8),
  // so limit 4 bevels it and limit 10 keeps it.
  const double turn = 20.0 * M_PI / 180.0;
  Path sharp;
  sharp.moveTo(10, 40);
  sharp.lineTo(60, 40);
  sharp.lineTo(60 - 50 * std::cos(turn), 40 + 50 * std::sin(turn));
  for (double limit : {0.0, 10.0}) {
    SCOPED_TRACE(limit);
    Image image(100, 80);
    Context ctx(image);
    // A limit of 0 means the setter is never called, so this case shows the default.
    if (limit > 0) ctx.setStrokeMiterLimit(limit);
    ctx.setStrokeWidth(6);
    ctx.strokePath(sharp, kRed);
    ctx.end();
    // 8 px beyond the vertex along the outer bisector.
    const uint32_t tip = image.pixelAt(67, 38);
    if (limit == 0.0) {
      // The default limit of 4 is below the ratio, so the joint is bevelled and the tip stays
      // empty.
      EXPECT_EQ(tip, 0u);
    } else {
      EXPECT_GT(alphaOf(tip), 128u);
    }
  }
}

// Every call here gets NaN or infinity, or has no matching save. None of them may paint anything
// or leave state that blocks the later fill.
TEST(GfxContext, NonFiniteInputLeavesTheContextUsable) {
  Image image(20, 20);
  Context ctx(image);
  Path bad;
  bad.moveTo(kNaN, 3);
  bad.lineTo(5, kInf);
  bad.cubicTo(kNaN, kNaN, 1, 1, 2, 2);
  ctx.fillPath(bad, kRed);
  ctx.strokePath(bad, kRed);
  ctx.translate(kNaN, 0);
  ctx.rotate(kInf);
  ctx.setStrokeWidth(kNaN);
  ctx.setGlobalAlpha(kNaN);
  ctx.setStrokeDashes({-1.0, kNaN}, 0);
  ctx.clipToRect(kNaN, 0, 5, 5);
  ctx.blitImage(kNaN, 0, Image(2, 2));
  ctx.restore();  // without a save
  Gradient g = Gradient::linear(0, 0, kNaN, 1);
  g.addStop(0, kRed);
  ctx.setFillStyle(g);
  ctx.fillAll();
  // A singular transform draws nothing, and the context recovers once it is replaced.
  ctx.scale(0, 0);
  ctx.fillRect(0, 0, 20, 20);
  ctx.resetTransform();
  ctx.setFillStyle(kBlue);
  ctx.fillRect(0, 0, 10, 10);
  ctx.end();
  EXPECT_EQ(image.pixelAt(5, 5), kBlue);
  // Pixel (15, 15) stays empty. Neither the fill with the NaN gradient nor the fill under scale(0,
  // 0) painted, and the NaN clip does not block (5, 5).
  EXPECT_EQ(image.pixelAt(15, 15), 0u);
}

TEST(GfxContext, FarOffCoordinatesStillCover) {
  Image image(30, 30);
  Context ctx(image);
  Path huge;
  // Corners at ±1e300 must pass the transform and the rasteriser without overflow and cover the
  // whole image.
  huge.moveTo(-1e300, -1e300);
  huge.lineTo(1e300, -1e300);
  huge.lineTo(1e300, 1e300);
  huge.lineTo(-1e300, 1e300);
  huge.close();
  ctx.fillPath(huge, kRed);
  ctx.end();
  EXPECT_EQ(image.pixelAt(0, 0), kRed);
  EXPECT_EQ(image.pixelAt(29, 29), kRed);
}

TEST(GfxContext, CompositionOperators) {
  // Each case paints the image opaque red, then fills the left half (x < 10) with the source.
  struct Case {
    const char* name;
    CompOp op;
    uint32_t source;
    uint32_t inside;
    uint32_t outside;
  };
  // Plus adds the channels and saturates: red FF plus blue FF gives 0xFFFF00FF. Destination-in
  // scales the destination by the source alpha 0x80, so FF·0x80/255 gives 0x80 in alpha and red.
  const Case cases[] = {
      {"source-over", CompOp::SrcOver, 0xFF0000FFu, 0xFF0000FFu, kRed},
      {"source-copy", CompOp::SrcCopy, 0x00000000u, 0x00000000u, kRed},
      {"plus", CompOp::Plus, 0xFF0000FFu, 0xFFFF00FFu, kRed},
      // Destination-in keeps half the alpha inside and leaves the outside alone.
      {"destination-in", CompOp::DstIn, 0x80FFFFFFu, 0x80800000u, kRed},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Image image(20, 10);
    Context ctx(image);
    ctx.setFillStyle(kRed);
    ctx.fillAll();
    ctx.setCompOp(c.op);
    ctx.setFillStyle(c.source);
    ctx.fillRect(0, 0, 10, 10);
    ctx.end();
    EXPECT_EQ(image.pixelAt(5, 5), c.inside);
    EXPECT_EQ(image.pixelAt(15, 5), c.outside);
  }
}

// A path of many commands is drawn in bands of rows; destination-in must still change only the
// inside, on every band the shape crosses.
TEST(GfxContext, DestinationInOfALongPathChangesOnlyTheInside) {
  Path column;
  column.moveTo(0, 0);
  const int steps = 20000;  // far more commands than one band takes
  // The right edge zigzags inside pixel column 20. The probes at x = 10 and x = 30 lie clear of it
  // on every band.
  for (int i = 1; i <= steps; ++i) column.lineTo(i % 2 == 0 ? 20.0 : 20.25, 200.0 * i / steps);
  column.lineTo(0, 200);
  column.close();
  Image image(40, 200);
  Context ctx(image);
  ctx.setFillStyle(kRed);
  ctx.fillAll();
  ctx.setCompOp(CompOp::DstIn);
  ctx.fillPath(column, 0x00000000u);
  ctx.end();
  for (int y : {0, 57, 100, 143, 199}) {
    SCOPED_TRACE(y);
    EXPECT_EQ(image.pixelAt(10, y), 0x00000000u);
    EXPECT_EQ(image.pixelAt(30, y), kRed);
  }
}

TEST(GfxContext, FillRules) {
  Path nested;
  nested.addRect(0, 0, 30, 30);
  nested.addRect(10, 10, 10, 10);
  // Both rectangles are wound the same way. Non-zero therefore fills the inner square, while
  // even-odd leaves it as a hole.
  for (FillRule rule : {FillRule::NonZero, FillRule::EvenOdd}) {
    SCOPED_TRACE(static_cast<int>(rule));
    Image image(30, 30);
    Context ctx(image);
    ctx.setFillRule(rule);
    ctx.fillPath(nested, kRed);
    ctx.end();
    EXPECT_EQ(image.pixelAt(2, 2), kRed);
    EXPECT_EQ(image.pixelAt(15, 15), rule == FillRule::NonZero ? kRed : 0u);
  }
}

TEST(GfxContext, ClipSaveAndRestore) {
  Image image(40, 10);
  Context ctx(image);
  ctx.save();
  ctx.clipToRect(0, 0, 20, 10);
  ctx.translate(5, 0);
  ctx.setGlobalAlpha(0.25);
  ctx.setCompOp(CompOp::Plus);
  ctx.setFillStyle(kRed);
  // The clip set before translate still ends at x = 20, and Plus at alpha 0.25 gives 255·0.25 ≈
  // 64.
  ctx.fillAll();
  ctx.restore();
  EXPECT_EQ(ctx.compOp(), CompOp::SrcOver);
  EXPECT_EQ(ctx.globalAlpha(), 1.0);
  EXPECT_EQ(ctx.transform().tx, 0.0);
  // After restore the fill style is the default opaque black, which gives 0xFF000000 at x = 35.
  ctx.fillRect(30, 0, 10, 10);  // the clip is gone again, the red fill style too
  ctx.end();
  EXPECT_NEAR(alphaOf(image.pixelAt(10, 5)), 64, 1);
  EXPECT_EQ(image.pixelAt(25, 5), 0u);
  EXPECT_EQ(image.pixelAt(35, 5), 0xFF000000u);
}

TEST(GfxContext, TransformMovesDrawing) {
  Image image(40, 40);
  Context ctx(image);
  ctx.translate(20, 10);
  ctx.scale(2, 2);
  // The transform maps (x, y) to (20 + 2x, 10 + 2y), so the 5 × 5 rectangle doubles in size.
  ctx.fillRect(0, 0, 5, 5);  // covers x 20..30, y 10..20
  ctx.end();
  EXPECT_EQ(image.pixelAt(21, 11), 0xFF000000u);
  EXPECT_EQ(image.pixelAt(29, 19), 0xFF000000u);
  EXPECT_EQ(image.pixelAt(31, 11), 0u);
  EXPECT_EQ(image.pixelAt(2, 2), 0u);
}

TEST(GfxContext, GlobalAlphaAndBlit) {
  Image src(10, 10);
  {
    Context ctx(src);
    ctx.setFillStyle(kBlue);
    ctx.fillAll();
  }
  Image image(30, 30);
  Context ctx(image);
  ctx.setGlobalAlpha(0.5);
  // The 10 × 10 source lands on pixels 5 … 14. At alpha 0.5, both its alpha and its blue come to
  // about 128.
  ctx.blitImage(5, 5, src);
  ctx.end();
  const uint32_t p = image.pixelAt(10, 10);
  EXPECT_NEAR(alphaOf(p), 128, 1);
  EXPECT_NEAR(test::blueOf(p), 128, 1);
  EXPECT_EQ(image.pixelAt(4, 10), 0u);
  EXPECT_EQ(image.pixelAt(15, 10), 0u);
}

TEST(GfxContext, SourceCopyBlitStaysInsideTheImageRect) {
  Image clear(10, 10);
  Image image(30, 30);
  Context ctx(image);
  ctx.setFillStyle(kRed);
  ctx.fillAll();
  ctx.setCompOp(CompOp::SrcCopy);
  // Source-copy replaces only the pixels under the blitted image, 10 … 19. The red around it
  // stays.
  ctx.blitImage(10, 10, clear);
  ctx.end();
  EXPECT_EQ(image.pixelAt(15, 15), 0u);
  EXPECT_EQ(image.pixelAt(5, 5), kRed);
  EXPECT_EQ(image.pixelAt(25, 25), kRed);
}

TEST(GfxContext, GradientsPadAndFollowTheirTransform) {
  Image image(100, 4);
  Context ctx(image);
  Gradient g = Gradient::linear(0, 0, 50, 0);
  g.addStop(0, 0xFF000000u);
  g.addStop(1, 0xFFFFFFFFu);
  // Outside 25 … 75 the gradient pads with its end stops. At x = 50, halfway along, it gives about
  // 128.
  g.setTransform(Matrix2D::translation(25, 0));  // now runs from x 25 to 75
  ctx.setFillStyle(g);
  ctx.fillAll();
  ctx.end();
  EXPECT_EQ(image.pixelAt(10, 1), 0xFF000000u);
  EXPECT_NEAR(redOf(image.pixelAt(50, 1)), 128, 3);
  EXPECT_EQ(image.pixelAt(90, 1), 0xFFFFFFFFu);
}

TEST(GfxContext, RadialGradientCentre) {
  Image image(41, 41);
  Context ctx(image);
  // The centre sits on pixel (20, 20)'s centre. The corner lies about 28 px away, beyond the
  // radius, so it takes the transparent last stop.
  Gradient g = Gradient::radial(20.5, 20.5, 20);
  g.addStop(0, 0xFFFFFFFFu);
  g.addStop(1, 0x00FFFFFFu);
  ctx.setFillStyle(g);
  ctx.fillAll();
  ctx.end();
  EXPECT_GT(alphaOf(image.pixelAt(20, 20)), 240u);
  EXPECT_EQ(alphaOf(image.pixelAt(0, 0)), 0u);
}

TEST(GfxContext, Dashes) {
  Image image(40, 10);
  Context ctx(image);
  Path line;
  line.moveTo(0, 5);
  line.lineTo(40, 5);
  ctx.setStrokeWidth(4);
  // Four on, four off from x = 0: pixels 0 … 3 are drawn, 4 … 7 are empty, and 8 … 11 are drawn
  // again.
  ctx.setStrokeDashes({4, 4}, 0);
  ctx.strokePath(line, kRed);
  ctx.end();
  EXPECT_EQ(image.pixelAt(1, 5), kRed);
  EXPECT_EQ(image.pixelAt(6, 5), 0u);
  EXPECT_EQ(image.pixelAt(9, 5), kRed);
}

// A square from (x0, y0) to (x1, y1) with `steps` points on every side, clockwise or not.
void addDenseSquare(Path* path, double x0, double y0, double x1, double y1, int steps, bool clockwise) {
    const Vec2 cw[] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
    const Vec2 ccw[] = {{x0, y0}, {x0, y1}, {x1, y1}, {x1, y0}};
    // The reversed corner order gives the opposite winding, which makes the inner square a hole.
    const Vec2* corners = clockwise ? cw : ccw;
    path->moveTo(x0, y0);
    for (int side = 0; side < 4; ++side) {
        const Vec2 from = corners[side];
        const Vec2 to = corners[(side + 1) % 4];
        for (int i = 1; i <= steps; ++i)
            path->lineTo(from.x + (to.x - from.x) * i / steps, from.y + (to.y - from.y) * i / steps);
    }
    path->close();
}

TEST(GfxContext, PathsOfManyCommandsFillLikeAnyOther) {
    // An outer square with a hole wound the other way, tens of thousands of commands in all, and
    // a field of small squares across every row: every pixel is covered or not, nothing between.
    Path path;
    addDenseSquare(&path, 10, 10, 190, 190, 4000, true);
    addDenseSquare(&path, 50, 50, 150, 150, 4000, false);
    // Two rows of 50 squares, each 2 × 2 px, add 400 pixels.
    for (int y = 192; y < 200; y += 4) {
        for (int x = 0; x < 200; x += 4) path.addRect(x, y, 2, 2);
    }
    ASSERT_GT(path.commandCount(), 32000u);
    for (const CompOp op : {CompOp::SrcOver, CompOp::Plus}) {
        SCOPED_TRACE(static_cast<int>(op));
        Image image(200, 200);
        Context ctx(image);
        ctx.setCompOp(op);
        ctx.fillPath(path, 0xFFFFFFFFu);
        ctx.end();
        int covered = 0;
        int partial = 0;
        for (int y = 0; y < 200; ++y) {
            for (int x = 0; x < 200; ++x) {
                const uint32_t a = image.pixelAt(x, y) >> 24;
                covered += a == 255;
                partial += a != 0 && a != 255;
            }
        }
        EXPECT_EQ(partial, 0);
        // 180² − 100² + 400 = 32400 − 10000 + 400 = 22800. All edges are on integers, so no pixel
        // is partly covered.
        EXPECT_EQ(covered, 180 * 180 - 100 * 100 + 2 * 50 * 4);
        EXPECT_EQ(image.pixelAt(100, 100) >> 24, 0u);
        EXPECT_EQ(image.pixelAt(30, 100) >> 24, 255u);
    }
}

TEST(GfxContext, EmptyImageDrawsNothing) {
  // A default Image has no pixels, so the Context is inactive and its draw calls must simply do
  // nothing.
  Image empty;
  Context ctx(empty);
  EXPECT_FALSE(ctx.isActive());
  ctx.fillAll();
  ctx.fillRect(0, 0, 10, 10);
}

}  // namespace
}  // namespace ot

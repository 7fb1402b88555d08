// Solid-colour fills and strokes drawn source-over inside a whole-pixel clip take their own
// rasteriser; everything else stays with Cairo. These check the pixels of the former and that the
// latter are still drawn.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>

#include "gfx_test_support.hpp"
#include "ot/context.hpp"
#include "ot/gradient.hpp"
#include "ot/image.hpp"
#include "ot/path.hpp"

namespace ot {
namespace {

using test::alphaOf;
using test::blueOf;
using test::redOf;

constexpr uint32_t kRed = 0xFFFF0000u;
constexpr uint32_t kBlue = 0xFF0000FFu;

// Draws on a fresh image of the given size and returns it.
Image drawn(int w, int h, const std::function<void(Context&)>& draw) {
  Image image(w, h);
  Context ctx(image);
  draw(ctx);
  ctx.end();
  return image;
}

// The same drawing handed to Cairo: a clip off the pixel grid that still holds the whole image.
Image drawnByCairo(int w, int h, const std::function<void(Context&)>& draw) {
  return drawn(w, h, [&](Context& ctx) {
    ctx.clipToRect(-0.5, -0.5, w + 1.0, h + 1.0);
    draw(ctx);
  });
}

// The largest difference of any channel over all pixels, and how many pixels differ by more
// than `tolerance`.
struct Difference {
  int largest = 0;
  int beyondTolerance = 0;
};

Difference compare(const Image& a, const Image& b, int tolerance) {
  Difference d;
  for (int y = 0; y < a.height(); ++y) {
    for (int x = 0; x < a.width(); ++x) {
      const uint32_t p = a.pixelAt(x, y);
      const uint32_t q = b.pixelAt(x, y);
      int most = 0;
      for (int shift = 0; shift < 32; shift += 8) {
        most = std::max(most, std::abs(static_cast<int>((p >> shift) & 0xFFu) - static_cast<int>((q >> shift) & 0xFFu)));
      }
      d.largest = std::max(d.largest, most);
      d.beyondTolerance += most > tolerance;
    }
  }
  return d;
}

// A star of `points` corners on an ellipse, each joined to the one `step` corners on, the first
// corner at the top: its middle is enclosed `step` times.
Path starPath(int points, int step, Vec2 centre, Vec2 radius) {
  Path star;
  for (int i = 0; i < points; ++i) {
    const double angle = -M_PI / 2 + i * step * 2 * M_PI / points;
    const double x = centre.x + radius.x * std::cos(angle);
    const double y = centre.y + radius.y * std::sin(angle);
    if (i == 0) {
      star.moveTo(x, y);
    } else {
      star.lineTo(x, y);
    }
  }
  star.close();
  return star;
}

TEST(GfxSolidDrawing, FillCoversInsideLeavesOutsideAndHalfCoversAnEdge) {
  // x from 10.5 to 30, y from 10 to 30.
  Path rect;
  rect.addRect(10.5, 10, 19.5, 20);
  const Image image = drawn(40, 40, [&](Context& ctx) { ctx.fillPath(rect, kRed); });
  EXPECT_EQ(image.pixelAt(20, 20), kRed);
  EXPECT_EQ(image.pixelAt(29, 29), kRed);
  EXPECT_EQ(image.pixelAt(9, 20), 0u);
  EXPECT_EQ(image.pixelAt(30, 20), 0u);
  EXPECT_EQ(image.pixelAt(20, 9), 0u);
  EXPECT_EQ(image.pixelAt(20, 30), 0u);
  // Pixel column 10 is half inside: half the alpha, premultiplied red alike.
  EXPECT_NEAR(alphaOf(image.pixelAt(10, 20)), 128, 2);
  EXPECT_NEAR(redOf(image.pixelAt(10, 20)), 128, 2);
}

TEST(GfxSolidDrawing, FillRulesOnASelfOverlappingFigure) {
  // One figure that runs round the square (10..30) twice in the same direction: winding 2 inside.
  Path twice;
  twice.moveTo(10, 10);
  for (int round = 0; round < 2; ++round) {
    twice.lineTo(30, 10);
    twice.lineTo(30, 30);
    twice.lineTo(10, 30);
    twice.lineTo(10, 10);
  }
  twice.close();
  // A figure crossing itself: a five-pointed star, its centre enclosed twice.
  const Path star = starPath(5, 2, {20, 20}, {18, 18});
  for (FillRule rule : {FillRule::NonZero, FillRule::EvenOdd}) {
    SCOPED_TRACE(static_cast<int>(rule));
    const uint32_t centre = rule == FillRule::NonZero ? kRed : 0u;
    const Image square = drawn(40, 40, [&](Context& ctx) {
      ctx.setFillRule(rule);
      ctx.fillPath(twice, kRed);
    });
    EXPECT_EQ(square.pixelAt(20, 20), centre);
    EXPECT_EQ(square.pixelAt(35, 20), 0u);
    const Image stars = drawn(40, 40, [&](Context& ctx) {
      ctx.setFillRule(rule);
      ctx.fillPath(star, kRed);
    });
    EXPECT_EQ(stars.pixelAt(20, 20), centre);
    // Inside the top point, enclosed once.
    EXPECT_EQ(stars.pixelAt(20, 6), kRed);
  }
}

TEST(GfxSolidDrawing, ClipRectangleHoldsAndIsRestored) {
  Image image(40, 40);
  Context ctx(image);
  ctx.save();
  ctx.translate(5, 5);
  ctx.clipToRect(5, 5, 10, 20);  // device x 10..20, y 10..30
  ctx.resetTransform();
  Path all;
  all.addRect(0, 0, 40, 40);
  ctx.fillPath(all, kRed);
  ctx.restore();
  Path line;
  line.moveTo(0, 35.5);
  line.lineTo(40, 35.5);
  ctx.strokePath(line, kBlue);
  ctx.end();
  EXPECT_EQ(image.pixelAt(10, 10), kRed);
  EXPECT_EQ(image.pixelAt(19, 29), kRed);
  for (auto [x, y] : {std::pair{9, 20}, {20, 20}, {15, 9}, {15, 30}}) {
    SCOPED_TRACE(testing::Message() << x << ", " << y);
    EXPECT_EQ(image.pixelAt(x, y), 0u);
  }
  // The stroke after the restore reaches across the whole image again.
  EXPECT_EQ(image.pixelAt(2, 35), kBlue);
  EXPECT_EQ(image.pixelAt(38, 35), kBlue);
}

TEST(GfxSolidDrawing, GlobalAlphaFoldsIntoTheColour) {
  const Image image = drawn(20, 10, [](Context& ctx) {
    ctx.setFillStyle(kBlue);
    ctx.fillRect(10, 0, 10, 10);
    ctx.setGlobalAlpha(0.5);
    ctx.setFillStyle(kRed);
    ctx.fillRect(0, 0, 20, 10);
  });
  // Over nothing: half-transparent red, premultiplied.
  const uint32_t bare = image.pixelAt(5, 5);
  EXPECT_NEAR(alphaOf(bare), 128, 1);
  EXPECT_NEAR(redOf(bare), 128, 1);
  EXPECT_EQ(blueOf(bare), 0u);
  // Over opaque blue: half of each.
  const uint32_t over = image.pixelAt(15, 5);
  EXPECT_EQ(alphaOf(over), 255u);
  EXPECT_NEAR(redOf(over), 128, 1);
  EXPECT_NEAR(blueOf(over), 127, 1);
}

TEST(GfxSolidDrawing, ThinStrokeCentreAndNeighbours) {
  struct Case {
    const char* name;
    double y;        // the line's height
    double width;
    int row;         // a pixel row on the line
    int centre;      // its alpha
    int away;        // alpha of the rows one pixel above and below the covered ones
    int aboveRow;
    int belowRow;
  };
  const Case cases[] = {
      {"1 px on a pixel centre", 20.5, 1.0, 20, 255, 0, 19, 21},
      {"1 px on a pixel edge", 20.0, 1.0, 19, 128, 0, 18, 21},
      {"1.2 px on a pixel centre", 20.5, 1.2, 20, 255, 0, 18, 22},
      {"0.5 px on a pixel centre", 20.5, 0.5, 20, 128, 0, 19, 21},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Image image = drawn(40, 40, [&](Context& ctx) {
      Path line;
      line.moveTo(5, c.y);
      line.lineTo(35, c.y);
      ctx.setStrokeWidth(c.width);
      ctx.strokePath(line, kBlue);
    });
    EXPECT_NEAR(alphaOf(image.pixelAt(20, c.row)), c.centre, 2);
    EXPECT_NEAR(blueOf(image.pixelAt(20, c.row)), c.centre, 2);
    EXPECT_EQ(alphaOf(image.pixelAt(20, c.aboveRow)), static_cast<uint32_t>(c.away));
    EXPECT_EQ(alphaOf(image.pixelAt(20, c.belowRow)), static_cast<uint32_t>(c.away));
    // Butt caps: nothing before the start.
    EXPECT_EQ(image.pixelAt(3, c.row), 0u);
  }
  // 1.2 px wide on a pixel centre: the rows beside the centre get 0.1 each.
  const Image wide = drawn(40, 40, [](Context& ctx) {
    Path line;
    line.moveTo(5, 20.5);
    line.lineTo(35, 20.5);
    ctx.setStrokeWidth(1.2);
    ctx.strokePath(line, kBlue);
  });
  EXPECT_NEAR(alphaOf(wide.pixelAt(20, 19)), 26, 2);
  EXPECT_NEAR(alphaOf(wide.pixelAt(20, 21)), 26, 2);
}

TEST(GfxSolidDrawing, JoinsOfASemiTransparentPolylineDoNotDarken) {
  // A line of many short segments (as border data is), then a right-angle corner; drawn in half
  // transparent blue, no pixel may hold more alpha than the middle of a single straight line.
  const Image single = drawn(60, 60, [](Context& ctx) {
    Path line;
    line.moveTo(5, 20.5);
    line.lineTo(40, 20.5);
    ctx.setStrokeWidth(1.2);
    ctx.strokePath(line, 0x800000FFu);
  });
  const uint32_t straight = alphaOf(single.pixelAt(20, 20));
  EXPECT_NEAR(straight, 128, 2);
  for (double step : {0.3, 1.0, 2.5}) {
    SCOPED_TRACE(step);
    const Image image = drawn(60, 60, [&](Context& ctx) {
      Path polyline;
      polyline.moveTo(5, 20.5);
      for (double x = 5 + step; x < 40; x += step) polyline.lineTo(x, 20.5 + 0.05 * std::sin(x));
      polyline.lineTo(40, 20.5);
      polyline.lineTo(40, 50);
      polyline.lineTo(10, 50);
      ctx.setStrokeWidth(1.2);
      ctx.strokePath(polyline, 0x800000FFu);
    });
    uint32_t most = 0;
    for (int y = 0; y < 60; ++y) {
      for (int x = 0; x < 60; ++x) most = std::max(most, alphaOf(image.pixelAt(x, y)));
    }
    EXPECT_LE(most, straight + 1);
    // Next to the corner the line is whole.
    EXPECT_NEAR(alphaOf(image.pixelAt(39, 20)), straight, 3);
  }
}

TEST(GfxSolidDrawing, InnerJoinsOfShortSegmentsDoNotLoopBack) {
  // A thin line turning at every step, with steps shorter than the pen is wide, as border lines
  // do at their finest: each inner join meets where its two sides cross. A join that looped back
  // over the line would add its windings up where the loop reaches the outline's edge.
  for (const double step : {0.8, 1.1}) {
    SCOPED_TRACE(step);
    const std::function<void(Context&)> scene = [step](Context& ctx) {
      Path stairs;
      double x = 6.3;
      double y = 8.2;
      stairs.moveTo(x, y);
      for (int i = 0; i < 40; ++i) {
        if (i % 2 == 0) {
          x += step;
        } else {
          y += step;
        }
        stairs.lineTo(x, y);
      }
      ctx.setStrokeWidth(1.2);
      ctx.setStrokeJoin(StrokeJoin::Round);
      ctx.strokePath(stairs, 0xFFFFFFFFu);
    };
    const Image fast = drawn(48, 48, scene);
    const Image cairo = drawnByCairo(48, 48, scene);
    EXPECT_EQ(compare(fast, cairo, 16).beyondTolerance, 0);
  }
}

TEST(GfxSolidDrawing, MatchesCairoWithinSamplingError) {
  // Curves, sharp corners, sub-pixel segments, thin and wide strokes, a rotated transform.
  const std::function<void(Context&)> scene = [](Context& ctx) {
    ctx.setFillStyle(0xFF203040u);
    ctx.fillAll();
    Path blob;
    blob.moveTo(8, 30);
    blob.cubicTo(10, 2, 50, 4, 56, 28);
    blob.quadTo(60, 60, 30, 58);
    for (double x = 30; x > 8; x -= 0.4) blob.lineTo(x, 58 - 0.8 * (30 - x) + 0.3 * std::sin(3 * x));
    blob.close();
    blob.addCircle(32, 30, 9);
    ctx.setFillRule(FillRule::EvenOdd);
    ctx.fillPath(blob, 0xFFE0C080u);
    ctx.save();
    ctx.translate(32, 32);
    ctx.rotate(0.4);
    ctx.setGlobalAlpha(0.7);
    ctx.setStrokeWidth(1.2);
    Path zigzag;
    zigzag.moveTo(-28, -20);
    for (int i = 1; i <= 14; ++i) zigzag.lineTo(-28 + 4 * i, (i % 2 ? -12 : -20) + 0.2 * i);
    ctx.strokePath(zigzag, 0xFFFF4020u);
    ctx.setStrokeWidth(3.0);
    ctx.setStrokeJoin(StrokeJoin::Round);
    Path hook;
    hook.moveTo(-25, 15);
    hook.lineTo(20, 15);
    hook.lineTo(5, 24);
    ctx.strokePath(hook, 0xFFFFFFFFu);
    ctx.restore();
  };
  const Image fast = drawn(64, 64, scene);
  const Image cairo = drawnByCairo(64, 64, scene);
  // Cairo samples 15 rows per pixel, so nearly level edges may differ by a few levels; a shape
  // out of place or a curve cut too coarsely would differ by far more.
  EXPECT_LE(compare(fast, cairo, 16).beyondTolerance, 0);
  EXPECT_GT(test::coveredPixels(fast), 4000);
}

TEST(GfxSolidDrawing, FiguresCrossingTheImageEdgesMatchCairo) {
  // Many rows and columns, figures reaching past every side of the image, a semi-transparent
  // colour over an earlier fill, both fill rules.
  for (FillRule rule : {FillRule::NonZero, FillRule::EvenOdd}) {
    SCOPED_TRACE(static_cast<int>(rule));
    const std::function<void(Context&)> scene = [rule](Context& ctx) {
      ctx.setFillRule(rule);
      ctx.fillPath(starPath(7, 3, {150, 100}, {190, 140}), 0xFF3070A0u);
      Path rings;
      rings.addCircle(-20, 90, 80);
      rings.addCircle(300, 210, 60);
      rings.addEllipse(160, 95, 120, 33.3);
      ctx.fillPath(rings, 0xA0F0C020u);
      Path coast;
      coast.moveTo(-50, -30);
      for (double t = 0; t < 1.0; t += 0.0007) coast.lineTo(-50 + 420 * t, -30 + 270 * t + 25 * std::sin(60 * t));
      ctx.setStrokeWidth(1.2);
      ctx.strokePath(coast, 0x8CFFFFFFu);
    };
    const Image fast = drawn(300, 200, scene);
    const Image cairo = drawnByCairo(300, 200, scene);
    // Cairo's 15 samples per pixel put nearly level edges up to about 14 levels off. Where two
    // edges of a figure cross inside one pixel, the coverage comes from the sum of the windings
    // there, not per sample: those few pixels may differ more. A figure out of place would
    // differ along its whole outline.
    EXPECT_LE(compare(fast, cairo, 16).beyondTolerance, 16);
    EXPECT_GT(test::coveredPixels(fast), 30000);
  }
}

TEST(GfxSolidDrawing, EdgesEndingJustAboveARowBoundaryStayInTheirRows) {
  // Edges starting a hair above rows 32 and 64 and above the image's bottom, where single
  // precision rounds them onto the next row; a wide stroke along the same heights; then a fill on
  // another image that must come out clean.
  const double hair = 1e-9;
  Image image(50, 70);
  Context ctx(image);
  for (double y : {32.0, 64.0, 70.0}) {
    Path band;
    band.addRect(5, y - hair, 40, 20);
    ctx.fillPath(band, 0x40FF0000u);
    Path line;
    line.moveTo(0, y - hair);
    line.lineTo(50, y - 3 - hair);
    ctx.setStrokeWidth(3);
    ctx.strokePath(line, 0x4000FF00u);
  }
  ctx.end();
  Image clean(50, 70);
  Context after(clean);
  Path square;
  square.addRect(10, 30, 10, 40);
  after.fillPath(square, kBlue);
  after.end();
  EXPECT_EQ(clean.pixelAt(15, 50), kBlue);
  EXPECT_EQ(clean.pixelAt(30, 64), 0u);
  EXPECT_EQ(clean.pixelAt(5, 69), 0u);
  EXPECT_NEAR(alphaOf(image.pixelAt(25, 40)), 64, 1);
  EXPECT_NEAR(alphaOf(image.pixelAt(25, 65)), 64, 1);
}

TEST(GfxSolidDrawing, OtherDrawingStillReachesThePixels) {
  struct Case {
    const char* name;
    std::function<void(Context&)> draw;
    int x;
    int y;
    uint32_t expected;
  };
  Path square;
  square.addRect(10, 10, 20, 20);
  Path dot;
  dot.moveTo(20, 20);
  dot.lineTo(20, 20);
  Path line;
  line.moveTo(5, 20.5);
  line.lineTo(35, 20.5);
  const Case cases[] = {
      {"gradient fill",
       [&](Context& ctx) {
         Gradient red = Gradient::linear(0, 0, 40, 0);
         red.addStop(0, kRed);
         red.addStop(1, kRed);
         ctx.setFillStyle(red);
         ctx.fillPath(square);
       },
       20, 20, kRed},
      {"plus", [&](Context& ctx) { ctx.setCompOp(CompOp::Plus); ctx.fillPath(square, kRed); }, 20, 20, kRed},
      {"clip off the pixel grid",
       [&](Context& ctx) {
         ctx.clipToRect(15.5, 0, 20, 40);
         ctx.fillPath(square, kRed);
       },
       20, 20, kRed},
      {"rotated clip",
       [&](Context& ctx) {
         ctx.rotate(0.1);
         ctx.clipToRect(0, 0, 40, 40);
         ctx.resetTransform();
         ctx.fillPath(square, kRed);
       },
       25, 20, kRed},
      {"dashed stroke",
       [&](Context& ctx) {
         ctx.setStrokeDashes({4, 4}, 0);
         ctx.strokePath(line, kBlue);
       },
       6, 20, kBlue},
      {"round cap dot",
       [&](Context& ctx) {
         ctx.setStrokeWidth(6);
         ctx.setStrokeCaps(StrokeCap::Round);
         ctx.strokePath(dot, kBlue);
       },
       20, 20, kBlue},
      {"stretched stroke",
       [&](Context& ctx) {
         ctx.scale(1, 4);
         ctx.strokePath(line, kBlue);  // 4 px high in device space around y = 82
       },
       20, 81, kBlue},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Image image = drawn(40, 100, c.draw);
    EXPECT_EQ(image.pixelAt(c.x, c.y), c.expected);
  }
}

}  // namespace
}  // namespace ot

// A stroke with fills cut away from it, drawn without a layer, against the same drawn the plain
// way: stroked onto a transparent layer, each fill taken away by a DstIn fill, layer blitted.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "gfx_test_support.hpp"
#include "ot/context.hpp"
#include "ot/image.hpp"
#include "ot/path.hpp"

namespace ot {
namespace {

using test::filledImage;
using test::sameBytes;

constexpr int kW = 173;
constexpr int kH = 131;

// A wavy ring with curved stretches and an open line through it, like a coast.
Path coastPath() {
  Path p;
  const int n = 90;
  for (int i = 0; i <= n; ++i) {
    const double t = 2.0 * M_PI * i / n;
    const double r = 48.0 + 9.0 * std::sin(7.0 * t);
    const double x = 86.5 + r * std::cos(t);
    const double y = 65.3 + 0.8 * r * std::sin(t);
    if (i == 0) {
      p.moveTo(x, y);
    } else if (i % 9 == 0) {
      p.quadTo(x + 6.0, y - 5.0, x, y);
    } else {
      p.lineTo(x, y);
    }
  }
  p.close();
  p.moveTo(-10.0, 20.2);
  p.lineTo(60.7, 70.1);
  p.lineTo(190.0, 12.5);
  return p;
}

// Land inside the ring, with a lake cut out.
Path landPath() {
  Path p;
  const int n = 70;
  for (int i = 0; i < n; ++i) {
    const double t = 2.0 * M_PI * i / n;
    const double r = 47.0 + 9.0 * std::sin(7.0 * t + 0.1);
    const double x = 86.5 + r * std::cos(t);
    const double y = 65.3 + 0.8 * r * std::sin(t);
    if (i == 0) {
      p.moveTo(x, y);
    } else {
      p.lineTo(x, y);
    }
  }
  p.close();
  p.moveTo(80.0, 60.0);
  p.lineTo(80.0, 75.5);
  p.lineTo(98.3, 70.0);
  p.close();
  return p;
}

// A zigzag of so many commands that it is filled band by band.
Path longLandPath() {
  Path p;
  p.moveTo(20.0, 0.0);
  const int teeth = 9000;
  for (int i = 0; i <= teeth; ++i) p.lineTo(20.0 + (i % 2) * 7.3, kH * static_cast<double>(i) / teeth);
  p.lineTo(0.0, kH);
  p.lineTo(0.0, 0.0);
  p.close();
  return p;
}

// The frame less an area inside it, for the even-odd rule.
Path outsidePath() {
  Path p;
  p.addRect(0.0, 0.0, kW, kH);
  p.addRect(6.5, 4.25, kW - 20.0, kH - 11.0);
  return p;
}

struct Pen {
  double width;
  uint32_t argb;
  Matrix2D matrix;
};

void setPen(Context& ctx, const Pen& pen) {
  ctx.setTransform(pen.matrix);
  ctx.setStrokeWidth(pen.width);
  ctx.setStrokeMiterLimit(4.0);
  ctx.setStrokeStyle(pen.argb);
}

Image plainWay(uint32_t ground, const Path& line, const std::vector<CutFill>& cuts, const Pen& pen, double alpha) {
  Image layer(kW, kH);
  {
    Context onLayer(layer);
    setPen(onLayer, pen);
    onLayer.strokePath(line);
    onLayer.setCompOp(CompOp::DstIn);
    for (const CutFill& cut : cuts) {
      onLayer.setFillRule(cut.rule);
      onLayer.fillPath(*cut.path, 0x00000000u);
    }
  }
  Image image = filledImage(kW, kH, ground);
  Context ctx(image);
  ctx.setGlobalAlpha(alpha);
  ctx.blitImage(0.0, 0.0, layer);
  return image;
}

Image cutWay(uint32_t ground, const Path& line, const std::vector<CutFill>& cuts, const Pen& pen, double alpha) {
  Image image = filledImage(kW, kH, ground);
  Context ctx(image);
  ctx.setGlobalAlpha(alpha);
  setPen(ctx, pen);
  ctx.strokePathCut(line, cuts);
  return image;
}

int differingPixels(const Image& a, const Image& b) {
  int n = 0;
  for (int y = 0; y < a.height(); ++y) {
    for (int x = 0; x < a.width(); ++x) n += a.pixelAt(x, y) != b.pixelAt(x, y);
  }
  return n;
}

TEST(CutStroke, EveryPixelAsTheLayerDrawnThePlainWay) {
  const Path coast = coastPath();
  const Path land = landPath();
  const Path longLand = longLandPath();
  const Path outside = outsidePath();
  Matrix2D turned;
  turned.translate(90.0, 60.0);
  turned.rotate(0.31);
  turned.scale(0.9, 0.9);
  turned.translate(-90.0, -60.0);
  struct Case {
    const char* name;
    uint32_t ground;
    Pen pen;
    std::vector<CutFill> cuts;
    double alpha;
  };
  const Case cases[] = {
      {"land and outside on navy", 0xFF14293Au, {1.6, 0xBF3A4C5Eu, Matrix2D{}},
       {{&land, FillRule::NonZero}, {&outside, FillRule::EvenOdd}}, 1.0},
      {"opaque pen on half-clear ground", 0x80102030u, {3.3, 0xFFE0C080u, Matrix2D{}},
       {{&outside, FillRule::EvenOdd}, {&land, FillRule::NonZero}}, 1.0},
      {"land even-odd, clear ground", 0x00000000u, {2.2, 0xC0FF8040u, Matrix2D{}}, {{&land, FillRule::EvenOdd}}, 1.0},
      {"turned and scaled", 0xFF14293Au, {1.9, 0xBF3A4C5Eu, turned},
       {{&land, FillRule::NonZero}, {&outside, FillRule::EvenOdd}}, 1.0},
      {"a cut filled in bands", 0xFF202020u, {2.5, 0xD0A0E0FFu, Matrix2D{}},
       {{&longLand, FillRule::NonZero}, {&land, FillRule::NonZero}}, 1.0},
      {"no cuts", 0xFF14293Au, {1.6, 0xBF3A4C5Eu, Matrix2D{}}, {}, 1.0},
      {"drawn through a layer at half alpha", 0xFF14293Au, {1.6, 0xBF3A4C5Eu, turned},
       {{&land, FillRule::NonZero}, {&outside, FillRule::EvenOdd}}, 0.55},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Image expected = plainWay(c.ground, coast, c.cuts, c.pen, c.alpha);
    const Image drawn = cutWay(c.ground, coast, c.cuts, c.pen, c.alpha);
    EXPECT_TRUE(sameBytes(drawn, expected)) << differingPixels(drawn, expected) << " pixels differ";
    // The stroke shows, and every cut takes some of it away.
    EXPECT_GT(differingPixels(drawn, filledImage(kW, kH, c.ground)), 500);
    for (std::size_t i = 0; i < c.cuts.size(); ++i) {
      std::vector<CutFill> fewer = c.cuts;
      fewer.erase(fewer.begin() + static_cast<std::ptrdiff_t>(i));
      EXPECT_GT(differingPixels(drawn, plainWay(c.ground, coast, fewer, c.pen, c.alpha)), 20) << "cut " << i;
    }
  }
}

// Frame after frame with the same cuts the coverage is kept; any change of a cut's points or of
// the transform must be seen.
TEST(CutStroke, KeptCoverageFollowsEveryChange) {
  const Path coast = coastPath();
  const Path land = landPath();
  Path moved;
  moved.addPath(land);
  moved.translate(0.25, 0.0);
  const Path outside = outsidePath();
  Matrix2D shifted;
  shifted.translate(0.5, -0.75);
  struct Frame {
    const char* name;
    const Path* land;
    Matrix2D m;
  };
  const Frame frames[] = {
      {"first", &land, Matrix2D{}},
      {"again", &land, Matrix2D{}},
      {"land moved a quarter pixel", &moved, Matrix2D{}},
      {"all moved by the transform", &moved, shifted},
      {"back to the first", &land, Matrix2D{}},
  };
  for (const Frame& f : frames) {
    SCOPED_TRACE(f.name);
    const std::vector<CutFill> cuts{{f.land, FillRule::NonZero}, {&outside, FillRule::EvenOdd}};
    const Pen pen{1.6, 0xBF3A4C5Eu, f.m};
    const Image expected = plainWay(0xFF14293Au, coast, cuts, pen, 1.0);
    EXPECT_TRUE(sameBytes(cutWay(0xFF14293Au, coast, cuts, pen, 1.0), expected));
  }
}

// Inside a clip the layer is needed; what lies outside the clip stays as it was.
TEST(CutStroke, AClipKeepsTheLayerWay) {
  const Path coast = coastPath();
  const Path land = landPath();
  const std::vector<CutFill> cuts{{&land, FillRule::NonZero}};
  const Pen pen{2.0, 0xBF3A4C5Eu, Matrix2D{}};
  const uint32_t ground = 0xFF14293Au;
  Image expected = plainWay(ground, coast, cuts, pen, 1.0);
  Image drawn = filledImage(kW, kH, ground);
  {
    Context ctx(drawn);
    ctx.clipToRect(0.0, 0.0, 90.0, kH);
    setPen(ctx, pen);
    ctx.strokePathCut(coast, cuts);
  }
  for (int y = 0; y < kH; ++y) {
    for (int x = 0; x < kW; ++x) {
      ASSERT_EQ(drawn.pixelAt(x, y), x < 90 ? expected.pixelAt(x, y) : ground) << x << "," << y;
    }
  }
}

}  // namespace
}  // namespace ot

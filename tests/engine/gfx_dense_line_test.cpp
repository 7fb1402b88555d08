// Round-capped lines: an ordinary one keeps the pixels Cairo's stroker gives it; one that crosses
// the rows many times over (a zigzag) covers each pixel once, however often it passes, also at
// its edges and across the chunks of rows a tall frame is drawn in, and a figure of no length in
// it still shows as a dot. Several pens along one path draw as they would one after another, and
// every pixel's coverage is that of its distance to the nearest leg, however the legs lie.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <thread>
#include <vector>

#include "gfx/dense_stroke.hpp"
#include "ot/context.hpp"
#include "ot/geometry2d.hpp"
#include "ot/image.hpp"
#include "ot/path.hpp"

namespace ot {
namespace {

constexpr int kWidth = 200;
constexpr int kHeight = 100;
constexpr double kPenWidth = 5.0;
// Half opaque, so that a pixel covered twice would show darker.
constexpr uint32_t kColour = 0x80FF0000u;

// With `throughCairo`, a clip off the pixel grid, wider than the frame, leaves the whole line to
// Cairo's stroker, as every round-capped line was drawn before.
void stroke(Image& image, const Path& path, bool throughCairo = false, uint32_t colour = kColour,
            double penWidth = kPenWidth) {
  Context ctx(image);
  if (throughCairo) ctx.clipToRect(-0.5, -0.5, kWidth + 1.0, kHeight + 1.0);
  ctx.setStrokeWidth(penWidth);
  ctx.setStrokeCaps(StrokeCap::Round);
  ctx.setStrokeJoin(StrokeJoin::Round);
  ctx.strokePath(path, colour);
}

// A road winding across the frame, a loop where it crosses itself, and a figure of no length.
TEST(DenseLine, AnOrdinaryLineKeepsCairosPixels) {
  Path path;
  for (int i = 0; i <= 60; ++i) {
    const double t = i / 60.0;
    const double x = 10.0 + 180.0 * t + 25.0 * std::sin(t * 9.0);
    const double y = 50.0 + 30.0 * std::sin(t * 5.0);
    if (i == 0) {
      path.moveTo(x, y);
    } else {
      path.lineTo(x, y);
    }
  }
  path.moveTo(30.0, 85.0);
  path.lineTo(30.0, 85.0);
  Image drawn(kWidth, kHeight);
  Image before(kWidth, kHeight);
  stroke(drawn, path);
  stroke(before, path, true);
  int differing = 0;
  int covered = 0;
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      differing += drawn.pixelAt(x, y) != before.pixelAt(x, y);
      covered += drawn.pixelAt(x, y) != 0;
    }
  }
  EXPECT_EQ(differing, 0);
  EXPECT_GT(covered, 1000);
}

// 400 legs from the bottom of a band to its top and back, 0.4 px apart: all but the band's edges
// is covered once, in the colour's own alpha; beside it a figure of no length is a dot.
TEST(DenseLine, AZigzagCoversEachPixelOnceAndKeepsItsDots) {
  Path path;
  for (int i = 0; i < 400; ++i) path.lineTo(20.0 + 0.4 * i, i % 2 ? 80.0 : 20.0);
  path.moveTo(190.0, 50.0);
  path.lineTo(190.0, 50.0);
  Image image(kWidth, kHeight);
  stroke(image, path);
  int darker = 0;
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) darker += (image.pixelAt(x, y) >> 24) > 0x80u;
  }
  EXPECT_EQ(darker, 0);
  struct Probe {
    int x, y;
    uint32_t alpha;
  };
  const Probe probes[] = {{25, 22, 0x80}, {100, 50, 0x80}, {175, 78, 0x80}, {100, 12, 0},
                          {100, 88, 0},   {190, 50, 0x80}, {186, 50, 0},    {190, 46, 0}};
  for (const Probe& p : probes) {
    SCOPED_TRACE(testing::Message() << p.x << "," << p.y);
    EXPECT_EQ(image.pixelAt(p.x, p.y) >> 24, p.alpha);
  }
}

// The same leg drawn once or gone over back and forth 60 times, beside a zigzag that makes the
// line one of many crossings: no pixel, at the leg's edges either, comes out differently.
TEST(DenseLine, ALegGoneOverAgainAndAgainCoversAsOnce) {
  const auto draw = [](int passes) {
    Path path;
    for (int i = 0; i < 400; ++i) path.lineTo(20.0 + 0.4 * i, i % 2 ? 80.0 : 20.0);
    path.moveTo(185.3, 10.0);
    for (int i = 1; i <= passes; ++i) path.lineTo(i % 2 ? 188.6 : 185.3, i % 2 ? 90.0 : 10.0);
    Image image(kWidth, kHeight);
    stroke(image, path);
    return image;
  };
  const Image once = draw(1);
  const Image often = draw(60);
  int differing = 0;
  int partial = 0;
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 182; x < kWidth; ++x) {
      differing += once.pixelAt(x, y) != often.pixelAt(x, y);
      const uint32_t alpha = once.pixelAt(x, y) >> 24;
      partial += alpha > 0 && alpha < 0x80;
    }
  }
  EXPECT_EQ(differing, 0);
  EXPECT_GT(partial, 100);
}

// Legs reaching millions of pixels beyond the frame, a curve and a closed figure, inside a clip of
// whole pixels: the clip's pixels are drawn and nothing outside them.
TEST(DenseLine, FarLegsCurvesAndClosedFiguresStayInsideTheClip) {
  Path path;
  for (int i = 0; i < 300; ++i) path.lineTo(30.0 + 0.5 * i, i % 2 ? 1e7 : -1e7);
  path.moveTo(60.0, 30.0);
  path.cubicTo(200.0, -50.0, -40.0, 150.0, 140.0, 70.0);
  path.close();
  Image image(kWidth, kHeight);
  {
    Context ctx(image);
    ctx.clipToRect(50.0, 20.0, 100.0, 60.0);
    ctx.setStrokeWidth(kPenWidth);
    ctx.setStrokeCaps(StrokeCap::Round);
    ctx.setStrokeJoin(StrokeJoin::Miter);
    ctx.strokePath(path, kColour);
  }
  int inside = 0;
  int outside = 0;
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      const bool inClip = x >= 50 && x < 150 && y >= 20 && y < 80;
      (inClip ? inside : outside) += image.pixelAt(x, y) != 0;
    }
  }
  EXPECT_EQ(outside, 0);
  EXPECT_EQ(inside, 100 * 60);
  EXPECT_EQ(image.pixelAt(100, 50) >> 24, 0x80u);
}

// A frame of many million pixels is covered in chunks of rows: a band of upright legs
// has every row alike, across the border between two chunks too.
TEST(DenseLine, ATallFrameIsCoveredAlikeAcrossItsChunks) {
  constexpr int kTallWidth = 4200;
  constexpr int kTallHeight = 4100;
  Path path;
  for (int i = 0; i < 200; ++i) {
    path.lineTo(100.0 + 0.1 * i, i % 2 ? 4090.0 : 10.0);
    path.lineTo(100.0 + 0.1 * i, i % 2 ? 10.0 : 4090.0);
  }
  Image image(kTallWidth, kTallHeight);
  stroke(image, path);
  std::vector<uint32_t> first;
  for (int x = 90; x < 130; ++x) first.push_back(image.pixelAt(x, 100));
  EXPECT_EQ(first[15] >> 24, 0x80u);
  EXPECT_EQ(first[0], 0u);
  for (int y = 100; y < 4000; ++y) {
    for (int x = 90; x < 130; ++x) {
      if (image.pixelAt(x, y) != first[static_cast<std::size_t>(x - 90)]) {
        ADD_FAILURE() << "row " << y << " column " << x;
        return;
      }
    }
  }
}

// A casing, a half-opaque line and a centre line thinner than a pixel along a zigzag and along an
// ordinary road: drawn together they give the pixels they give one after another.
TEST(DenseLine, PensTogetherDrawAsOneAfterAnother) {
  Path zigzag;
  for (int i = 0; i < 400; ++i) zigzag.lineTo(20.0 + 0.4 * i, i % 2 ? 80.0 : 20.0);
  Path road;
  for (int i = 0; i <= 40; ++i) road.lineTo(10.0 + 4.5 * i, 50.0 + 30.0 * std::sin(i * 0.3));
  const std::vector<PathPen> pens = {{7.0, 0xF0202020u}, {kPenWidth, kColour}, {0.8, 0xFFFFE0E0u}};
  for (const Path* path : {&zigzag, &road}) {
    Image together(kWidth, kHeight);
    Image apart(kWidth, kHeight);
    {
      Context ctx(together);
      ctx.setStrokeCaps(StrokeCap::Round);
      ctx.setStrokeJoin(StrokeJoin::Round);
      ctx.setStrokeWidth(2.0);
      ctx.strokePathPens(*path, pens);
      EXPECT_EQ(ctx.strokeWidth(), 2.0);
    }
    {
      Context ctx(apart);
      ctx.setStrokeCaps(StrokeCap::Round);
      ctx.setStrokeJoin(StrokeJoin::Round);
      for (const PathPen& pen : pens) {
        ctx.setStrokeWidth(pen.width);
        ctx.strokePath(*path, pen.argb);
      }
    }
    int differing = 0;
    int centre = 0;  // pixels the centre line shows in, its green above all else there
    for (int y = 0; y < kHeight; ++y) {
      for (int x = 0; x < kWidth; ++x) {
        differing += together.pixelAt(x, y) != apart.pixelAt(x, y);
        centre += ((together.pixelAt(x, y) >> 8) & 0xFFu) > 0x60u;
      }
    }
    EXPECT_EQ(differing, 0);
    EXPECT_GT(centre, 50);
  }
}

// A zigzag that makes the line dense, then legs every way: long and short, slanting, level,
// upright, going back over themselves, of no length, beyond the frame. Each pixel's alpha is the
// coverage of an opaque round pen at its distance to the nearest leg, measured here leg by leg.
TEST(DenseLine, EachPixelIsCoveredByItsNearestLeg) {
  std::mt19937 random(7);
  std::uniform_real_distribution<double> across(-20.0, kWidth + 20.0);
  std::uniform_real_distribution<double> down(-20.0, kHeight + 20.0);
  std::uniform_real_distribution<double> step(-6.0, 6.0);
  std::vector<std::vector<Vec2>> figures(1);
  for (int i = 0; i < 300; ++i) figures[0].push_back({60.0 + 0.3 * i, i % 2 ? 90.0 : 30.0});
  // Slanting legs close enough for a thin pen's core to join them, ending at heights that move
  // along the line.
  figures.emplace_back();
  for (int i = 0; i < 200; ++i) figures.back().push_back({20.0 + 0.12 * i + (i % 2) * 30.0, (i % 2 ? 85.0 : 15.0) + 0.05 * i});
  for (int f = 0; f < 12; ++f) {
    std::vector<Vec2> figure{{across(random), down(random)}};
    for (int i = 0; i < 30; ++i) {
      const Vec2 last = figure.back();
      switch (i % 5) {
        case 0: figure.push_back({across(random), down(random)}); break;
        case 1: figure.push_back({last.x + step(random), last.y}); break;
        case 2: figure.push_back({last.x, last.y + step(random)}); break;
        case 3: figure.push_back(last); break;
        default: figure.push_back({last.x + step(random), last.y + step(random)}); break;
      }
    }
    figures.push_back(figure);
  }
  Path path;
  for (const std::vector<Vec2>& figure : figures) {
    path.moveTo(figure.front().x, figure.front().y);
    for (std::size_t i = 1; i < figure.size(); ++i) path.lineTo(figure[i].x, figure[i].y);
  }
  Image image(kWidth, kHeight);
  // The nearest leg's distance of each pixel's centre.
  std::vector<double> nearest(static_cast<std::size_t>(kWidth) * kHeight, 1e9);
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      double& near = nearest[static_cast<std::size_t>(y) * kWidth + x];
      for (const std::vector<Vec2>& figure : figures) {
        for (std::size_t i = 0; i + 1 < figure.size(); ++i) {
          const Vec2 a = figure[i];
          const Vec2 d{figure[i + 1].x - a.x, figure[i + 1].y - a.y};
          const Vec2 p{x + 0.5 - a.x, y + 0.5 - a.y};
          const double length2 = d.x * d.x + d.y * d.y;
          const double t = length2 > 0.0 ? std::clamp((p.x * d.x + p.y * d.y) / length2, 0.0, 1.0) : 0.0;
          near = std::min(near, std::hypot(p.x - t * d.x, p.y - t * d.y));
        }
      }
    }
  }
  // A pen of 5 px, and one under 1.5 px, drawn 1.5 px wide with its colour thinned in proportion.
  for (const double penWidth : {kPenWidth, 1.0}) {
    SCOPED_TRACE(penWidth);
    Image image(kWidth, kHeight);
    ASSERT_TRUE(Context(image).isDenseLine(path));
    stroke(image, path, false, 0xFF0000FFu, penWidth);
    const double drawnWidth = std::max(penWidth, 1.5);
    const double reach = drawnWidth / 2.0 + 0.5;
    const double thinned = std::round(255.0 * penWidth / drawnWidth) / 255.0;
    int partial = 0;
    for (int y = 0; y < kHeight; ++y) {
      for (int x = 0; x < kWidth; ++x) {
        const double near = nearest[static_cast<std::size_t>(y) * kWidth + x];
        const double cover = near <= reach - 1.0 ? 1.0 : near >= reach ? 0.0 : std::floor((reach - near) * 255.0 + 0.5) / 255.0;
        const int expected = static_cast<int>(std::lround(255.0 * thinned * cover));
        const int alpha = static_cast<int>(image.pixelAt(x, y) >> 24);
        partial += expected > 0 && expected < 255;
        if (std::abs(alpha - expected) > 1) {
          ADD_FAILURE() << "pixel " << x << "," << y << ": alpha " << alpha << ", nearest leg " << near << " away";
          return;
        }
      }
    }
    EXPECT_GT(partial, 1000);
  }
}

// A line drawn again with the same legs, clip and pen widths is painted from what it measured the
// second time, in the colours it is drawn in now: the pixels are those a fresh thread draws. A
// moved line, another width, or a line too large to keep is measured again; two lines drawn by
// turns are both kept.
TEST(DenseLine, ALineDrawnAgainIsPaintedFromItsKeptMeasure) {
  const auto zigzag = [](double shift, int width, int height, int legs) {
    Path path;
    for (int i = 0; i < legs; ++i) path.lineTo(shift + 20.0 + (width - 40.0) * i / legs, i % 2 ? height - 20.0 : 20.0);
    return path;
  };
  const auto draw = [](const Path& path, uint32_t colour, double penWidth, int width = kWidth, int height = kHeight) {
    Image image(width, height);
    stroke(image, path, false, colour, penWidth);
    return image;
  };
  const auto inFreshThread = [&](const Path& path, uint32_t colour, double penWidth) {
    Image image;
    std::thread([&] { image = draw(path, colour, penWidth); }).join();
    return image;
  };
  const auto same = [](const Image& a, const Image& b) {
    for (int y = 0; y < a.height(); ++y) {
      for (int x = 0; x < a.width(); ++x) {
        if (a.pixelAt(x, y) != b.pixelAt(x, y)) return false;
      }
    }
    return true;
  };
  const Path line = zigzag(0.0, kWidth, kHeight, 400);
  const Path moved = zigzag(0.5, kWidth, kHeight, 400);
  const Path other = zigzag(0.0, kWidth, kHeight, 300);
  const Image fresh = inFreshThread(line, kColour, kPenWidth);
  const Image freshOtherColour = inFreshThread(line, 0xC000FF00u, kPenWidth);
  std::thread([&] {
    const DenseStroke& stroke = threadDenseStroke();
    struct Step {
      const char* what;
      const Path* path;
      uint32_t colour;
      double penWidth;
      uint64_t measures;  // after the step
      const Image* equals;
    };
    const Step steps[] = {
        {"first", &line, kColour, kPenWidth, 1, &fresh},
        {"again, measured and kept", &line, kColour, kPenWidth, 2, &fresh},
        {"painted from the kept measure", &line, kColour, kPenWidth, 2, &fresh},
        {"in another colour", &line, 0xC000FF00u, kPenWidth, 2, &freshOtherColour},
        {"moved half a pixel", &moved, kColour, kPenWidth, 3, nullptr},
        {"the first line once more", &line, kColour, kPenWidth, 3, &fresh},
        {"another width", &line, kColour, 3.0, 4, nullptr},
        {"another line, in place of the line drawn longest ago", &other, kColour, kPenWidth, 5, nullptr},
        {"another line again", &other, kColour, kPenWidth, 6, nullptr},
        {"the other width again", &line, kColour, 3.0, 7, nullptr},
        {"by turns, the other line", &other, kColour, kPenWidth, 7, nullptr},
        {"by turns, the other width", &line, kColour, 3.0, 7, nullptr},
        {"the first line, no longer kept", &line, kColour, kPenWidth, 8, &fresh},
    };
    for (const Step& step : steps) {
      SCOPED_TRACE(step.what);
      const Image image = draw(*step.path, step.colour, step.penWidth);
      EXPECT_EQ(stroke.measures(), step.measures);
      if (step.equals) {
        EXPECT_TRUE(same(image, *step.equals));
      }
    }
    // Over two million pixels covered: measured every time.
    const Path large = zigzag(0.0, 1600, 1400, 4000);
    const uint64_t before = stroke.measures();
    for (int i = 0; i < 3; ++i) draw(large, kColour, kPenWidth, 1600, 1400);
    EXPECT_EQ(stroke.measures(), before + 3);
  }).join();
}

// The zigzag crosses the frame's rows 400 times over, the road a few times; under a clip of a
// tenth of the rows the road's many short legs up and down cross them often enough too.
TEST(DenseLine, ALineIsDenseByTheRowsItCrossesPerRowOfTheClip) {
  Path zigzag;
  for (int i = 0; i < 400; ++i) zigzag.lineTo(20.0 + 0.4 * i, i % 2 ? 80.0 : 20.0);
  Path road;
  for (int i = 0; i <= 200; ++i) road.lineTo(10.0 + 0.9 * i, 50.0 + (i % 2 ? 4.0 : -4.0));
  struct Case {
    const Path* path;
    double clipHeight;
    bool dense;
  };
  const Case cases[] = {{&zigzag, kHeight, true}, {&road, kHeight, false}, {&road, 10.0, true}};
  for (const Case& c : cases) {
    Image image(kWidth, kHeight);
    Context ctx(image);
    ctx.clipToRect(0.0, 0.0, kWidth, c.clipHeight);
    EXPECT_EQ(ctx.isDenseLine(*c.path), c.dense) << c.clipHeight;
  }
}

}  // namespace
}  // namespace ot

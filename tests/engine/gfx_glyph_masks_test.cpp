// The engine's own glyph masks: exact coverage of known shapes under the non-zero rule, the ring a
// halo pen covers, glyphs moved by the part of a pixel their phase says, one kept mask per key
// shared by threads with the least recently used going first, and runs composited in their colour
// inside the clip, overlapping halos of a run covering once.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <list>
#include <memory>
#include <random>
#include <thread>
#include <vector>

#include "gfx/glyph_mask_cache.hpp"
#include "gfx/glyph_mask_drawing.hpp"
#include "gfx_test_support.hpp"
#include "ot/context.hpp"
#include "ot/font.hpp"
#include "ot/image.hpp"
#include "ot/path.hpp"

namespace ot {
namespace {

// The mask's coverage of device pixel (x, y), 0 outside its box.
int coverageAt(const GlyphMask& m, int x, int y) {
  const int mx = x - m.left;
  const int my = y - m.top;
  if (mx < 0 || my < 0 || mx >= m.width || my >= m.height) return 0;
  return m.at(mx, my);
}

struct Rect {
  double x0, y0, x1, y1;
  bool clockwise;
};

void addRect(Path* p, const Rect& r) {
  p->moveTo(r.x0, r.y0);
  if (r.clockwise) {
    p->lineTo(r.x1, r.y0);
    p->lineTo(r.x1, r.y1);
    p->lineTo(r.x0, r.y1);
  } else {
    p->lineTo(r.x0, r.y1);
    p->lineTo(r.x1, r.y1);
    p->lineTo(r.x1, r.y0);
  }
  p->close();
}

struct Probe {
  int x, y;
  int coverage;
};

struct ShapeCase {
  const char* name;
  std::vector<Rect> figures;
  std::vector<Probe> probes;
};

TEST(GlyphMasks, FillsCoverExactlyUnderTheNonZeroRule) {
  const std::vector<ShapeCase> cases = {
      {"square with a half-covered column and a quarter-covered row",
       {{2.0, 3.0, 10.5, 11.25, true}},
       {{2, 3, 255}, {9, 10, 255}, {10, 5, 128}, {5, 11, 64}, {10, 11, 32}, {1, 5, 0}, {11, 5, 0}, {5, 12, 0}}},
      {"two figures with a gap between them",
       {{2.0, 2.0, 6.0, 8.0, true}, {8.0, 2.0, 10.0, 8.0, false}},
       {{3, 4, 255}, {6, 4, 0}, {7, 4, 0}, {9, 4, 255}}},
      {"overlapping figures wound alike cover once",
       {{2.0, 2.0, 8.0, 8.0, true}, {5.0, 5.0, 11.0, 11.0, true}},
       {{3, 3, 255}, {6, 6, 255}, {10, 10, 255}, {9, 3, 0}, {3, 9, 0}}},
      {"overlapping figures wound counter-clockwise cover once too",
       {{2.0, 2.0, 8.0, 8.0, false}, {5.0, 5.0, 11.0, 11.0, false}, {6.5, 0.0, 7.0, 12.0, false}},
       {{6, 6, 255}, {6, 1, 128}, {10, 10, 255}, {9, 3, 0}}},
      {"overlapping figures ending on one line within a row cover it once",
       {{2.0, 2.0, 8.0, 6.5, true}, {4.0, 5.0, 6.0, 6.5, true}},
       {{5, 6, 128}, {3, 6, 128}, {5, 5, 255}, {5, 7, 0}}},
      {"overlapping figures ending on one line within a column cover it once",
       {{2.0, 2.0, 6.5, 8.0, false}, {5.0, 3.0, 6.5, 7.0, false}},
       {{6, 4, 128}, {6, 2, 128}, {5, 4, 255}, {7, 4, 0}}},
      {"a hole wound the other way stays open",
       {{0.0, 0.0, 12.0, 12.0, true}, {4.0, 4.0, 8.0, 8.0, false}},
       {{2, 2, 255}, {5, 5, 0}, {7, 7, 0}, {9, 9, 255}}},
  };
  for (const ShapeCase& c : cases) {
    SCOPED_TRACE(c.name);
    Path path;
    for (const Rect& r : c.figures) addRect(&path, r);
    GlyphMask mask;
    rasteriseMask(path, nullptr, &mask);
    for (const Probe& p : c.probes) {
      SCOPED_TRACE(testing::Message() << "pixel " << p.x << "," << p.y);
      EXPECT_NEAR(coverageAt(mask, p.x, p.y), p.coverage, 1);
    }
  }
}

TEST(GlyphMasks, TheMaskBoxIsTheShapesWholePixels) {
  Path path;
  addRect(&path, {2.0, 3.0, 10.5, 11.25, true});
  GlyphMask mask;
  rasteriseMask(path, nullptr, &mask);
  EXPECT_EQ(mask.left, 2);
  EXPECT_EQ(mask.top, 3);
  EXPECT_EQ(mask.width, 9);
  EXPECT_EQ(mask.height, 9);
  GlyphMask empty;
  rasteriseMask(Path{}, nullptr, &empty);
  EXPECT_EQ(empty.width * empty.height, 0);
}

struct HaloCase {
  StrokeJoin join;
  bool clockwise;
  int cornerMin, cornerMax;  // coverage of the pixel outside the square's top left corner
};

// A pen 2 px wide around the square [4, 14]²: the ring [3, 15]² minus [5, 13]², whichever way the
// square is wound; the corner pixel (3, 3) shows the join.
TEST(GlyphMasks, AHaloCoversTheRingAroundTheOutline) {
  const std::vector<HaloCase> cases = {
      {StrokeJoin::Miter, true, 255, 255},
      {StrokeJoin::Miter, false, 255, 255},
      {StrokeJoin::Bevel, true, 127, 128},
      // A quarter of a circle, π / 4 of the pixel, from a polygon of a few corners.
      {StrokeJoin::Round, false, 190, 201},
  };
  for (const HaloCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "join " << static_cast<int>(c.join) << " clockwise " << c.clockwise);
    Path path;
    addRect(&path, {4.0, 4.0, 14.0, 14.0, c.clockwise});
    const HaloPen pen{2.0, c.join, 4.0};
    GlyphMask mask;
    rasteriseMask(path, &pen, &mask);
    EXPECT_EQ(mask.left, 3);
    EXPECT_EQ(mask.top, 3);
    EXPECT_EQ(mask.width, 12);
    EXPECT_EQ(mask.height, 12);
    for (int i = 4; i < 14; ++i) {
      SCOPED_TRACE(i);
      for (const Probe& p : {Probe{3, i, 255}, Probe{4, i, 255}, Probe{13, i, 255}, Probe{14, i, 255},
                             Probe{i, 3, 255}, Probe{i, 14, 255}})
        EXPECT_EQ(coverageAt(mask, p.x, p.y), p.coverage) << p.x << "," << p.y;
    }
    for (int y = 5; y < 13; ++y)
      for (int x = 5; x < 13; ++x) EXPECT_EQ(coverageAt(mask, x, y), 0) << x << "," << y;
    EXPECT_GE(coverageAt(mask, 3, 3), c.cornerMin);
    EXPECT_LE(coverageAt(mask, 3, 3), c.cornerMax);
  }
}

class GlyphMasksOfFont : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(face.createFromFile(test::interFontPath())) << test::interFontPath();
    ASSERT_TRUE(font.create(face, 48.0 + 1.0 / 64.0));
    GlyphRun run;
    ASSERT_TRUE(font.shape("H", &run));
    ASSERT_EQ(run.glyphs.size(), 1u);
    glyph = run.glyphs[0].glyph;
  }
  FontFace face;
  Font font;
  uint32_t glyph = 0;
};

// Where the left stem of an H begins on device row y, and where its cross-bar-free column x is
// first covered from above, in pixels to a 255th.
double leftEdge(const GlyphMask& m, int y) {
  for (int x = m.left; x < m.left + m.width; ++x)
    if (const int c = coverageAt(m, x, y); c > 0) return x + 1.0 - c / 255.0;
  return NAN;
}

double topEdge(const GlyphMask& m, int x) {
  for (int y = m.top; y < m.top + m.height; ++y)
    if (const int c = coverageAt(m, x, y); c > 0) return y + 1.0 - c / 255.0;
  return NAN;
}

TEST_F(GlyphMasksOfFont, APhaseMovesTheGlyphByItsPartOfAPixel) {
  const std::shared_ptr<const GlyphMask> still = keptGlyphMask(font, nullptr, glyph, 0);
  ASSERT_TRUE(still && still->width > 4 && still->height > 8);
  const int row = still->top + still->height / 2;
  const double left = leftEdge(*still, row);
  const int column = static_cast<int>(std::floor(left)) + 2;
  const double top = topEdge(*still, column);
  for (int phase = 0; phase < kPhasesX * kPhasesY; ++phase) {
    SCOPED_TRACE(phase);
    const std::shared_ptr<const GlyphMask> moved = keptGlyphMask(font, nullptr, glyph, phase);
    ASSERT_TRUE(moved);
    EXPECT_NEAR(leftEdge(*moved, row) - left, double(phase % kPhasesX) / kPhasesX, 1.5 / 255.0);
    EXPECT_NEAR(topEdge(*moved, column) - top, double(phase / kPhasesX) / kPhasesY, 1.5 / 255.0);
  }
}

// A kept mask is the glyph's outline placed at its part of a pixel and rasterised there, for every
// pen, though the outline is flattened and stroked once per font and pen and only moved per part.
TEST_F(GlyphMasksOfFont, EveryPartOfAPixelAndPenGivesTheMaskOfTheOutlinePlacedThere) {
  // A size no other test uses, so that the masks are made here.
  Font fresh;
  ASSERT_TRUE(fresh.create(face, 21.0 + 5.0 / 1024.0));
  GlyphRun run;
  ASSERT_TRUE(fresh.shape("Ag@", &run));
  const HaloPen round{1.5, StrokeJoin::Round, 4.0};
  const HaloPen miter{2.5, StrokeJoin::Miter, 10.0};
  for (const HaloPen* pen : {static_cast<const HaloPen*>(nullptr), &round, &miter}) {
    for (const GlyphPlacement& g : run.glyphs) {
      for (int phase = 0; phase < kPhasesX * kPhasesY; phase += 3) {
        SCOPED_TRACE(testing::Message() << "pen " << (pen ? pen->widthPx : 0.0) << " glyph " << g.glyph << " phase "
                                        << phase);
        GlyphRun one;
        one.glyphs.push_back({g.glyph, 0.0, 0.0});
        Path outline;
        fresh.appendOutlines(one, double(phase % kPhasesX) / kPhasesX, double(phase / kPhasesX) / kPhasesY, &outline);
        GlyphMask placed;
        rasteriseMask(outline, pen, &placed);
        const std::shared_ptr<const GlyphMask> kept = keptGlyphMask(fresh, pen, g.glyph, phase);
        ASSERT_TRUE(kept);
        ASSERT_EQ(kept->left, placed.left);
        ASSERT_EQ(kept->top, placed.top);
        ASSERT_EQ(kept->width, placed.width);
        ASSERT_EQ(kept->height, placed.height);
        int worst = 0;
        for (size_t i = 0; i < placed.coverage.size(); ++i)
          worst = std::max(worst, std::abs(int(kept->coverage[i]) - int(placed.coverage[i])));
        // The moved lines may round apart in their last bits.
        EXPECT_LE(worst, 1);
      }
    }
  }
}

TEST_F(GlyphMasksOfFont, ThreadsShareOneMaskPerKey) {
  // A size no other test uses, so that the masks are made here.
  Font fresh;
  ASSERT_TRUE(fresh.create(face, 17.0 + 3.0 / 1024.0));
  const HaloPen pen{1.5, StrokeJoin::Round, 4.0};
  std::shared_ptr<const GlyphMask> a, b, c;
  std::thread first([&] { a = keptGlyphMask(fresh, &pen, glyph, 5); });
  std::thread second([&] { b = keptGlyphMask(fresh, &pen, glyph, 5); });
  first.join();
  second.join();
  c = keptGlyphMask(fresh, &pen, glyph, 5);
  ASSERT_TRUE(a);
  EXPECT_EQ(a, b);
  EXPECT_EQ(a, c);
  const HaloPen wider{1.75, StrokeJoin::Round, 4.0};
  for (const auto& other : {keptGlyphMask(fresh, &wider, glyph, 5), keptGlyphMask(fresh, nullptr, glyph, 5),
                            keptGlyphMask(fresh, &pen, glyph, 6), keptGlyphMask(font, &pen, glyph, 5)}) {
    ASSERT_TRUE(other);
    EXPECT_NE(other, a);
  }
}

TEST(GlyphMaskCache, TheLeastRecentlyUsedGoesFirst) {
  auto mask = [](int side) {
    auto m = std::make_shared<GlyphMask>();
    m->width = m->height = side;
    m->coverage.assign(static_cast<std::size_t>(side) * side, 255);
    return std::shared_ptr<const GlyphMask>(m);
  };
  const auto one = mask(10), two = mask(10), three = mask(10);
  GlyphMaskCache cache(2 * GlyphMaskCache::bytesOf(*one));
  GlyphMaskKey k1, k2, k3;
  k1.glyph = 1;
  k2.glyph = 2;
  k3.glyph = 3;
  EXPECT_EQ(cache.keep(k1, one), one);
  EXPECT_EQ(cache.keep(k2, two), two);
  EXPECT_EQ(cache.keep(k1, mask(10)), one);  // the first one kept stays
  EXPECT_EQ(cache.find(k1), one);
  EXPECT_EQ(cache.keep(k3, three), three);
  EXPECT_EQ(cache.find(k2), nullptr);
  EXPECT_EQ(cache.find(k1), one);
  EXPECT_EQ(cache.find(k3), three);
  EXPECT_EQ(cache.count(), 2u);
  EXPECT_EQ(cache.bytes(), 2 * GlyphMaskCache::bytesOf(*one));
}

// Many keys of masks of many sizes, kept, found and pushed out in a random order, with keys that
// share their slot's start: the cache answers as a plain list in order of use does, so nothing kept
// is lost from the table and nothing pushed out is found.
TEST(GlyphMaskCache, AnswersAsAListInOrderOfUseAlongManySteps) {
  std::mt19937 random(7);
  std::vector<std::shared_ptr<const GlyphMask>> masks;
  for (int side = 1; side <= 24; ++side) {
    auto m = std::make_shared<GlyphMask>();
    m->width = m->height = side;
    m->coverage.assign(static_cast<std::size_t>(side) * side, 1);
    masks.push_back(m);
  }
  const auto keyOf = [](int n) {
    GlyphMaskKey k;
    k.glyph = static_cast<uint32_t>(n % 97);
    k.phase = n / 97;
    k.isHalo = n % 3 == 0;
    return k;
  };
  const std::size_t maxBytes = 40 * GlyphMaskCache::bytesOf(*masks[11]);
  GlyphMaskCache cache(maxBytes);
  std::list<std::pair<int, std::shared_ptr<const GlyphMask>>> model;  // most recently used first
  std::size_t modelBytes = 0;
  for (int step = 0; step < 40000; ++step) {
    const int n = std::uniform_int_distribution<int>(0, 400)(random);
    const auto inModel = std::find_if(model.begin(), model.end(), [&](const auto& e) { return e.first == n; });
    std::shared_ptr<const GlyphMask> expected;
    if (inModel != model.end()) {
      expected = inModel->second;
      model.splice(model.begin(), model, inModel);
    }
    if (random() % 2) {
      ASSERT_EQ(cache.find(keyOf(n)), expected) << step;
    } else {
      const auto& mask = masks[static_cast<std::size_t>(n) % masks.size()];
      if (!expected) {
        const std::size_t size = GlyphMaskCache::bytesOf(*mask);
        while (modelBytes > maxBytes - size && !model.empty()) {
          modelBytes -= GlyphMaskCache::bytesOf(*model.back().second);
          model.pop_back();
        }
        model.emplace_front(n, mask);
        modelBytes += size;
        expected = mask;
      }
      ASSERT_EQ(cache.keep(keyOf(n), mask), expected) << step;
    }
    ASSERT_EQ(cache.count(), model.size()) << step;
    ASSERT_EQ(cache.bytes(), modelBytes) << step;
  }
  for (int n = 0; n <= 400; ++n) {
    const auto inModel = std::find_if(model.begin(), model.end(), [&](const auto& e) { return e.first == n; });
    EXPECT_EQ(cache.find(keyOf(n)), inModel == model.end() ? nullptr : inModel->second) << n;
  }
}

constexpr uint32_t kGround = 0xFF204060u;
constexpr uint32_t kInk = 0xFFF0E8D0u;

// A name's stem pixels take the colour, times the global alpha; a pixel clip cuts letters at its
// edge and nothing beyond it changes.
TEST_F(GlyphMasksOfFont, RunsArePaintedInTheirColourWithinTheClip) {
  GlyphRun run;
  ASSERT_TRUE(font.shape("HHHH", &run));
  const std::shared_ptr<const GlyphMask> still = keptGlyphMask(font, nullptr, glyph, 0);
  ASSERT_TRUE(still);
  const int stemX = static_cast<int>(std::floor(leftEdge(*still, still->top + still->height / 2))) + 1;
  const int stemY = still->top + still->height / 2;
  struct Case {
    double alpha;
    int clipRight;
    uint32_t stem;
  };
  for (const Case& c : {Case{1.0, 200, kInk}, Case{0.5, 200, 0xFF889498u}, Case{1.0, 40, kInk}}) {
    SCOPED_TRACE(testing::Message() << c.alpha << " " << c.clipRight);
    Image image = test::filledImage(120, 40, kGround);
    {
      Context ctx(image);
      ctx.clipToRect(0, 0, c.clipRight, 40);
      ctx.setGlobalAlpha(c.alpha);
      ctx.setFillStyle(kInk);
      ctx.translate(10, 0);
      ctx.fillGlyphRun(0, 30, font, run);
    }
    int inked = 0;
    for (int y = 0; y < image.height(); ++y) {
      for (int x = 0; x < image.width(); ++x) {
        const bool changed = image.row(y)[x] != kGround;
        inked += changed;
        if (x >= c.clipRight) {
          EXPECT_FALSE(changed) << x << "," << y;
        }
      }
    }
    EXPECT_GT(inked, 40);
    const uint32_t p = image.row(30 + stemY)[10 + stemX];
    for (int shift : {0, 8, 16, 24})
      EXPECT_NEAR(static_cast<int>((p >> shift) & 0xFFu), static_cast<int>((c.stem >> shift) & 0xFFu), 1) << shift;
  }
}

// Halos of neighbouring letters overlap: a translucent halo covers the ground once there, as a
// single shape would, not once for each letter.
TEST_F(GlyphMasksOfFont, OverlappingHalosOfARunCoverOnce) {
  GlyphRun run;
  ASSERT_TRUE(font.shape("llll", &run));
  Image image = test::filledImage(160, 80, 0xFF0000FFu);
  {
    Context ctx(image);
    ctx.setStrokeWidth(8.0);
    ctx.setStrokeJoin(StrokeJoin::Round);
    ctx.setStrokeStyle(0x80FF0000u);
    ctx.strokeGlyphRun(10, 60, font, run);
  }
  // Once: red 128 over blue 255 × 127 / 255; twice would reach red 192.
  int once = 0;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      const uint32_t p = image.row(y)[x];
      EXPECT_LE(test::redOf(p), 129u) << x << "," << y;
      once += p == 0xFF80007Fu;
    }
  }
  EXPECT_GT(once, 100);
}

// A clip off the pixel grid leaves the drawing to Cairo's glyph cache: the same letters and halos,
// up to the rounding of their edges, and nothing beyond the clip.
TEST_F(GlyphMasksOfFont, AClipOffThePixelGridDrawsTheSameRun) {
  GlyphRun run;
  ASSERT_TRUE(font.shape("Hafen", &run));
  const auto drawn = [&](double clipLeft) {
    Image image = test::filledImage(200, 70, kGround);
    Context ctx(image);
    ctx.clipToRect(clipLeft, 0, 180, 70);
    ctx.setStrokeWidth(2.5);
    ctx.setStrokeStyle(0xE0101820u);
    ctx.strokeGlyphRun(20.3, 55.6, font, run);
    ctx.setFillStyle(kInk);
    ctx.fillGlyphRun(20.3, 55.6, font, run);
    return image;
  };
  const Image own = drawn(0.0);
  const Image cairos = drawn(0.5);
  int largest = 0, inked = 0;
  for (int y = 0; y < 70; ++y) {
    for (int x = 1; x < 180; ++x) {
      const uint32_t a = own.row(y)[x], b = cairos.row(y)[x];
      inked += a != kGround;
      for (int shift : {0, 8, 16})
        largest = std::max(largest, std::abs(static_cast<int>((a >> shift) & 0xFFu) - static_cast<int>((b >> shift) & 0xFFu)));
    }
    for (int x = 181; x < 200; ++x) EXPECT_EQ(cairos.row(y)[x], kGround) << x << "," << y;
  }
  EXPECT_GT(inked, 300);
  // Edges differ by part of a pixel's coverage; a letter a pixel off would differ by all of it.
  EXPECT_LT(largest, 128);
}

}  // namespace
}  // namespace ot

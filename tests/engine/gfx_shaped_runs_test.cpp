// Shaped runs are kept per thread; a kept run must be the one shaping gives for that face, size,
// weight and text.

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <thread>
#include <vector>

#include "gfx_test_support.hpp"
#include "ot/font.hpp"

namespace ot {
namespace {

struct Shaping {
  const FontFace* face;
  double size;
  double weight;  // NaN: the face's default
  std::string text;
};

GlyphRun shapeOnce(const Shaping& s) {
  Font font;
  GlyphRun run;
  EXPECT_TRUE(font.create(*s.face, s.size, s.weight));
  EXPECT_TRUE(font.shape(s.text, &run));
  return run;
}

bool sameRun(const GlyphRun& a, const GlyphRun& b) {
  if (a.advance != b.advance || a.glyphs.size() != b.glyphs.size()) return false;
  for (std::size_t i = 0; i < a.glyphs.size(); ++i) {
    const GlyphPlacement& p = a.glyphs[i];
    const GlyphPlacement& q = b.glyphs[i];
    if (p.glyph != q.glyph || p.x != q.x || p.y != q.y) return false;
  }
  return true;
}

TEST(ShapedRuns, AKeptRunIsTheOneShapingGives) {
  FontFace sans;
  FontFace serif;
  ASSERT_TRUE(sans.createFromFile(test::interFontPath()));
  ASSERT_TRUE(serif.createFromFile(test::sourcePath("resources/fonts/SourceSerif4.ttf")));
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const std::vector<Shaping> shapings = {
      {&sans, 14.0, nan, "Kongo-Kinshasa"},  {&sans, 14.0, 700.0, "Kongo-Kinshasa"},
      {&sans, 14.5, nan, "Kongo-Kinshasa"},  {&serif, 14.0, nan, "Kongo-Kinshasa"},
      {&sans, 14.0, nan, "Kongo-Kinshasa "}, {&sans, 14.0, nan, "Äthiopien"},
  };
  // Each run as a thread that has kept nothing yet shapes it.
  std::vector<GlyphRun> fresh(shapings.size());
  for (std::size_t i = 0; i < shapings.size(); ++i) {
    std::thread([&, i] { fresh[i] = shapeOnce(shapings[i]); }).join();
  }
  // The same texts, each twice, on one thread that keeps what it shaped.
  for (int pass = 0; pass < 2; ++pass) {
    for (std::size_t i = 0; i < shapings.size(); ++i) {
      SCOPED_TRACE(testing::Message() << "pass " << pass << ", shaping " << i);
      EXPECT_TRUE(sameRun(shapeOnce(shapings[i]), fresh[i]));
    }
  }
  // The texts differ in what they shape to, so a run kept for one cannot stand in for another.
  for (std::size_t i = 1; i < 5; ++i) EXPECT_FALSE(sameRun(fresh[0], fresh[i])) << i;
}

}  // namespace
}  // namespace ot

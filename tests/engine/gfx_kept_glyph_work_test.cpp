// Shaped runs are kept per thread; what is kept must be what shaping gives for that face, size,
// weight and text, and a run's outlines must be the same however often and wherever they are made.

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <thread>
#include <vector>

#include "gfx_test_support.hpp"
#include "ot/font.hpp"
#include "ot/path.hpp"

namespace ot {
namespace {

struct Shaping {
  const FontFace* face;
  double size;
  double weight;  // NaN: the face's default
  std::string text;
};

Font fontOf(const Shaping& s) {
  Font font;
  EXPECT_TRUE(font.create(*s.face, s.size, s.weight));
  return font;
}

GlyphRun shapeOnce(const Shaping& s) {
  GlyphRun run;
  EXPECT_TRUE(fontOf(s).shape(s.text, &run));
  return run;
}

// The run's outlines at a place with a fractional part.
Path outlinesOnce(const Shaping& s) {
  const Font font = fontOf(s);
  GlyphRun run;
  EXPECT_TRUE(font.shape(s.text, &run));
  Path path;
  font.appendOutlines(run, 3.37, 20.61, &path);
  return path;
}

bool same(const GlyphRun& a, const GlyphRun& b) {
  if (a.advance != b.advance || a.glyphs.size() != b.glyphs.size()) return false;
  for (std::size_t i = 0; i < a.glyphs.size(); ++i) {
    const GlyphPlacement& p = a.glyphs[i];
    const GlyphPlacement& q = b.glyphs[i];
    if (p.glyph != q.glyph || p.x != q.x || p.y != q.y) return false;
  }
  return true;
}

bool same(const Path& a, const Path& b) {
  if (a.commands() != b.commands() || a.points().size() != b.points().size()) return false;
  for (std::size_t i = 0; i < a.points().size(); ++i) {
    if (a.points()[i].x != b.points()[i].x || a.points()[i].y != b.points()[i].y) return false;
  }
  return true;
}

// Each result as a thread that has kept nothing yet makes it, against the same made twice over,
// in turn, on one thread that keeps what it made. All results must differ from the first.
template <class Make>
void expectKeptAsFresh(const std::vector<Shaping>& shapings, Make make) {
  using Result = decltype(make(shapings[0]));
  std::vector<Result> fresh(shapings.size());
  for (std::size_t i = 0; i < shapings.size(); ++i) {
    std::thread([&, i] { fresh[i] = make(shapings[i]); }).join();
  }
  for (int pass = 0; pass < 2; ++pass) {
    for (std::size_t i = 0; i < shapings.size(); ++i) {
      SCOPED_TRACE(testing::Message() << "pass " << pass << ", shaping " << i);
      EXPECT_TRUE(same(make(shapings[i]), fresh[i]));
    }
  }
  for (std::size_t i = 1; i < shapings.size(); ++i) EXPECT_FALSE(same(fresh[0], fresh[i])) << i;
}

class KeptGlyphWork : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(sans.createFromFile(test::interFontPath()));
    ASSERT_TRUE(serif.createFromFile(test::sourcePath("resources/fonts/SourceSerif4.ttf")));
  }

  FontFace sans;
  FontFace serif;
  const double nan = std::numeric_limits<double>::quiet_NaN();
};

TEST_F(KeptGlyphWork, AKeptRunIsTheOneShapingGives) {
  expectKeptAsFresh({{&sans, 14.0, nan, "Kongo-Kinshasa"},
                     {&sans, 14.0, 700.0, "Kongo-Kinshasa"},
                     {&sans, 14.5, nan, "Kongo-Kinshasa"},
                     {&serif, 14.0, nan, "Kongo-Kinshasa"},
                     {&sans, 14.0, nan, "Kongo-Kinshasa "},
                     {&sans, 14.0, nan, "Äthiopien"}},
                    shapeOnce);
}

// The same glyphs in faces, sizes and weights that draw them differently.
TEST_F(KeptGlyphWork, AnOutlineIsTheOneHarfBuzzDraws) {
  expectKeptAsFresh({{&sans, 14.0, nan, "Sao Tome"},
                     {&sans, 14.0, 700.0, "Sao Tome"},
                     {&sans, 15.0, nan, "Sao Tome"},
                     {&serif, 14.0, nan, "Sao Tome"},
                     {&sans, 14.0, nan, "Tome Sao"}},
                    outlinesOnce);
}

}  // namespace
}  // namespace ot

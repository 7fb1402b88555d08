#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gfx/text_measurer.hpp"
#include "gfx_test_support.hpp"
#include "ot/font.hpp"

namespace ot {
namespace {

// One measurer goes through texts of several scripts and directions in turn, so each needs
// another shaping plan than the one before; every measure must be the font's own shaping and ink
// box, scaled to units.
TEST(GfxTextMeasurer, MeasuresAsTheFontShapesAtEverySize) {
  const std::vector<std::string> fonts = {"Inter.ttf", "SourceSerif4.ttf", "JetBrainsMono.ttf"};
  const std::vector<std::string> texts = {"Deutschland", "القاهرة", "Москва", "Zürich", "東京", "Ἀθῆναι",
                                          "Saint-Étienne", "   ", "Wąbrzeźno", "תל אביב", "AVA Tokyo"};
  for (const std::string& file : fonts) {
    FontFace face;
    ASSERT_TRUE(face.createFromFile(test::sourcePath("resources/fonts/" + file))) << file;
    TextMeasurer measurer(face);
    for (const double size : {9.5, 15.0, 33.0}) {
      Font font;
      ASSERT_TRUE(font.create(face, size));
      const double k = measurer.pixelsPerUnit(size);
      for (const std::string& text : texts) {
        SCOPED_TRACE(file + " " + std::to_string(size) + " " + text);
        GlyphRun run;
        ASSERT_TRUE(font.shape(text, &run));
        const TextMetrics pixels = font.metrics(run);
        TextMetrics units;
        ASSERT_TRUE(measurer.measure(text, &units));
        EXPECT_EQ(units.advance * k, pixels.advance);
        const double slack = 1e-9 * size;
        EXPECT_NEAR(units.boundingBox.x0 * k, pixels.boundingBox.x0, slack);
        EXPECT_NEAR(units.boundingBox.y0 * k, pixels.boundingBox.y0, slack);
        EXPECT_NEAR(units.boundingBox.x1 * k, pixels.boundingBox.x1, slack);
        EXPECT_NEAR(units.boundingBox.y1 * k, pixels.boundingBox.y1, slack);
      }
    }
  }
}

TEST(GfxTextMeasurer, AnEmptyFaceMeasuresNothing) {
  TextMeasurer measurer{FontFace()};
  TextMetrics units;
  units.advance = 3.0;
  EXPECT_FALSE(measurer.measure("Berlin", &units));
  EXPECT_EQ(units.advance, 0.0);
  EXPECT_EQ(measurer.pixelsPerUnit(12.0), 0.0);
}

}  // namespace
}  // namespace ot

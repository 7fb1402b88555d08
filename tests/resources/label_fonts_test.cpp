// The five label fonts load through the drawing layer, vary with their weight axis and shape
// German and Russian text without missing glyphs where the family covers the script.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "ot/font.hpp"
#include "resources_dir.hpp"

namespace {

std::string fontPath(const std::string& file) { return resourcesDir() + "/fonts/" + file; }

constexpr const char* kLatin = "Größe Ünïcödé ";
constexpr const char* kCyrillic = "Москва";

int missingGlyphs(const ot::Font& font, const std::string& text) {
    ot::GlyphRun run;
    EXPECT_TRUE(font.shape(text, &run));
    int missing = 0;
    for (const auto& g : run.glyphs) missing += g.glyph == 0;
    return missing;
}

TEST(LabelFonts, EachFontShapesLatinAndTheCyrillicItCovers) {
    struct Case {
        const char* file;
        bool hasCyrillic;
    };
    // Archivo Narrow and Space Grotesk are published without Cyrillic.
    const Case cases[] = {{"Inter.ttf", true},
                          {"ArchivoNarrow.ttf", false},
                          {"SourceSerif4.ttf", true},
                          {"SpaceGrotesk.ttf", false},
                          {"JetBrainsMono.ttf", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        ot::FontFace face;
        std::string err;
        ASSERT_TRUE(ot::loadFontFace(fontPath(c.file), &face, &err)) << err;
        ot::Font regular, bold;
        ASSERT_TRUE(regular.create(face, 40, 400));
        ASSERT_TRUE(bold.create(face, 40, 700));

        EXPECT_EQ(missingGlyphs(regular, kLatin), 0);
        EXPECT_EQ(missingGlyphs(regular, kCyrillic), c.hasCyrillic ? 0 : 6);
        EXPECT_EQ(missingGlyphs(regular, std::string(kLatin) + kCyrillic), c.hasCyrillic ? 0 : 6);

        // The weight axis changes the outlines: heavier strokes widen the ink of "Größe".
        ot::GlyphRun thin, heavy;
        ASSERT_TRUE(regular.shape("Größe", &thin));
        ASSERT_TRUE(bold.shape("Größe", &heavy));
        const ot::Box a = regular.metrics(thin).boundingBox;
        const ot::Box b = bold.metrics(heavy).boundingBox;
        EXPECT_GT(b.x1 - b.x0, a.x1 - a.x0 + 0.5);
    }
}

}  // namespace

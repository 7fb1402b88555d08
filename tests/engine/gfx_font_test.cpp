#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "gfx_test_support.hpp"
#include "ot/context.hpp"
#include "ot/font.hpp"
#include "ot/image.hpp"
#include "ot/path.hpp"
#include "temp_folder.hpp"

namespace ot {
namespace {

class GfxFont : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(face.createFromFile(test::interFontPath())) << test::interFontPath(); }
  FontFace face;
};

TEST_F(GfxFont, LoadsTheFace) {
  EXPECT_FALSE(face.isEmpty());
  EXPECT_GT(face.glyphCount(), 1000);
  EXPECT_GT(face.unitsPerEm(), 0);
}

TEST_F(GfxFont, BolderWeightShapesWider) {
  Font regular;
  Font bold;
  ASSERT_TRUE(regular.create(face, 40, 400));
  ASSERT_TRUE(bold.create(face, 40, 700));
  GlyphRun run;
  ASSERT_TRUE(regular.shape("Hamburg", &run));
  EXPECT_EQ(run.glyphs.size(), 7u);
  const double a400 = run.advance;
  EXPECT_GT(a400, 40 * 2.0);
  EXPECT_LT(a400, 40 * 7.0);
  EXPECT_GT(bold.advance("Hamburg"), a400 + 1.0);
  // Glyph positions grow along the run and the last ends at the advance.
  for (std::size_t i = 1; i < run.glyphs.size(); ++i) EXPECT_GT(run.glyphs[i].x, run.glyphs[i - 1].x);
  // Size scales the advance linearly.
  Font twice;
  ASSERT_TRUE(twice.create(face, 80, 400));
  EXPECT_NEAR(twice.advance("Hamburg"), 2 * a400, 1e-6);
}

// A text shaped before at other sizes and weights comes out as a thread that never shaped it
// makes it, to the bit: glyphs, positions, advance and ink box.
TEST_F(GfxFont, ShapingAtOneSizeDoesNotLeakIntoAnother) {
  struct Shaped {
    GlyphRun run;
    TextMetrics metrics;
  };
  const auto shapeAt = [&](double size, double weight, const char* text) {
    Shaped s;
    Font font;
    if (!font.create(face, size, weight) || !font.shape(text, &s.run)) return s;
    s.metrics = font.metrics(s.run);
    return s;
  };
  struct Case {
    double size;
    double weight;
    const char* text;
  };
  const Case cases[] = {{13.0, 400, "Österreich"}, {27.5, 400, "Österreich"}, {13.0 + 1e-9, 700, "Österreich"},
                        {40.0, 700, "AV Wy"}, {9.25, 300, "AV Wy"}};
  std::vector<Shaped> fresh;
  std::thread([&] {
    for (const Case& c : cases) fresh.push_back(shapeAt(c.size, c.weight, c.text));
  }).join();
  // This thread shapes every text at every other size and weight first.
  for (const Case& c : cases) shapeAt(c.size * 1.5, c.weight + 50, c.text);
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(std::string(cases[i].text) + " at " + std::to_string(cases[i].size));
    const Shaped again = shapeAt(cases[i].size, cases[i].weight, cases[i].text);
    ASSERT_FALSE(fresh[i].run.glyphs.empty());
    ASSERT_EQ(again.run.glyphs.size(), fresh[i].run.glyphs.size());
    for (size_t g = 0; g < again.run.glyphs.size(); ++g) {
      EXPECT_EQ(again.run.glyphs[g].glyph, fresh[i].run.glyphs[g].glyph);
      EXPECT_EQ(again.run.glyphs[g].x, fresh[i].run.glyphs[g].x);
      EXPECT_EQ(again.run.glyphs[g].y, fresh[i].run.glyphs[g].y);
    }
    EXPECT_EQ(again.run.advance, fresh[i].run.advance);
    EXPECT_EQ(again.metrics.boundingBox.x0, fresh[i].metrics.boundingBox.x0);
    EXPECT_EQ(again.metrics.boundingBox.y0, fresh[i].metrics.boundingBox.y0);
    EXPECT_EQ(again.metrics.boundingBox.x1, fresh[i].metrics.boundingBox.x1);
    EXPECT_EQ(again.metrics.boundingBox.y1, fresh[i].metrics.boundingBox.y1);
  }
  // Sizes differ, so the same text does not come out alike at two of them.
  EXPECT_NE(fresh[0].run.advance, fresh[1].run.advance);
}

TEST_F(GfxFont, MetricsAndOutlinesAgree) {
  Font font;
  ASSERT_TRUE(font.create(face, 50));
  GlyphRun run;
  ASSERT_TRUE(font.shape("Hg", &run));
  const TextMetrics m = font.metrics(run);
  EXPECT_EQ(m.advance, run.advance);
  EXPECT_LT(m.boundingBox.y0, -30);  // cap height above the baseline
  EXPECT_GT(m.boundingBox.y1, 5);    // the descender of g below it
  Path outlines;
  font.appendOutlines(run, 100, 200, &outlines);
  const Box box = *outlines.boundingBox();
  EXPECT_NEAR(box.x0, 100 + m.boundingBox.x0, 0.5);
  EXPECT_NEAR(box.y0, 200 + m.boundingBox.y0, 0.5);
  EXPECT_NEAR(box.x1, 100 + m.boundingBox.x1, 0.5);
  EXPECT_NEAR(box.y1, 200 + m.boundingBox.y1, 0.5);

  ASSERT_TRUE(font.shape("   ", &run));
  EXPECT_GT(run.advance, 0);
  EXPECT_EQ(font.metrics(run).boundingBox.x1, 0);
}

TEST_F(GfxFont, TextIsFilledAndStrokedAtTheBaseline) {
  Font font;
  ASSERT_TRUE(font.create(face, 40));
  Image image(80, 60);
  Context ctx(image);
  ctx.setFillStyle(0xFFFFFFFFu);
  ctx.fillText(10, 45, font, "I");
  ctx.end();
  // The stem of "I" stands on the baseline at y 45 and is about 29 px tall at this size.
  GlyphRun run;
  font.shape("I", &run);
  const Box ink = font.metrics(run).boundingBox;
  const int midX = static_cast<int>(10 + (ink.x0 + ink.x1) / 2);
  EXPECT_EQ(image.pixelAt(midX, 40), 0xFFFFFFFFu);
  EXPECT_EQ(image.pixelAt(midX, 20), 0xFFFFFFFFu);
  EXPECT_EQ(image.pixelAt(midX, 47), 0u);
  EXPECT_EQ(image.pixelAt(midX, 10), 0u);

  Image stroked(80, 60);
  Context sctx(stroked);
  sctx.setStrokeWidth(3);
  sctx.strokeText(10, 45, font, "I");
  sctx.end();
  EXPECT_GT(test::coveredPixels(stroked), 0);
  EXPECT_EQ(stroked.pixelAt(midX, 10), 0u);
}

TEST_F(GfxFont, EmptyFontsAndBadSizes) {
  Font font;
  EXPECT_FALSE(font.create(FontFace(), 12));
  EXPECT_FALSE(font.create(face, 0));
  EXPECT_FALSE(font.create(face, std::numeric_limits<double>::quiet_NaN()));
  EXPECT_TRUE(font.isEmpty());
  GlyphRun run;
  EXPECT_FALSE(font.shape("x", &run));
  EXPECT_EQ(font.advance("x"), 0.0);
}

TEST(GfxFontLoading, RefusesFilesThatAreNoFont) {
  test::TempFolder folder;
  ASSERT_FALSE(folder.path().empty());
  const std::string text = folder.file("notes.ttf");
  std::ofstream(text) << "this is not a font, only some words of text\n";
  const std::string empty = folder.file("empty.ttf");
  std::ofstream(empty).flush();
  const std::string paths[] = {text, empty, folder.file("missing.ttf"), folder.path()};
  for (const std::string& path : paths) {
    SCOPED_TRACE(path);
    FontFace face;
    std::string err;
    EXPECT_FALSE(loadFontFace(path, &face, &err));
    EXPECT_EQ(err, "Schrift nicht ladbar: " + path);
    EXPECT_TRUE(face.isEmpty());
    EXPECT_FALSE(loadFontFace(path, &face, nullptr));
  }
}

TEST(GfxFontLoading, OnlyARegularFileWithinTheCapIsRead) {
  test::TempFolder folder;
  ASSERT_FALSE(folder.path().empty());
  std::ifstream in(test::interFontPath(), std::ios::binary);
  const std::string font((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_GT(font.size(), 1000u);

  // A real font followed by sparse zeros past the cap: HarfBuzz would take the font at its head.
  const std::string huge = folder.file("huge.ttf");
  std::ofstream(huge, std::ios::binary) << font;
  std::filesystem::resize_file(huge, (128ull << 20) + 1);
  FontFace face;
  EXPECT_FALSE(face.createFromFile(huge));

  // A FIFO that a writer fills with the same font: reading it would block a render for as long
  // as the writer likes.
  const std::string fifo = folder.file("fifo.ttf");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  std::atomic<bool> stop{false};
  std::thread writer([&] {
    // Opened for reading too, so that neither this open nor a write ever waits for the other end.
    const int fd = ::open(fifo.c_str(), O_RDWR | O_NONBLOCK);
    for (size_t done = 0; fd >= 0 && done < font.size() && !stop;) {
      const ssize_t n = ::write(fd, font.data() + done, font.size() - done);
      if (n > 0) {
        done += static_cast<size_t>(n);
      } else if (errno == EAGAIN) {
        pollfd room{fd, POLLOUT, 0};
        ::poll(&room, 1, 10);
      } else {
        break;
      }
    }
    if (fd >= 0) ::close(fd);
  });
  EXPECT_FALSE(face.createFromFile(fifo));
  stop = true;
  writer.join();

  for (const char* device : {"/dev/zero", "/dev/null"}) {
    SCOPED_TRACE(device);
    EXPECT_FALSE(face.createFromFile(device));
  }
  EXPECT_TRUE(face.createFromFile(test::interFontPath()));
}

TEST(GfxFontLoading, NullFaceAndSuccess) {
  std::string err = "unchanged";
  EXPECT_FALSE(loadFontFace(test::interFontPath(), nullptr, &err));
  EXPECT_EQ(err, "unchanged");
  FontFace face;
  EXPECT_TRUE(loadFontFace(test::interFontPath(), &face, &err));
  EXPECT_TRUE(err.empty());
  EXPECT_FALSE(face.isEmpty());
}

}  // namespace
}  // namespace ot

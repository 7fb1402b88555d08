/*
 * Draws the same labels once on this thread as a reference, then three times on each of eight
 * threads sharing one FontFace, and expects every thread's last image to match the reference pixel
 * for pixel.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <thread>
#include <vector>

#include "gfx_test_support.hpp"
#include "ot/context.hpp"
#include "ot/font.hpp"
#include "ot/image.hpp"

namespace ot {
namespace {

// Shapes and draws a few labels with a font of its own made from the shared face.
Image drawLabels(const FontFace& face) {
  Image image(160, 90);
  const char* texts[] = {"Hamburg", "Köln", "Zürich", "Łódź"};
  Context ctx(image);
  // Label i uses size 14 + 2i and weight 300 + 150i: sizes 14 to 20, weights 300 to 750.
  for (int i = 0; i < 4; ++i) {
    Font font;
    if (!font.create(face, 14 + 2 * i, 300 + 150 * i)) continue;
    ctx.setFillStyle(0xFFFFFFFFu);
    ctx.fillText(4, 18 + 20 * i, font, texts[i]);
    ctx.setStrokeStyle(0xFF000000u);
    ctx.strokeText(4, 18 + 20 * i, font, texts[i]);
  }
  ctx.end();
  return image;
}

bool samePixels(const Image& a, const Image& b) {
  for (int y = 0; y < a.height(); ++y) {
    // Each row is compared over a's width in 32-bit pixels.
    if (std::memcmp(a.row(y), b.row(y), sizeof(uint32_t) * a.width()) != 0) return false;
  }
  return true;
}

TEST(GfxFontThreads, EightThreadsShareOneFace) {
  FontFace face;
  ASSERT_TRUE(face.createFromFile(test::interFontPath()));
  const Image reference = drawLabels(face);
  // A blank reference would let blank results pass.
  ASSERT_GT(test::coveredPixels(reference), 100);

  constexpr int kThreads = 8;
  std::vector<Image> results(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&face, &results, t] {
      // Only the third round's image is kept; the earlier rounds add concurrent shaping on the
      // face.
      for (int round = 0; round < 3; ++round) results[t] = drawLabels(face);
    });
  }
  for (std::thread& th : threads) th.join();
  for (int t = 0; t < kThreads; ++t) {
    SCOPED_TRACE(t);
    EXPECT_TRUE(samePixels(results[t], reference));
  }
}

}  // namespace
}  // namespace ot

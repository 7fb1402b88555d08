/*
 * Checks the engine's Image type: creation with a zero, negative or oversized side leaves an empty
 * image of width 0, pixels written through an ImagePixels view stay apart from a deepCopy taken
 * before them, and writePng writes a PNG signature or reports why it failed.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "ot/context.hpp"
#include "ot/image.hpp"
#include "ot/image_size.hpp"
#include "temp_folder.hpp"

namespace ot {
namespace {

TEST(GfxImage, CreateRefusesBadSizes) {
  const int sizes[][2] = {{0, 10}, {10, 0}, {-1, 5}, {40000, 1}, {kMaxImageSide + 1, 1}, {1, kMaxImageSide + 1}};
  for (const auto& s : sizes) {
    SCOPED_TRACE(s[0]);
    Image image(s[0], s[1]);
    EXPECT_TRUE(image.isEmpty());
    EXPECT_EQ(image.width(), 0);
  }
  Image ok(3, 2);
  EXPECT_FALSE(ok.isEmpty());
  EXPECT_EQ(ok.width(), 3);
  // Four bytes per pixel give at least 3 × 4 = 12 bytes per row, more if rows are padded.
  EXPECT_GE(ok.stride(), 12);
  EXPECT_EQ(ok.pixelAt(2, 1), 0u);  // new images are transparent
  // The largest side that tools accept is one the engine can draw.
  Image longest(kMaxImageSide, 1);
  EXPECT_EQ(longest.width(), kMaxImageSide);
}

TEST(GfxImage, DirectPixelsAndDeepCopy) {
  Image image(4, 3);
  {
    ImagePixels px(image);
    ASSERT_TRUE(px.isValid());
    px.row(2)[3] = 0x80402010u;
  }
  Image copy = image.deepCopy();
  {
    ImagePixels px(image);
    // Clearing the original after copying shows the copy holds its own pixels.
    px.row(2)[3] = 0;
  }
  EXPECT_EQ(copy.pixelAt(3, 2), 0x80402010u);
  EXPECT_EQ(image.pixelAt(3, 2), 0u);
  EXPECT_EQ(copy.pixelAt(4, 2), 0u);  // outside
  Image empty;
  ImagePixels none(empty);
  EXPECT_FALSE(none.isValid());
}

TEST(GfxImage, WritesPng) {
  Image image(5, 5);
  {
    Context ctx(image);
    ctx.fillAll();
  }
  test::TempFolder folder;
  ASSERT_FALSE(folder.path().empty());
  const std::string path = folder.file("frame.png");
  // err starts non-empty so the next check shows that success clears it.
  std::string err = "old";
  ASSERT_TRUE(image.writePng(path, &err));
  EXPECT_TRUE(err.empty());
  std::ifstream in(path, std::ios::binary);
  char magic[8] = {};
  in.read(magic, 8);
  // Bytes 1 to 3 of a PNG signature spell "PNG".
  EXPECT_EQ(std::string(magic + 1, 3), "PNG");
  // A missing folder makes opening fail; err names the path and the system's reason.
  EXPECT_FALSE(image.writePng(folder.file("missing/frame.png"), &err));
  EXPECT_EQ(err, "PNG nicht schreibbar: " + folder.file("missing/frame.png") + " (No such file or directory)");
  // A full device fails on writing, not on opening, and says so.
  EXPECT_FALSE(image.writePng("/dev/full", &err));
  EXPECT_EQ(err, "PNG nicht schreibbar: /dev/full (No space left on device)");
}

}  // namespace
}  // namespace ot

#include <thread>

#include "Fixture.h"

using ofxhost::Depth;
using ofxhost::Image;
using ofxhost::Layout;

namespace {

struct DepthCase {
  Depth depth;
  double full;      // stored value of a full channel
  double half;      // stored value of the colour's 0.5 channel
  double quarter;   // stored value of the colour's 0.25 channel
};

const DepthCase kDepths[] = {
    {Depth::Byte, 255.0, 128.0, 64.0},
    {Depth::Short, 65535.0, 32768.0, 16384.0},
    {Depth::Float, 1.0, 0.5, 0.25},
};

}  // namespace

// The default colour (1, 0.5, 0.25, 1) fills the frame; the top rows requested are white, so a
// host or support layer that mixed up the row order would show white at the bottom.
TEST_F(ColourFillTest, RendersColourInEveryDepthWithTopRowsAtTheTop) {
  for (const DepthCase& c : kDepths) {
    SCOPED_TRACE(ofxhost::depthName(c.depth));
    ofxhost::InstanceOptions options;
    options.depth = c.depth;
    auto instance = create(options);
    ASSERT_TRUE(instance);
    ASSERT_EQ(instance->setValue("topRows", {2}, false), kOfxStatOK);
    Image image(7, 5, c.depth);
    ASSERT_EQ(instance->render(0.0, image), kOfxStatOK);
    for (int y : {0, 1}) {
      for (int ch = 0; ch < 4; ++ch) EXPECT_EQ(image.sample(3, y, ch), c.full) << "top row " << y;
    }
    for (int y : {2, 4}) {
      EXPECT_EQ(image.sample(0, y, 0), c.full);
      EXPECT_EQ(image.sample(6, y, 1), c.half);
      EXPECT_EQ(image.sample(6, y, 2), c.quarter);
      EXPECT_EQ(image.sample(0, y, 3), c.full);
    }
  }
}

TEST_F(ColourFillTest, AlphaImagesGetTheAlphaChannel) {
  auto instance = create();
  ASSERT_EQ(instance->setValue("colour", {1.0, 1.0, 1.0, 0.5}, false), kOfxStatOK);
  Image image(4, 3, Depth::Short, Layout::Alpha);
  ASSERT_EQ(instance->render(0.0, image), kOfxStatOK);
  EXPECT_EQ(image.components(), 1);
  EXPECT_EQ(image.sample(2, 1, 0), 32768.0);
}

TEST_F(ColourFillTest, OnlyTheRenderWindowIsWritten) {
  auto instance = create();
  Image image(10, 10, Depth::Byte);
  image.fill(7);
  ASSERT_EQ(instance->render(0.0, image, OfxRectI{2, 3, 5, 6}, OfxPointD{1, 1}), kOfxStatOK);
  // Window rows 3..5 from the bottom are rows 4..6 from the top.
  EXPECT_EQ(image.sample(2, 6, 0), 255.0);
  EXPECT_EQ(image.sample(4, 4, 1), 128.0);
  EXPECT_EQ(image.sample(1, 5, 0), 7.0);
  EXPECT_EQ(image.sample(5, 5, 0), 7.0);
  EXPECT_EQ(image.sample(3, 3, 0), 7.0);
  EXPECT_EQ(image.sample(3, 7, 0), 7.0);
}

TEST_F(ColourFillTest, AnyFrameSizeAndPixelAspect) {
  auto instance = create();
  for (auto [w, h, par] : {std::tuple{1, 1, 1.0}, {33, 2, 2.0}, {3, 17, 0.9}}) {
    SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
    Image image(w, h, Depth::Float, Layout::RGBA, par);
    ASSERT_EQ(instance->render(0.0, image), kOfxStatOK);
    EXPECT_EQ(image.pixelAspect(), par);
    EXPECT_FLOAT_EQ(image.sample(w - 1, h - 1, 1), 0.5f);
    EXPECT_FLOAT_EQ(image.sample(0, 0, 2), 0.25f);
  }
}

// The effect declares full render thread safety, so the host may render one instance on many threads.
TEST_F(ColourFillTest, ConcurrentRendersOfOneInstanceAgree) {
  auto instance = create();
  ASSERT_EQ(instance->setKey("opacity", 0.0, {0.0}, false), kOfxStatOK);
  ASSERT_EQ(instance->setKey("opacity", 10.0, {1.0}, false), kOfxStatOK);
  std::vector<std::thread> threads;
  std::vector<OfxStatus> statuses(8, kOfxStatFailed);
  std::vector<std::unique_ptr<Image>> images;
  for (int i = 0; i < 8; ++i) images.push_back(std::make_unique<Image>(64, 48, Depth::Byte));
  for (int i = 0; i < 8; ++i)
    threads.emplace_back([&, i] { statuses[i] = instance->render(5.0, *images[i]); });
  for (auto& t : threads) t.join();
  for (int i = 0; i < 8; ++i) {
    EXPECT_EQ(statuses[i], kOfxStatOK);
    EXPECT_EQ(images[i]->sample(10, 10, 3), 128.0);
  }
}

TEST_F(ColourFillTest, ClipPreferencesDeclarePremultipliedOutput) {
  auto instance = create();
  std::string premult;
  ASSERT_EQ(instance->clipPreferences(&premult), kOfxStatOK);
  EXPECT_EQ(premult, kOfxImagePreMultiplied);
  EXPECT_EQ(premult, "OfxImageAlphaPremultiplied");
}

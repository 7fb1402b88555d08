// The instance's frame images: kept between frames of one size, one per frame in flight, given
// back when the size changes.

#include <gtest/gtest.h>

#include <cstdint>
#include <utility>

#include "instance/frame_images.hpp"

namespace {

TEST(InstanceFrameImages, KeptPerSizeAndGivenBackWhenTheSizeChanges) {
    FrameImages images;
    ot::Image a = images.take(64, 32);
    ASSERT_FALSE(a.isEmpty());
    EXPECT_EQ(a.width(), 64);
    EXPECT_EQ(a.height(), 32);
    const uint32_t* pixels = a.row(0);
    ot::Image b = images.take(64, 32);  // a second frame in flight gets its own
    ASSERT_FALSE(b.isEmpty());
    EXPECT_NE(b.row(0), pixels);
    images.giveBack(std::move(a));
    images.giveBack(std::move(b));
    EXPECT_EQ(images.keptCount(), 2u);

    ot::Image again = images.take(64, 32);
    const uint32_t* second = images.take(64, 32).row(0);  // given up at once, not back
    EXPECT_TRUE(again.row(0) == pixels || second == pixels);
    EXPECT_EQ(images.keptCount(), 0u);

    // A frame of a new size frees what was kept; an image of the old size coming back is freed.
    ot::Image small = images.take(16, 8);
    EXPECT_EQ(small.width(), 16);
    images.giveBack(std::move(again));
    EXPECT_EQ(images.keptCount(), 0u);
    images.giveBack(std::move(small));
    EXPECT_EQ(images.keptCount(), 1u);

    EXPECT_TRUE(images.take(0, 8).isEmpty());
    EXPECT_EQ(images.keptCount(), 0u);
    images.giveBack(ot::Image());
    EXPECT_EQ(images.keptCount(), 0u);
}

TEST(InstanceFrameImages, TheReturnGuardGivesTheImageBackAtTheEndOfItsScope) {
    FrameImages images;
    ot::Image frame;
    {
        const FrameImageReturn guard(images, frame);
        frame = images.take(10, 10);
    }
    EXPECT_TRUE(frame.isEmpty());
    EXPECT_EQ(images.keptCount(), 1u);
}

}  // namespace

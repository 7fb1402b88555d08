// Frame-sized working images kept with the thread: taken again for the same size, transparent
// each time, copies exact, sizes no longer asked for given back, other threads apart.

#include <gtest/gtest.h>

#include <cstdint>
#include <thread>

#include "gfx/scratch_image.hpp"
#include "ot/image.hpp"

namespace {

void fill(ot::Image& image, uint32_t value) {
    ot::ImagePixels px(image);
    for (int y = 0; y < px.height(); ++y)
        for (int x = 0; x < px.width(); ++x) px.row(y)[x] = value;
}

// Runs the body on a thread of its own, whose kept images start empty and end with it.
template <class Body>
void onFreshThread(Body body) {
    std::thread(body).join();
}

TEST(GfxScratchImage, SameSizeTakesTheKeptImageTransparentAgain) {
    onFreshThread([] {
        const uint32_t* first = nullptr;
        {
            ot::ScratchImage a(40, 30);
            ASSERT_FALSE(a.isEmpty());
            first = a.image().row(0);
            fill(a.image(), 0xFF112233u);
        }
        EXPECT_EQ(ot::keptScratchImages(), 1);
        {
            ot::ScratchImage again(40, 30);
            EXPECT_EQ(again.image().row(0), first);
            EXPECT_EQ(ot::keptScratchImages(), 0);
            for (const auto& [x, y] : {std::pair{0, 0}, std::pair{39, 29}, std::pair{17, 11}})
                EXPECT_EQ(again.image().pixelAt(x, y), 0u);
            // Two at once are two images.
            ot::ScratchImage second(40, 30);
            EXPECT_NE(second.image().row(0), first);
        }
        EXPECT_EQ(ot::keptScratchImages(), 2);
        // Other sizes keep them for a while, then give them back: 15 more takes of another size leave
        // them, the 16th frees them.
        for (int k = 0; k < 15; ++k) ot::ScratchImage other(20, 10);
        EXPECT_EQ(ot::keptScratchImages(), 3);
        { ot::ScratchImage other(20, 10); }
        EXPECT_EQ(ot::keptScratchImages(), 1);
        ot::ScratchImage bad(0, 10);
        EXPECT_TRUE(bad.isEmpty());
    });
}

TEST(GfxScratchImage, CopyHoldsTheSourcePixelsAndThreadsKeepTheirOwn) {
    onFreshThread([] {
        ot::Image source(33, 7);
        {
            ot::ImagePixels px(source);
            for (int y = 0; y < px.height(); ++y)
                for (int x = 0; x < px.width(); ++x) px.row(y)[x] = 0xFF000000u | static_cast<uint32_t>(y * 256 + x);
        }
        {
            ot::ScratchImage dirty(33, 7);
            fill(dirty.image(), 0x80808080u);
        }
        ot::ScratchImage copy(source);
        ASSERT_FALSE(copy.isEmpty());
        for (const auto& [x, y] : {std::pair{0, 0}, std::pair{32, 6}, std::pair{5, 3}})
            EXPECT_EQ(copy.image().pixelAt(x, y), source.pixelAt(x, y));
        int keptElsewhere = -1;
        std::thread([&] {
            { ot::ScratchImage mine(33, 7); }
            keptElsewhere = ot::keptScratchImages();
        }).join();
        EXPECT_EQ(keptElsewhere, 1);
        EXPECT_EQ(ot::keptScratchImages(), 0);  // the copy still holds this thread's one
    });
}

}  // namespace

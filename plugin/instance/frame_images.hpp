#pragma once
// The frame images of one instance, kept between frames: a frame takes an image of its size and
// gives it back when it ends, so steady frames neither allocate nor first-touch a frame of pixels.
// Frames on several threads at once each hold an image of their own. Images of another size are
// given back to the system as soon as a frame of a new size takes or returns one; the rest goes
// with the instance.

#include <mutex>
#include <vector>

#include "ot/image.hpp"

class FrameImages {
public:
    // An image of this size, one kept from an earlier frame when there is one (its pixels are that
    // frame's; the map drawn first covers every pixel), otherwise a new transparent one. Empty when
    // the size is not valid or the memory cannot be had.
    ot::Image take(int width, int height);
    // Keeps the image for a later frame of the size last taken; frees it otherwise.
    void giveBack(ot::Image image) noexcept;

    // Images kept now, for tests.
    std::size_t keptCount() const;

private:
    mutable std::mutex mutex_;
    std::vector<ot::Image> kept_;
    int width_ = 0;  // the size last taken
    int height_ = 0;
};

// Gives the frame's image back to its instance when the frame ends, however it ends.
class FrameImageReturn {
public:
    FrameImageReturn(FrameImages& images, ot::Image& image) : images_(images), image_(image) {}
    ~FrameImageReturn() { images_.giveBack(std::move(image_)); }
    FrameImageReturn(const FrameImageReturn&) = delete;
    FrameImageReturn& operator=(const FrameImageReturn&) = delete;

private:
    FrameImages& images_;
    ot::Image& image_;
};

#include "instance/frame_images.hpp"

#include <utility>

ot::Image FrameImages::take(int width, int height) {
    std::vector<ot::Image> stale;  // freed outside the lock
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (width != width_ || height != height_) {
            stale.swap(kept_);
            width_ = width;
            height_ = height;
        } else if (!kept_.empty()) {
            ot::Image image = std::move(kept_.back());
            kept_.pop_back();
            return image;
        }
    }
    ot::Image image;
    image.create(width, height);
    return image;
}

void FrameImages::giveBack(ot::Image image) noexcept {
    if (image.isEmpty()) return;
    std::lock_guard<std::mutex> lock(mutex_);
    if (image.width() != width_ || image.height() != height_) return;
    try {
        kept_.push_back(std::move(image));
    } catch (...) {
        // Without room to keep it the image is freed; the next frame makes a new one.
    }
}

std::size_t FrameImages::keptCount() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return kept_.size();
}

#include "gfx/scratch_image.hpp"

#include <cstring>
#include <utility>
#include <vector>

namespace ot {

namespace {

struct Kept {
  std::vector<Image> images;
  int width = 0;  // the size last asked for
  int height = 0;
};

Kept& kept() {
  thread_local Kept k;
  return k;
}

void makeTransparent(Image& image) {
  ImagePixels px(image);
  if (!px.isValid()) return;
  for (int y = 0; y < px.height(); ++y) std::memset(px.row(y), 0, sizeof(uint32_t) * static_cast<std::size_t>(px.width()));
}

}  // namespace

ScratchImage::ScratchImage(int width, int height, bool clear) { take(width, height, clear); }

ScratchImage::ScratchImage(const Image& source) {
  take(source.width(), source.height(), false);
  const uint32_t* top = source.row(0);
  if (image_.isEmpty() || !top) return;
  const auto* src = reinterpret_cast<const unsigned char*>(top);
  const std::ptrdiff_t stride = source.stride();
  ImagePixels px(image_);
  const std::size_t bytes = sizeof(uint32_t) * static_cast<std::size_t>(px.width());
  for (int y = 0; y < px.height(); ++y) std::memcpy(px.row(y), src + y * stride, bytes);
}

void ScratchImage::take(int width, int height, bool clear) {
  Kept& k = kept();
  if (width != k.width || height != k.height) {
    k.images.clear();
    k.width = width;
    k.height = height;
  }
  if (k.images.empty()) {
    image_.create(width, height);
    return;
  }
  image_ = std::move(k.images.back());
  k.images.pop_back();
  if (clear) makeTransparent(image_);
}

ScratchImage::~ScratchImage() {
  Kept& k = kept();
  if (image_.isEmpty() || image_.width() != k.width || image_.height() != k.height) return;
  try {
    k.images.push_back(std::move(image_));
  } catch (...) {
    // Without room to keep it the image is freed.
  }
}

int keptScratchImages() { return static_cast<int>(kept().images.size()); }

}  // namespace ot

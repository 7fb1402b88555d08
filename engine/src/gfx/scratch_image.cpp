#include "gfx/scratch_image.hpp"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

#include <sys/mman.h>

namespace ot {

namespace {

// Takes of other sizes after which a kept image goes back to the system: a frame with every
// effect takes about six, so the sizes of the frames being drawn stay and an old one is freed
// within a few frames.
constexpr uint64_t kForgetAfter = 16;

struct KeptImage {
  Image image;
  uint64_t lastAsked = 0;
};

struct Kept {
  std::vector<KeptImage> images;
  uint64_t clock = 0;  // counts takes
};

Kept& kept() {
  thread_local Kept k;
  return k;
}

bool sized(const Image& image, int width, int height) { return image.width() == width && image.height() == height; }

void makeTransparent(Image& image) {
  ImagePixels px(image);
  if (!px.isValid()) return;
  for (int y = 0; y < px.height(); ++y) std::memset(px.row(y), 0, sizeof(uint32_t) * static_cast<std::size_t>(px.width()));
}

// The blurs walk a frame-sized image down its columns, every row on another 4 KB page; in pages
// of 2 MB the processor finds the rows' pages without walking the page tables for each. Only the
// pages wholly inside the image are asked for, before any of them is touched.
void preferLargePages(const Image& image) {
#if defined(MADV_HUGEPAGE)
  const uint32_t* top = image.row(0);
  if (!top) return;
  constexpr uintptr_t kLarge = uintptr_t{2} << 20;
  const auto begin = reinterpret_cast<uintptr_t>(top);
  const uintptr_t end = begin + static_cast<uintptr_t>(image.stride()) * static_cast<uintptr_t>(image.height());
  const uintptr_t from = (begin + kLarge - 1) & ~(kLarge - 1);
  const uintptr_t to = end & ~(kLarge - 1);
  if (to > from) ::madvise(reinterpret_cast<void*>(from), to - from, MADV_HUGEPAGE);
#else
  (void)image;
#endif
}

}  // namespace

ScratchImage::ScratchImage(int width, int height, bool clear) { take(width, height, clear); }

ScratchImage::ScratchImage(const Image& source, int leaveFrom, int leaveTo) {
  take(source.width(), source.height(), false);
  const uint32_t* top = source.row(0);
  if (image_.isEmpty() || !top) return;
  const auto* src = reinterpret_cast<const unsigned char*>(top);
  const std::ptrdiff_t stride = source.stride();
  ImagePixels px(image_);
  const std::size_t bytes = sizeof(uint32_t) * static_cast<std::size_t>(px.width());
  for (int y = 0; y < px.height(); ++y) {
    if (y >= leaveFrom && y < leaveTo) continue;
    std::memcpy(px.row(y), src + y * stride, bytes);
  }
}

void ScratchImage::take(int width, int height, bool clear) {
  Kept& k = kept();
  ++k.clock;
  std::erase_if(k.images, [&](const KeptImage& e) { return k.clock - e.lastAsked >= kForgetAfter; });
  auto found = k.images.end();
  for (auto it = k.images.begin(); it != k.images.end(); ++it) {
    if (!sized(it->image, width, height)) continue;
    it->lastAsked = k.clock;  // this size is still in use
    found = it;
  }
  if (found == k.images.end()) {
    image_.create(width, height);
    preferLargePages(image_);
    return;
  }
  image_ = std::move(found->image);
  k.images.erase(found);
  if (clear) makeTransparent(image_);
}

ScratchImage::~ScratchImage() {
  if (image_.isEmpty()) return;
  Kept& k = kept();
  try {
    k.images.push_back(KeptImage{std::move(image_), k.clock});
  } catch (...) {
    // Without room to keep it the image is freed.
  }
}

int keptScratchImages() { return static_cast<int>(kept().images.size()); }

}  // namespace ot

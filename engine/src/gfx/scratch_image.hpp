#pragma once
// Frame-sized working images of this thread (shadow, outline, blurred copy, masks, wide glows),
// kept between frames: a frame of the same size takes them again instead of allocating and first
// touching tens of megabytes each time. A size not asked for again within 16 takes goes back to
// the system, so a new frame size frees the old one's images a few frames later. Images of one
// thread are never seen by another.

#include "ot/image.hpp"

namespace ot {

class ScratchImage {
 public:
  // A transparent image of this size; empty when the size is not valid or the memory cannot be
  // had. With `clear` false its pixels are whatever it held before, for callers that overwrite
  // every one.
  ScratchImage(int width, int height, bool clear = true);
  // A copy of the source's pixels.
  explicit ScratchImage(const Image& source) : ScratchImage(source, 0, 0) {}
  // A copy of the source's pixels but for rows leaveFrom … leaveTo − 1, which hold anything.
  ScratchImage(const Image& source, int leaveFrom, int leaveTo);
  ~ScratchImage();
  ScratchImage(const ScratchImage&) = delete;
  ScratchImage& operator=(const ScratchImage&) = delete;

  Image& image() { return image_; }
  bool isEmpty() const { return image_.isEmpty(); }

 private:
  void take(int width, int height, bool clear);

  Image image_;
};

// Images this thread keeps now, for tests.
int keptScratchImages();

}  // namespace ot

#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace ot {

// A premultiplied 32-bit ARGB image: one word per pixel, alpha in bits 24..31, then red, green,
// blue, each channel already multiplied by alpha. A new image is fully transparent.
// Move-only; deepCopy() duplicates the pixels.
class Image {
 public:
  Image();
  Image(int width, int height);
  ~Image();
  Image(Image&&) noexcept;
  Image& operator=(Image&&) noexcept;
  Image(const Image&) = delete;
  Image& operator=(const Image&) = delete;

  // Replaces the image by a transparent one of this size. False, leaving the image empty, when
  // a side is below 1 or above kMaxImageSide (32767) or the memory cannot be had.
  bool create(int width, int height);
  void reset();

  bool isEmpty() const;
  int width() const;
  int height() const;
  // Bytes from one row to the next.
  int stride() const;

  Image deepCopy() const;

  // Reads one pixel; 0 outside the image.
  uint32_t pixelAt(int x, int y) const;
  // Rows for reading. Valid until the image is drawn on, changed or destroyed.
  const uint32_t* row(int y) const;

  // Writes the image as an 8-bit RGBA PNG file. On failure sets *err (when given) to a German
  // message with the path.
  bool writePng(const std::string& path, std::string* err) const;

  struct Impl;
  Impl* impl() const { return impl_.get(); }

 private:
  std::unique_ptr<Impl> impl_;
};

// Direct write access to an image's pixels, for passes that work word by word. No context may
// draw on the image while this lives; the image learns of the changes when it ends.
class ImagePixels {
 public:
  explicit ImagePixels(Image& image);
  ~ImagePixels();
  ImagePixels(const ImagePixels&) = delete;
  ImagePixels& operator=(const ImagePixels&) = delete;

  // False for an empty image; then row() must not be called.
  bool isValid() const { return data_ != nullptr; }
  int width() const { return width_; }
  int height() const { return height_; }
  uint32_t* row(int y) { return reinterpret_cast<uint32_t*>(data_ + static_cast<std::ptrdiff_t>(y) * stride_); }

 private:
  Image& image_;
  unsigned char* data_ = nullptr;
  int width_ = 0;
  int height_ = 0;
  int stride_ = 0;
};

}  // namespace ot

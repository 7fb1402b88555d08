/*
 * Image owns a Cairo ARGB32 surface through Impl and is empty when impl_ is null; the accessors
 * then return 0 or null. Reads flush the surface first so that Cairo's pending drawing reaches
 * memory. ImagePixels flushes when it is created and marks the surface dirty when it is destroyed,
 * so that direct writes in between are seen by Cairo. PNG output goes through a FILE of its own,
 * so the system's error can be reported.
 */
#include "ot/image.hpp"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "gfx/image_impl.hpp"
#include "ot/image_size.hpp"

namespace ot {

// Cairo's image surfaces hold at most 32767 pixels per side.
static_assert(kMaxImageSide <= 32767);

namespace {

struct PngFile {
  FILE* file = nullptr;
  int error = 0;  // errno of the first failure
};

// Only the first failure's errno is kept, with EIO used when fwrite set none.
cairo_status_t writePngBytes(void* closure, const unsigned char* data, unsigned int length) {
  auto* out = static_cast<PngFile*>(closure);
  errno = 0;
  if (std::fwrite(data, 1, length, out->file) == length) return CAIRO_STATUS_SUCCESS;
  if (out->error == 0) out->error = errno != 0 ? errno : EIO;
  return CAIRO_STATUS_WRITE_ERROR;
}

}  // namespace

Image::Image() = default;

Image::Image(int width, int height) { create(width, height); }

Image::~Image() = default;
Image::Image(Image&&) noexcept = default;
Image& Image::operator=(Image&&) noexcept = default;

bool Image::create(int width, int height) {
  // Any earlier surface is released first, so a failed create leaves the image empty.
  reset();
  if (width < 1 || height < 1 || width > kMaxImageSide || height > kMaxImageSide) return false;
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
  // Cairo reports failure through the surface's status, and that surface must still be destroyed.
  if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(surface);
    return false;
  }
  impl_ = std::make_unique<Impl>();
  impl_->surface = surface;
  return true;
}

void Image::reset() { impl_.reset(); }

bool Image::isEmpty() const { return !impl_; }

int Image::width() const { return impl_ ? cairo_image_surface_get_width(impl_->surface) : 0; }

int Image::height() const { return impl_ ? cairo_image_surface_get_height(impl_->surface) : 0; }

int Image::stride() const { return impl_ ? cairo_image_surface_get_stride(impl_->surface) : 0; }

Image Image::deepCopy() const {
  Image copy;
  // If the source is empty or the copy cannot be created, the empty copy is returned.
  if (!impl_ || !copy.create(width(), height())) return copy;
  cairo_surface_flush(impl_->surface);
  const unsigned char* src = cairo_image_surface_get_data(impl_->surface);
  unsigned char* dst = cairo_image_surface_get_data(copy.impl_->surface);
  // Both surfaces have the same width and format, so whole rows, padding included, are copied in
  // one block of stride × height bytes.
  std::memcpy(dst, src, static_cast<std::size_t>(stride()) * static_cast<std::size_t>(height()));
  // This tells Cairo that the copy's memory was written directly.
  cairo_surface_mark_dirty(copy.impl_->surface);
  return copy;
}

const uint32_t* Image::row(int y) const {
  if (!impl_ || y < 0 || y >= height()) return nullptr;
  cairo_surface_flush(impl_->surface);
  const unsigned char* data = cairo_image_surface_get_data(impl_->surface);
  return reinterpret_cast<const uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride());
}

uint32_t Image::pixelAt(int x, int y) const {
  // An out-of-range x or y gives 0, transparent black.
  if (x < 0 || x >= width()) return 0;
  const uint32_t* r = row(y);
  return r ? r[x] : 0;
}

bool Image::writePng(const std::string& path, std::string* err) const {
  if (!impl_) {
    if (err) *err = "Bild ist leer: " + path;
    return false;
  }
  cairo_surface_flush(impl_->surface);
  // Written through our own file so that a failure can name the system's reason.
  PngFile out;
  errno = 0;
  out.file = std::fopen(path.c_str(), "wb");
  // When fopen fails, its errno is kept and encoding is skipped.
  if (!out.file) out.error = errno != 0 ? errno : EIO;
  const bool encoded =
      out.file && cairo_surface_write_to_png_stream(impl_->surface, writePngBytes, &out) == CAIRO_STATUS_SUCCESS;
  errno = 0;
  // fclose can fail while flushing buffered bytes, and that is recorded only when no earlier error
  // was.
  if (out.file && std::fclose(out.file) != 0 && out.error == 0) out.error = errno != 0 ? errno : EIO;
  // Failure covers a failed encode or any I/O error; the message adds strerror only when an errno
  // is known.
  if (!encoded || out.error != 0) {
    if (err) *err = "PNG nicht schreibbar: " + path + (out.error != 0 ? std::string(" (") + std::strerror(out.error) + ")" : "");
    return false;
  }
  if (err) err->clear();
  return true;
}

// For an empty image the fields keep their defaults and data_ stays unset.
ImagePixels::ImagePixels(Image& image) : image_(image) {
  cairo_surface_t* surface = surfaceOf(image);
  if (!surface) return;
  cairo_surface_flush(surface);
  data_ = cairo_image_surface_get_data(surface);
  width_ = cairo_image_surface_get_width(surface);
  height_ = cairo_image_surface_get_height(surface);
  stride_ = cairo_image_surface_get_stride(surface);
}

ImagePixels::~ImagePixels() {
  // The surface is marked dirty because the caller may have written its pixels directly.
  if (cairo_surface_t* surface = surfaceOf(image_)) cairo_surface_mark_dirty(surface);
}

}  // namespace ot

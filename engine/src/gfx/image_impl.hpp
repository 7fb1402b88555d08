#pragma once

#include <cairo.h>

#include "ot/image.hpp"

namespace ot {

// The Cairo surface behind an Image: always CAIRO_FORMAT_ARGB32, which is premultiplied ARGB
// in native-endian 32-bit words.
struct Image::Impl {
  cairo_surface_t* surface = nullptr;

  ~Impl() {
    if (surface) cairo_surface_destroy(surface);
  }
};

inline cairo_surface_t* surfaceOf(const Image& image) { return image.impl() ? image.impl()->surface : nullptr; }

}  // namespace ot

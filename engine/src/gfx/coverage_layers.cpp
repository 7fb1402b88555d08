#include "gfx/coverage_layers.hpp"

#include <cstring>

namespace ot {

CoverageLayers::~CoverageLayers() { release(); }

void CoverageLayers::release() {
  for (CoverageLayer& layer : layers_) cairo_surface_destroy(layer.surface);
  layers_.clear();
}

const CoverageLayer* CoverageLayers::take(std::size_t index, int width, int height) {
  if (width != width_ || height != height_) {
    release();
    width_ = width;
    height_ = height;
  }
  while (layers_.size() <= index) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_A8, width, height);
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
      cairo_surface_destroy(surface);
      return nullptr;
    }
    layers_.push_back(CoverageLayer{surface});
  }
  cairo_surface_t* surface = layers_[index].surface;
  cairo_surface_flush(surface);
  std::memset(cairo_image_surface_get_data(surface), 0,
              static_cast<std::size_t>(cairo_image_surface_get_stride(surface)) * static_cast<std::size_t>(height));
  cairo_surface_mark_dirty(surface);
  return &layers_[index];
}

CoverageLayers& coverageLayers() {
  thread_local CoverageLayers layers;
  return layers;
}

}  // namespace ot

/*
 * Keeps per-thread A8 Cairo surfaces by index, each with a record of the fill it holds. take drops
 * all layers on a size change, grows the pool to the index, then reports a matching record or
 * zeroes the pixels and stores the new fill.
 */
#include "gfx/coverage_layers.hpp"

#include <cstring>

namespace ot {

namespace {

template <class T>
bool sameBits(const std::vector<T>& a, const std::vector<T>& b) {
  // Empty vectors skip memcmp, whose pointers may be null; because the comparison is bitwise, -0.0
  // and 0.0 differ.
  return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(T)) == 0);
}

bool sameBits(const Matrix2D& a, const Matrix2D& b) { return std::memcmp(&a, &b, sizeof(Matrix2D)) == 0; }

}  // namespace

CoverageLayers::~CoverageLayers() { release(); }

void CoverageLayers::release() {
  for (CoverageLayer& layer : layers_) cairo_surface_destroy(layer.surface);
  layers_.clear();
  held_.clear();
}

const CoverageLayer* CoverageLayers::take(std::size_t index, int width, int height, const CutFill& cut,
                                          const Matrix2D& m, bool* isFilled) {
  *isFilled = false;
  // Every surface was made at the old size.
  if (width != width_ || height != height_) {
    release();
    width_ = width;
    height_ = height;
  }
  // layers_ and held_ grow in step; on failure nothing is pushed.
  while (layers_.size() <= index) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_A8, width, height);
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
      cairo_surface_destroy(surface);
      return nullptr;
    }
    layers_.push_back(CoverageLayer{surface});
    held_.emplace_back();
  }
  Held& held = held_[index];
  const Path& path = *cut.path;
  if (held.isValid && held.rule == cut.rule && sameBits(held.m, m) && sameBits(held.commands, path.commands()) &&
      sameBits(held.points, path.points())) {
    *isFilled = true;
    return &layers_[index];
  }
  // Stays invalid if an assign below throws.
  held.isValid = false;
  cairo_surface_t* surface = layers_[index].surface;
  // Cairo needs a flush before raw writes and mark_dirty after; stride times height covers every
  // padded row.
  cairo_surface_flush(surface);
  std::memset(cairo_image_surface_get_data(surface), 0,
              static_cast<std::size_t>(cairo_image_surface_get_stride(surface)) * static_cast<std::size_t>(height));
  cairo_surface_mark_dirty(surface);
  held.commands.assign(path.commands().begin(), path.commands().end());
  held.points.assign(path.points().begin(), path.points().end());
  held.rule = cut.rule;
  held.m = m;
  held.isValid = true;
  return &layers_[index];
}

CoverageLayers& coverageLayers() {
  thread_local CoverageLayers layers;
  return layers;
}

}  // namespace ot

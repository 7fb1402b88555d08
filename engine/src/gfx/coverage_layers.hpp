#pragma once
// One byte per pixel of a frame: how much of each pixel a shape covers. Cairo fills them with
// its own coverage, so that a cut taken with them matches a cut drawn by Cairo. They are kept by
// the thread between frames, like the scratch images.

#include <cairo.h>

#include <cstddef>
#include <vector>

namespace ot {

struct CoverageLayer {
  cairo_surface_t* surface = nullptr;  // CAIRO_FORMAT_A8
  const unsigned char* data() const { return cairo_image_surface_get_data(surface); }
  int stride() const { return cairo_image_surface_get_stride(surface); }
};

class CoverageLayers {
 public:
  CoverageLayers() = default;
  ~CoverageLayers();
  CoverageLayers(const CoverageLayers&) = delete;
  CoverageLayers& operator=(const CoverageLayers&) = delete;

  // Layer `index` of this size, every pixel uncovered; null when the memory cannot be had.
  const CoverageLayer* take(std::size_t index, int width, int height);

 private:
  void release();

  std::vector<CoverageLayer> layers_;
  int width_ = 0;
  int height_ = 0;
};

// This thread's layers.
CoverageLayers& coverageLayers();

}  // namespace ot

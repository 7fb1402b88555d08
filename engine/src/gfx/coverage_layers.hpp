#pragma once
// One byte per pixel of a frame: how much of each pixel a shape covers. Cairo fills them with
// its own coverage, so that a cut taken with them matches a cut drawn by Cairo. They are kept by
// the thread between frames, like the scratch images, and so is what each was filled with: a
// camera that stands still asks for the same shapes again.

#include <cairo.h>

#include <cstddef>
#include <vector>

#include "ot/context.hpp"
#include "ot/geometry2d.hpp"
#include "ot/path.hpp"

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

  // Layer `index` of this size for the cut's fill under `m`. When it was last taken for the very
  // same fill, it still holds its coverage and *isFilled is true; otherwise every pixel is
  // uncovered and the caller fills it. Null when the memory cannot be had.
  const CoverageLayer* take(std::size_t index, int width, int height, const CutFill& cut, const Matrix2D& m,
                            bool* isFilled);

 private:
  // What a layer was last taken for: the fill's commands, points (compared bit for bit),
  // rule and transform.
  struct Held {
    std::vector<PathCommand> commands;
    std::vector<Vec2> points;
    FillRule rule = FillRule::NonZero;
    Matrix2D m;
    bool isValid = false;
  };

  void release();

  std::vector<CoverageLayer> layers_;
  std::vector<Held> held_;
  int width_ = 0;
  int height_ = 0;
};

// This thread's layers.
CoverageLayers& coverageLayers();

}  // namespace ot

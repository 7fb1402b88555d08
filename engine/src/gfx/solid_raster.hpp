#pragma once

#include <cstdint>
#include <vector>

#include "ot/context.hpp"
#include "ot/geometry2d.hpp"
#include "ot/path.hpp"

namespace ot {

// Solid-colour fills and strokes written straight into premultiplied ARGB32 pixels (native
// endian). Cairo's sampling scan converter and stroker spend most of a map frame on the long,
// finely divided land and border outlines; this one computes exact cell coverage instead.
struct PixelTarget {
  unsigned char* data = nullptr;
  int width = 0;
  int height = 0;
  int stride = 0;
};

// Device pixels [x0, x1) × [y0, y1) that may change.
struct PixelClip {
  int x0 = 0;
  int y0 = 0;
  int x1 = 0;
  int y1 = 0;
};

// One byte per device pixel of the target: how much of it a shape covers, 0 … 255.
struct CoverageBytes {
  const unsigned char* data = nullptr;
  int stride = 0;
};

struct SolidStroke {
  double widthPx = 1.0;  // in device pixels
  StrokeCap cap = StrokeCap::Butt;
  StrokeJoin join = StrokeJoin::Miter;
  double miterLimit = 4.0;
};

// Source-over of a premultiplied colour (0xAARRGGBB) inside the path, points mapped by `m`;
// where its figures may overlap, each pixel's coverage follows the fill rule.
void fillSolid(const PixelTarget& target, const PixelClip& clip, const Path& path, const Matrix2D& m,
               uint32_t premultiplied, FillRule rule);

// Paths that may share edges but do not overlap, each in its opaque premultiplied colour: the
// ground keeps what their union leaves uncovered, and each path adds its colour times its
// coverage, so neighbours share a pixel on their border without the ground showing between them.
void fillSolidAdjoining(const PixelTarget& target, const PixelClip& clip, const std::vector<const Path*>& paths,
                        const Matrix2D& m, const std::vector<uint32_t>& premultiplied, FillRule rule);

// Source-over of a premultiplied colour along the path; `m` must keep angles (rotation, uniform
// scale, translation), so that the pen stays round in device space. With cuts, each pixel's
// source is first scaled by what every cut leaves uncovered (see CoverageRaster::paintCut); a
// path stroked figure by figure takes none.
void strokeSolid(const PixelTarget& target, const PixelClip& clip, const Path& path, const Matrix2D& m,
                 uint32_t premultiplied, const SolidStroke& pen, const std::vector<CoverageBytes>& cuts = {});

}  // namespace ot

#pragma once
// Our paths and pens handed to Cairo.

#include <cairo.h>

#include <cstddef>

#include "ot/context.hpp"
#include "ot/geometry2d.hpp"
#include "ot/path.hpp"

namespace ot {

// Hands commands [first, end) of the path to Cairo, the first of them using the point at `point`,
// each point mapped into device space by `m` (far points pulled in). Quadratic curves become the
// equal cubic ones.
void feedCairoPath(cairo_t* cr, const Path& path, std::size_t first, std::size_t end, std::size_t point,
                   const Matrix2D& m);

inline cairo_line_join_t cairoJoin(StrokeJoin join) {
  switch (join) {
    case StrokeJoin::Round:
      return CAIRO_LINE_JOIN_ROUND;
    case StrokeJoin::Bevel:
      return CAIRO_LINE_JOIN_BEVEL;
    case StrokeJoin::Miter:
      break;
  }
  return CAIRO_LINE_JOIN_MITER;
}

}  // namespace ot

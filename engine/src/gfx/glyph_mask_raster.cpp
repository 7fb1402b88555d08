#include "gfx/glyph_mask_raster.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "gfx/row_area.hpp"

namespace ot {

namespace {

// A glyph box beyond this many pixels a side is no name's letter; such a mask is left empty
// rather than allocated.
constexpr double kMaxSidePx = 4096.0;

}  // namespace

void GlyphMaskRaster::reset() {
  lines_.clear();
  forgetFigure();
}

void GlyphMaskRaster::addFigureLine(double xa, double ya, double xb, double yb) {
  // Level lines add no area.
  if (ya != yb) lines_.push_back(Line{xa, ya, xb, yb});
}

void GlyphMaskRaster::accumulateLine(const Line& line, double left, double top, int stride) {
  const bool down = line.y1 > line.y0;
  const double xa = (down ? line.x0 : line.x1) - left;
  const double ya = (down ? line.y0 : line.y1) - top;
  const double xb = (down ? line.x1 : line.x0) - left;
  const double yb = (down ? line.y1 : line.y0) - top;
  const double direction = down ? 1.0 : -1.0;
  const double dxdy = (xb - xa) / (yb - ya);
  const auto xAt = [&](double y) { return y >= yb ? xb : xa + (y - ya) * dxdy; };
  const int lastRow = static_cast<int>(std::ceil(yb)) - 1;
  for (int row = static_cast<int>(std::floor(ya)); row <= lastRow; ++row) {
    const double y0 = std::max(ya, static_cast<double>(row));
    const double y1 = std::min(yb, row + 1.0);
    if (y1 <= y0) continue;
    // Rounding may put an end a hair outside the box; the cells take it at its border.
    const double rightmost = stride - 2;
    const double x0 = std::clamp(xAt(y0), 0.0, rightmost);
    const double x1 = std::clamp(xAt(y1), 0.0, rightmost);
    spreadArea(&cells_[static_cast<std::size_t>(row) * stride], x0, x1, direction * (y1 - y0));
  }
}

void GlyphMaskRaster::rasterise(GlyphMask* mask) {
  closeFigure();
  forgetFigure();
  *mask = GlyphMask{};
  if (lines_.empty()) return;
  double minX = std::numeric_limits<double>::infinity(), minY = minX;
  double maxX = -minX, maxY = -minX;
  for (const Line& l : lines_) {
    minX = std::min({minX, l.x0, l.x1});
    maxX = std::max({maxX, l.x0, l.x1});
    minY = std::min({minY, l.y0, l.y1});
    maxY = std::max({maxY, l.y0, l.y1});
  }
  if (!(maxX - minX <= kMaxSidePx) || !(maxY - minY <= kMaxSidePx)) return;
  const double left = std::floor(minX);
  const double top = std::floor(minY);
  const int width = std::max(1, static_cast<int>(std::ceil(maxX) - left));
  const int height = static_cast<int>(std::ceil(maxY) - top);
  // Two spare columns on the right take what a line's last column passes on.
  const int stride = width + 2;
  cells_.assign(static_cast<std::size_t>(stride) * height, 0.0f);
  for (const Line& l : lines_) accumulateLine(l, left, top, stride);
  mask->left = static_cast<int>(left);
  mask->top = static_cast<int>(top);
  mask->width = width;
  mask->height = height;
  mask->coverage.resize(static_cast<std::size_t>(width) * height);
  for (int y = 0; y < height; ++y) {
    const float* cells = &cells_[static_cast<std::size_t>(y) * stride];
    uint8_t* out = &mask->coverage[static_cast<std::size_t>(y) * width];
    float sum = 0.0f;
    for (int x = 0; x < width; ++x) {
      sum += cells[x];
      out[x] = static_cast<uint8_t>(std::min(std::abs(sum), 1.0f) * 255.0f + 0.5f);
    }
  }
}

}  // namespace ot

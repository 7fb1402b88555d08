#include "gfx/coverage_plane.hpp"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

#include "gfx/pixel_ops.hpp"
#include "gfx/row_area.hpp"

namespace ot {

void CoveragePlane::reset(const PixelClip& clip) {
  clip_ = clip;
  width_ = std::max(clip.x1 - clip.x0, 0);
  const int rows = std::max(clip.y1 - clip.y0, 0);
  const std::size_t size = static_cast<std::size_t>(width_) * static_cast<std::size_t>(rows);
  // Applying the plane leaves every pixel it held uncovered, so only growth needs clearing.
  if (coverage_.size() < size) coverage_.assign(size, 0);
  if (cells_.size() < static_cast<std::size_t>(width_) + 2) cells_.assign(static_cast<std::size_t>(width_) + 2, 0.0f);
  rowMin_.assign(static_cast<std::size_t>(rows), INT_MAX);
  rowMax_.assign(static_cast<std::size_t>(rows), INT_MIN);
}

// Left of the clip a piece still covers everything right of it, so it runs along the left side;
// right of the clip it covers nothing inside, so it runs along the right side.
void CoveragePlane::addRowEdge(double xTop, double xBottom, double height) {
  const double right = width_;
  double cuts[2];
  int n = 0;
  for (double side : {0.0, right}) {
    if ((xTop < side && xBottom > side) || (xTop > side && xBottom < side)) cuts[n++] = (side - xTop) / (xBottom - xTop);
  }
  if (n == 2 && cuts[0] > cuts[1]) std::swap(cuts[0], cuts[1]);
  double t0 = 0.0;
  for (int i = 0; i <= n; ++i) {
    const double t1 = i < n ? cuts[i] : 1.0;
    if (t1 > t0) {
      const double xa = std::clamp(xTop + (xBottom - xTop) * t0, 0.0, right);
      const double xb = std::clamp(xTop + (xBottom - xTop) * t1, 0.0, right);
      const ColumnSpan columns = spreadArea(cells_.data(), xa, xb, height * (t1 - t0));
      cellFirst_ = std::min(cellFirst_, columns.first);
      cellLast_ = std::max(cellLast_, columns.last + 1);
    }
    t0 = t1;
  }
}

void CoveragePlane::coverQuadToo(const Vec2 (&corners)[4]) {
  double top = corners[0].y, bottom = corners[0].y;
  for (const Vec2& c : corners) {
    top = std::min(top, c.y);
    bottom = std::max(bottom, c.y);
  }
  if (!(bottom > top) || width_ <= 0) return;
  const int firstRow = std::max(clip_.y0, static_cast<int>(std::floor(top)));
  const int endRow = std::min(clip_.y1, static_cast<int>(std::ceil(bottom)));
  for (int y = firstRow; y < endRow; ++y) {
    cellFirst_ = INT_MAX;
    cellLast_ = -1;
    for (int i = 0; i < 4; ++i) {
      Vec2 a = corners[i];
      Vec2 b = corners[(i + 1) & 3];
      if (a.y == b.y) continue;
      const double direction = a.y < b.y ? 1.0 : -1.0;
      if (a.y > b.y) std::swap(a, b);
      const double y0 = std::max<double>(a.y, y);
      const double y1 = std::min<double>(b.y, y + 1.0);
      if (!(y1 > y0)) continue;
      const double dxdy = (b.x - a.x) / (b.y - a.y);
      addRowEdge(a.x + (y0 - a.y) * dxdy - clip_.x0, a.x + (y1 - a.y) * dxdy - clip_.x0, (y1 - y0) * direction);
    }
    if (cellLast_ < cellFirst_) continue;
    float sum = 0.0f;
    const int last = std::min(cellLast_, width_ - 1);
    const std::size_t local = static_cast<std::size_t>(y - clip_.y0);
    uint8_t* row = &coverage_[local * static_cast<std::size_t>(width_)];
    for (int c = cellFirst_; c <= cellLast_; ++c) {
      sum += cells_[static_cast<std::size_t>(c)];
      cells_[static_cast<std::size_t>(c)] = 0.0f;
      const int a = static_cast<int>(std::min(std::abs(sum), 1.0f) * 255.0f + 0.5f);
      if (a > 0 && c <= last) row[c] = coveredToo(row[c], a);
    }
    if (cellFirst_ <= last) widenRow(local, clip_.x0 + cellFirst_, clip_.x0 + last + 1);
  }
}

template <class Apply>
void CoveragePlane::applyTo(const PixelTarget& target, const Apply& apply) {
  for (int y = clip_.y0; y < clip_.y1; ++y) {
    const std::size_t local = static_cast<std::size_t>(y - clip_.y0);
    const int x0 = rowMin_[local];
    const int x1 = rowMax_[local];
    if (x0 >= x1) continue;
    uint8_t* coverage = &coverage_[local * static_cast<std::size_t>(width_)] - clip_.x0;
    uint32_t* row = rowOf(target, y, 0);
    for (int x = x0; x < x1; ++x) {
      // Thin lines leave most of a row uncovered: empty pixels are passed over 32 and 8 at once.
      if (x + 32 <= x1) {
        uint64_t four[4];
        std::memcpy(four, coverage + x, sizeof four);
        if ((four[0] | four[1] | four[2] | four[3]) == 0) {
          x += 31;
          continue;
        }
      }
      if (x + 8 <= x1) {
        uint64_t eight;
        std::memcpy(&eight, coverage + x, sizeof eight);
        if (eight == 0) {
          x += 7;
          continue;
        }
      }
      if (coverage[x] == 0) continue;
      apply(row + x, static_cast<uint32_t>(coverage[x]));
      coverage[x] = 0;
    }
    rowMin_[local] = INT_MAX;
    rowMax_[local] = INT_MIN;
  }
}

void CoveragePlane::paint(const PixelTarget& target, uint32_t premultiplied) {
  const bool opaque = (premultiplied >> 24) == 0xFFu;
  applyTo(target, [&](uint32_t* pixel, uint32_t a) {
    if (a == 255 && opaque) {
      *pixel = premultiplied;
      return;
    }
    const uint32_t source = a == 255 ? premultiplied : scalePixel(premultiplied, a);
    *pixel = source + scalePixel(*pixel, 255u - (source >> 24));
  });
}

void CoveragePlane::erase(const PixelTarget& target) {
  applyTo(target, [](uint32_t* pixel, uint32_t a) { *pixel = scalePixel(*pixel, 255u - a); });
}

}  // namespace ot

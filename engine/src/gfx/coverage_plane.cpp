#include "gfx/coverage_plane.hpp"

#include <algorithm>
#include <climits>
#include <cstring>

#include "gfx/pixel_ops.hpp"

namespace ot {

void CoveragePlane::reset(const PixelClip& clip) {
  clip_ = clip;
  width_ = std::max(clip.x1 - clip.x0, 0);
  const int rows = std::max(clip.y1 - clip.y0, 0);
  const std::size_t size = static_cast<std::size_t>(width_) * static_cast<std::size_t>(rows);
  // Applying the plane leaves every pixel it held uncovered, so only growth needs clearing.
  if (coverage_.size() < size) coverage_.assign(size, 0);
  rowMin_.assign(static_cast<std::size_t>(rows), INT_MAX);
  rowMax_.assign(static_cast<std::size_t>(rows), INT_MIN);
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

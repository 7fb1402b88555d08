/*
 * Keeps an 8-bit coverage per pixel of a clip, plus a per-row bitmask of column blocks that hold
 * coverage. `reset` sizes both, and coverage is gathered through the header's methods. `paint` and
 * `erase` then walk only the marked blocks, hand each nonzero coverage to the target pixel, and
 * zero both coverage and masks as they go, so the next figures need no clearing.
 */
#include "gfx/coverage_plane.hpp"

#include <algorithm>
#include <cstring>

#include <emmintrin.h>

#include "gfx/pixel_ops.hpp"

namespace ot {

void CoveragePlane::reset(const PixelClip& clip) {
  clip_ = clip;
  width_ = std::max(clip.x1 - clip.x0, 0);
  const int rows = std::max(clip.y1 - clip.y0, 0);
  const std::size_t size = static_cast<std::size_t>(width_) * static_cast<std::size_t>(rows);
  // Applying the plane leaves every pixel it held uncovered, so only growth needs clearing.
  if (coverage_.size() < size) coverage_.assign(size, 0);
  blocks_.assign(static_cast<std::size_t>(rows), 0);
  // The shift grows until a row has at most 64 blocks, one bit each; e.g. width 3000: 3000>>5 = 93
  // ≥ 64, so the shift becomes 6 (46 blocks of 64 columns).
  blockShift_ = 5;
  while ((width_ >> blockShift_) >= 64) ++blockShift_;
}

template <class Apply>
void CoveragePlane::applyTo(const PixelTarget& target, const Apply& apply) {
  const int blockWidth = 1 << blockShift_;
  for (int y = clip_.y0; y < clip_.y1; ++y) {
    const std::size_t local = static_cast<std::size_t>(y - clip_.y0);
    uint64_t blocks = blocks_[local];
    blocks_[local] = 0;
    // Offset by the clip's left side, so the pointer is indexed by device column.
    uint8_t* coverage = &coverage_[local * static_cast<std::size_t>(width_)] - clip_.x0;
    uint32_t* row = rowOf(target, y, 0);
    while (blocks != 0) {
      // The lowest set bit gives the next block; clearing it below ends the loop once every marked
      // block is done.
      const int x0 = clip_.x0 + __builtin_ctzll(blocks) * blockWidth;
      const int x1 = std::min(x0 + blockWidth, clip_.x1);
      blocks &= blocks - 1;
      // Sixteen pixels at once: those uncovered are passed over, the block left uncovered.
      int x = x0;
      for (; x + 16 <= x1; x += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(coverage + x));
        // Inverting the zero-byte mask leaves one bit per covered pixel among the sixteen.
        unsigned covered = ~static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_setzero_si128()))) & 0xFFFFu;
        if (covered == 0) continue;
        while (covered != 0) {
          const int i = __builtin_ctz(covered);
          covered &= covered - 1;
          apply(row + x + i, static_cast<uint32_t>(coverage[x + i]));
        }
        _mm_storeu_si128(reinterpret_cast<__m128i*>(coverage + x), _mm_setzero_si128());
      }
      // The block's last columns fewer than sixteen, including a block cut short by the clip's
      // right side.
      for (; x < x1; ++x) {
        if (coverage[x] == 0) continue;
        apply(row + x, static_cast<uint32_t>(coverage[x]));
        coverage[x] = 0;
      }
    }
  }
}

void CoveragePlane::paint(const PixelTarget& target, uint32_t premultiplied) {
  const bool opaque = (premultiplied >> 24) == 0xFFu;
  applyTo(target, [&](uint32_t* pixel, uint32_t a) { coverPixel(pixel, premultiplied, opaque, a); });
}

void CoveragePlane::erase(const PixelTarget& target) {
  // Full coverage (a = 255) scales the pixel by zero.
  applyTo(target, [](uint32_t* pixel, uint32_t a) { *pixel = scalePixel(*pixel, 255u - a); });
}

}  // namespace ot

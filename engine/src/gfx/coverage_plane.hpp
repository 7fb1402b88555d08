#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

#include "gfx/solid_raster.hpp"

namespace ot {

// One 8-bit coverage per pixel of a clip, gathered from many figures or paths drawn one at a
// time, then applied to the pixels once. Rows remember the blocks of columns they hold (at most
// 64 a row), so that only those are applied and cleared: a mesh's lines leave most of every row
// between its first and last line uncovered.
class CoveragePlane {
 public:
  // Makes the plane cover `clip`, every pixel uncovered.
  void reset(const PixelClip& clip);

  // Pixels [x0, x1) of row y (device columns, inside the clip) are covered by a further figure
  // with coverage a (1 … 255), as if independently of those before: what stays uncovered is the
  // product of what each leaves. Lines crossing in a pixel come close to their union that way;
  // their sum would saturate where many meet.
  void coverToo(int y, int x0, int x1, int a) {
    update(y, x0, x1, [a](uint8_t v) { return coveredToo(v, a); });
  }
  // Row y's coverage from column x0 on, for the caller to cover columns [x0, x1) (x0 < x1) with
  // `coveredToo`, pixel by pixel.
  uint8_t* rowToCover(int y, int x0, int x1) {
    const std::size_t local = static_cast<std::size_t>(y - clip_.y0);
    markBlocks(local, x0, x1);
    return &coverage_[local * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x0 - clip_.x0)];
  }
  // Whether pixels [x0, x1) of row y (x0 < x1) are all fully covered.
  bool isSolid(int y, int x0, int x1) const {
    const uint8_t* p = &coverage_[static_cast<std::size_t>(y - clip_.y0) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x0 - clip_.x0)];
    const int n = x1 - x0;
    int i = 0;
    for (; i + 8 <= n; i += 8) {
      uint64_t eight;
      std::memcpy(&eight, p + i, sizeof eight);
      if (eight != ~uint64_t{0}) return false;
    }
    for (; i < n; ++i)
      if (p[i] != 255) return false;
    return true;
  }
  // What stays of coverage v when a further figure covers the pixel with coverage a. For a
  // product p of two 8-bit values and t = p + 128, (t + t / 256) / 256 is p / 255 rounded.
  static uint8_t coveredToo(uint8_t v, int a) {
    const uint32_t t = static_cast<uint32_t>(255 - v) * static_cast<uint32_t>(255 - a) + 128u;
    return static_cast<uint8_t>(255u - ((t + (t >> 8)) >> 8));
  }

  // Pixels [x0, x1) of row y gain coverage a, up to full.
  void add(int y, int x0, int x1, int a) {
    update(y, x0, x1, [a](uint8_t v) { return static_cast<uint8_t>(v + a < 255 ? v + a : 255); });
  }

  // Source-over of the colour with each pixel's coverage; the plane is left uncovered.
  void paint(const PixelTarget& target, uint32_t premultiplied);
  // Each pixel keeps only the part its coverage leaves; the plane is left uncovered.
  void erase(const PixelTarget& target);

 private:
  // Row y's columns [x0, x1) (x0 < x1) hold coverage.
  void markBlocks(std::size_t local, int x0, int x1) {
    const int first = (x0 - clip_.x0) >> blockShift_;
    const int last = (x1 - 1 - clip_.x0) >> blockShift_;
    blocks_[local] |= (~uint64_t{0} >> (63 - (last - first))) << first;
  }

  template <class Combine>
  void update(int y, int x0, int x1, const Combine& combine) {
    const std::size_t local = static_cast<std::size_t>(y - clip_.y0);
    uint8_t* row = &coverage_[local * static_cast<std::size_t>(width_)] - clip_.x0;
    for (int x = x0; x < x1; ++x) row[x] = combine(row[x]);
    if (x0 < x1) markBlocks(local, x0, x1);
  }

  // Calls apply(pixel, coverage) for every covered pixel and clears the plane.
  template <class Apply>
  void applyTo(const PixelTarget& target, const Apply& apply);

  PixelClip clip_;
  int width_ = 0;
  std::vector<uint8_t> coverage_;
  // Per row a bit for each block of 2^blockShift_ columns holding coverage.
  std::vector<uint64_t> blocks_;
  int blockShift_ = 5;
};

}  // namespace ot

#pragma once

#include <cstdint>
#include <vector>

#include "gfx/solid_raster.hpp"

namespace ot {

// One 8-bit coverage per pixel of a clip, gathered from many figures or paths drawn one at a
// time, then applied to the pixels once. Rows remember the columns they hold, so that only those
// are applied and cleared.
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
  // Pixels [x0, x1) of row y gain coverage a, up to full.
  void add(int y, int x0, int x1, int a) {
    update(y, x0, x1, [a](uint8_t v) { return static_cast<uint8_t>(v + a < 255 ? v + a : 255); });
  }

  // Source-over of the colour with each pixel's coverage; the plane is left uncovered.
  void paint(const PixelTarget& target, uint32_t premultiplied);
  // Each pixel keeps only the part its coverage leaves; the plane is left uncovered.
  void erase(const PixelTarget& target);

 private:
  static uint8_t coveredToo(uint8_t v, int a) { return static_cast<uint8_t>(255 - ((255 - v) * (255 - a) + 127) / 255); }

  // Row y's columns [x0, x1) hold coverage.
  void widenRow(std::size_t local, int x0, int x1) {
    rowMin_[local] = x0 < rowMin_[local] ? x0 : rowMin_[local];
    rowMax_[local] = x1 > rowMax_[local] ? x1 : rowMax_[local];
  }

  template <class Combine>
  void update(int y, int x0, int x1, const Combine& combine) {
    const std::size_t local = static_cast<std::size_t>(y - clip_.y0);
    uint8_t* row = &coverage_[local * static_cast<std::size_t>(width_)] - clip_.x0;
    for (int x = x0; x < x1; ++x) row[x] = combine(row[x]);
    widenRow(local, x0, x1);
  }

  // Calls apply(pixel, coverage) for every covered pixel and clears the plane.
  template <class Apply>
  void applyTo(const PixelTarget& target, const Apply& apply);

  PixelClip clip_;
  int width_ = 0;
  std::vector<uint8_t> coverage_;
  std::vector<int> rowMin_;
  std::vector<int> rowMax_;
};

}  // namespace ot

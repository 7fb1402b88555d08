#pragma once
// Helpers of the text-layer tests: a loaded label font, the box of the drawn ink, pixel counts.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>

#include "gfx_test_support.hpp"
#include "ot/font.hpp"
#include "ot/image.hpp"
#include "ot/otd_writer.hpp"

namespace ot::test {

inline FontFace labelFace() {
  FontFace face;
  std::string err;
  EXPECT_TRUE(loadFontFace(interFontPath(), &face, &err)) << err;
  return face;
}

// Box around every pixel the predicate accepts; empty (x0 > x1) when none does.
struct InkBox {
  int x0 = std::numeric_limits<int>::max();
  int y0 = std::numeric_limits<int>::max();
  int x1 = -1;
  int y1 = -1;
  int pixels = 0;

  bool isEmpty() const { return pixels == 0; }
  int width() const { return x1 - x0 + 1; }
  int height() const { return y1 - y0 + 1; }
  double centreX() const { return (x0 + x1) / 2.0; }
  double centreY() const { return (y0 + y1) / 2.0; }
};

inline InkBox inkWhere(const Image& image, const std::function<bool(uint32_t)>& accept) {
  InkBox box;
  for (int y = 0; y < image.height(); ++y) {
    const uint32_t* row = image.row(y);
    for (int x = 0; x < image.width(); ++x) {
      if (!accept(row[x])) continue;
      box.x0 = std::min(box.x0, x);
      box.y0 = std::min(box.y0, y);
      box.x1 = std::max(box.x1, x);
      box.y1 = std::max(box.y1, y);
      ++box.pixels;
    }
  }
  return box;
}

// Every pixel with some coverage.
inline InkBox inkOf(const Image& image) {
  return inkWhere(image, [](uint32_t p) { return alphaOf(p) > 0; });
}

// A world-map record carrying only what the labels read: names, label point, rank, zoom window.
inline OtdItem labelItem(const std::string& name, double lon, double lat, float rank,
                         float minZoom = std::numeric_limits<float>::quiet_NaN(),
                         float maxZoom = std::numeric_limits<float>::quiet_NaN()) {
  OtdItem item;
  item.name = name;
  item.labelLon = static_cast<float>(lon);
  item.labelLat = static_cast<float>(lat);
  item.rank = rank;
  item.minZoom = minZoom;
  item.maxZoom = maxZoom;
  return item;
}

}  // namespace ot::test

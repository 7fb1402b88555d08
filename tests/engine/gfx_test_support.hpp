#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "ot/image.hpp"
#include "ot/view.hpp"

namespace ot::test {

inline std::string sourcePath(const std::string& relative) {
  const char* root = std::getenv("ORBITERRA_SOURCE_DIR");
  return std::string(root ? root : ".") + "/" + relative;
}

inline std::string interFontPath() { return sourcePath("resources/fonts/Inter.ttf"); }

inline uint32_t alphaOf(uint32_t p) { return p >> 24; }
inline uint32_t redOf(uint32_t p) { return (p >> 16) & 0xFFu; }
inline uint32_t greenOf(uint32_t p) { return (p >> 8) & 0xFFu; }
inline uint32_t blueOf(uint32_t p) { return p & 0xFFu; }

// An image of one colour everywhere (a premultiplied word).
inline Image filledImage(int w, int h, uint32_t pixel) {
  Image image(w, h);
  ImagePixels px(image);
  for (int y = 0; y < h; ++y) std::fill(px.row(y), px.row(y) + w, pixel);
  return image;
}

// A flat, unturned view of the given frame size.
inline View frameView(int w, int h) {
  View v;
  v.width = w;
  v.height = h;
  return v;
}

inline int coveredPixels(const Image& image) {
  int n = 0;
  for (int y = 0; y < image.height(); ++y) {
    const uint32_t* row = image.row(y);
    for (int x = 0; x < image.width(); ++x) n += row[x] != 0;
  }
  return n;
}

// Same size and the same bytes in every pixel.
inline bool sameBytes(const Image& a, const Image& b) {
  if (a.width() != b.width() || a.height() != b.height()) return false;
  for (int y = 0; y < a.height(); ++y)
    if (!std::equal(a.row(y), a.row(y) + a.width(), b.row(y))) return false;
  return true;
}

}  // namespace ot::test

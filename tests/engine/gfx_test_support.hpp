#pragma once

#include <cstdint>
#include <cstdlib>
#include <string>

#include "ot/image.hpp"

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

inline int coveredPixels(const Image& image) {
  int n = 0;
  for (int y = 0; y < image.height(); ++y) {
    const uint32_t* row = image.row(y);
    for (int x = 0; x < image.width(); ++x) n += row[x] != 0;
  }
  return n;
}

}  // namespace ot::test

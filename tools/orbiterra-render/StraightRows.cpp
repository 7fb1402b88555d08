#include "StraightRows.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

namespace render {

namespace {

// Rounds x >= 0 half away from zero, as lround would, without a library call; NaN gives 0.
inline unsigned roundHalfUp(double x) {
  if (!(x >= 0.0)) return 0;
  const auto whole = static_cast<unsigned>(x);
  return whole + (x - whole >= 0.5 ? 1u : 0u);
}

// A colour channel in 0..1 over its alpha, both already scaled to 0..1.
inline double unpremultiplied(double colour, double alpha) {
  if (alpha <= 0.0) return 0.0;
  return std::clamp(colour / alpha, 0.0, 1.0);
}

inline double unit(double v) { return std::clamp(v, 0.0, 1.0); }

// Every 8-bit colour over every 8-bit alpha, computed once with the same arithmetic as the wide
// path so 8-bit frames need one lookup per channel: [alpha * 256 + colour].
const std::array<unsigned char, 256 * 256>& byteTable() {
  static const std::array<unsigned char, 256 * 256> table = [] {
    std::array<unsigned char, 256 * 256> t{};
    for (int a = 0; a < 256; ++a)
      for (int c = 0; c < 256; ++c)
        t[static_cast<std::size_t>(a * 256 + c)] =
            static_cast<unsigned char>(roundHalfUp(unpremultiplied(c / 255.0, unit(a / 255.0)) * 255.0));
    return t;
  }();
  return table;
}

void byteRow(const unsigned char* src, int width, bool grey, unsigned char* out) {
  if (grey) {
    for (int x = 0; x < width; ++x) {
      *out++ = 255;
      *out++ = src[x];
    }
    return;
  }
  const unsigned char* table = byteTable().data();
  for (int x = 0; x < width; ++x, src += 4, out += 4) {
    const unsigned char* over = table + src[3] * 256;
    out[0] = over[src[0]];
    out[1] = over[src[1]];
    out[2] = over[src[2]];
    out[3] = src[3];
  }
}

inline unsigned char* put16(unsigned char* out, unsigned v) {
  out[0] = static_cast<unsigned char>(v >> 8);
  out[1] = static_cast<unsigned char>(v & 0xff);
  return out + 2;
}

// 16-bit and float rows; `full` is the stored value of 1 (65535 or 1).
template <typename Sample>
void wideRow(const unsigned char* src, int width, bool grey, double full, unsigned char* out) {
  const int channels = grey ? 1 : 4;
  for (int x = 0; x < width; ++x, src += channels * sizeof(Sample)) {
    Sample s[4];
    std::memcpy(s, src, static_cast<std::size_t>(channels) * sizeof(Sample));
    if (grey) {
      out = put16(out, 65535);
      out = put16(out, roundHalfUp(unit(s[0] / full) * 65535.0));
      continue;
    }
    const double alpha = unit(s[3] / full);
    for (int c = 0; c < 3; ++c) out = put16(out, roundHalfUp(unpremultiplied(s[c] / full, alpha) * 65535.0));
    out = put16(out, roundHalfUp(alpha * 65535.0));
  }
}

}  // namespace

bool isWidePng(const ofxhost::Image& image) { return image.depth() != ofxhost::Depth::Byte; }

std::size_t pngRowBytes(const ofxhost::Image& image) {
  const std::size_t channels = image.layout() == ofxhost::Layout::Alpha ? 2 : 4;
  return static_cast<std::size_t>(image.width()) * channels * (isWidePng(image) ? 2 : 1);
}

void straightRow(const ofxhost::Image& image, int yFromTop, unsigned char* out) {
  const bool grey = image.layout() == ofxhost::Layout::Alpha;
  const std::size_t stored = static_cast<std::size_t>(image.height() - 1 - yFromTop);
  const unsigned char* src = static_cast<const unsigned char*>(image.data()) + stored * static_cast<std::size_t>(image.rowBytes());
  switch (image.depth()) {
    case ofxhost::Depth::Byte:
      byteRow(src, image.width(), grey, out);
      break;
    case ofxhost::Depth::Short:
      wideRow<std::uint16_t>(src, image.width(), grey, 65535.0, out);
      break;
    case ofxhost::Depth::Float:
      wideRow<float>(src, image.width(), grey, 1.0, out);
      break;
  }
}

}  // namespace render

#include "StraightRows.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "EqualBytes.h"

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

// One pixel each: `in` as stored, `out` as PNG bytes.
struct BytePixel {
  static constexpr std::size_t kIn = 4, kOut = 4;
  const unsigned char* table = byteTable().data();
  void operator()(const unsigned char* in, unsigned char* out) const {
    const unsigned char* over = table + in[3] * 256;
    out[0] = over[in[0]];
    out[1] = over[in[1]];
    out[2] = over[in[2]];
    out[3] = in[3];
  }
};

struct ByteAlphaPixel {
  static constexpr std::size_t kIn = 1, kOut = 2;
  void operator()(const unsigned char* in, unsigned char* out) const {
    out[0] = 255;
    out[1] = in[0];
  }
};

inline unsigned char* put16(unsigned char* out, unsigned v) {
  out[0] = static_cast<unsigned char>(v >> 8);
  out[1] = static_cast<unsigned char>(v & 0xff);
  return out + 2;
}

// The stored value of 1: 65535 for 16-bit samples, 1 for float ones.
template <typename Sample>
constexpr double kFull = std::is_floating_point_v<Sample> ? 1.0 : 65535.0;

// 16-bit and float pixels.
template <typename Sample>
struct WidePixel {
  static constexpr std::size_t kIn = 4 * sizeof(Sample), kOut = 8;
  void operator()(const unsigned char* in, unsigned char* out) const {
    Sample s[4];
    std::memcpy(s, in, sizeof s);
    const double alpha = unit(s[3] / kFull<Sample>);
    if (alpha == 1.0) {
      // Most pixels are opaque; over an alpha of 1 the division changes nothing.
      for (int c = 0; c < 3; ++c) out = put16(out, opaqueChannel(s[c]));
      put16(out, 65535);
      return;
    }
    for (int c = 0; c < 3; ++c) out = put16(out, roundHalfUp(unpremultiplied(s[c] / kFull<Sample>, alpha) * 65535.0));
    put16(out, roundHalfUp(alpha * 65535.0));
  }
  // A 16-bit sample scaled to 0..1 and back comes out as itself.
  static unsigned opaqueChannel(Sample v) {
    if constexpr (std::is_floating_point_v<Sample>) return roundHalfUp(unit(v) * 65535.0);
    else return v;
  }
};

template <typename Sample>
struct WideAlphaPixel {
  static constexpr std::size_t kIn = sizeof(Sample), kOut = 4;
  void operator()(const unsigned char* in, unsigned char* out) const {
    Sample s;
    std::memcpy(&s, in, sizeof s);
    put16(put16(out, 65535), roundHalfUp(unit(s / kFull<Sample>) * 65535.0));
  }
};

// Maps hold large areas of one colour: a pixel stored like the one above it gives the same PNG
// bytes, so its filtered bytes are zero and nothing needs converting. Spans of such pixels are
// found many bytes at a time and handed on as a count; only the pixels that differ are converted.
template <typename Pixel>
void filterRow(const unsigned char* src, const unsigned char* above, std::size_t width, const Pixel& pixel,
               unsigned char* straight, unsigned char* scratch, FilteredRowSink& sink) {
  constexpr std::size_t in = Pixel::kIn, png = Pixel::kOut;
  auto sameAbove = [&](std::size_t x) {
    return above ? equalPrefix(src + x * in, above + x * in, (width - x) * in) / in : 0;
  };
  for (std::size_t x = 0; x < width;) {
    if (const std::size_t same = sameAbove(x)) {
      sink.zeros(same * png);
      x += same;
      continue;
    }
    const std::size_t first = x;
    do {
      unsigned char converted[Pixel::kOut];
      pixel(src + x * in, converted);
      unsigned char* last = straight + x * png;
      unsigned char* filtered = scratch + x * png;
      for (std::size_t b = 0; b < png; ++b) {
        filtered[b] = static_cast<unsigned char>(converted[b] - last[b]);
        last[b] = converted[b];
      }
      ++x;
    } while (x < width && (!above || std::memcmp(src + x * in, above + x * in, in) != 0));
    sink.bytes(scratch + first * png, (x - first) * png);
  }
}

}  // namespace

bool isWidePng(const ofxhost::Image& image) { return image.depth() != ofxhost::Depth::Byte; }

std::size_t pngRowBytes(const ofxhost::Image& image) {
  const std::size_t channels = image.layout() == ofxhost::Layout::Alpha ? 2 : 4;
  return static_cast<std::size_t>(image.width()) * channels * (isWidePng(image) ? 2 : 1);
}

void filteredRow(const ofxhost::Image& image, int yFromTop, unsigned char* straight, unsigned char* scratch,
                 FilteredRowSink& sink) {
  const std::size_t rowBytes = static_cast<std::size_t>(image.rowBytes());
  const std::size_t stored = static_cast<std::size_t>(image.height() - 1 - yFromTop);
  const unsigned char* src = static_cast<const unsigned char*>(image.data()) + stored * rowBytes;
  const unsigned char* above = yFromTop > 0 ? src + rowBytes : nullptr;
  const auto width = static_cast<std::size_t>(image.width());
  const bool grey = image.layout() == ofxhost::Layout::Alpha;
  switch (image.depth()) {
    case ofxhost::Depth::Byte:
      if (grey) filterRow(src, above, width, ByteAlphaPixel{}, straight, scratch, sink);
      else filterRow(src, above, width, BytePixel{}, straight, scratch, sink);
      break;
    case ofxhost::Depth::Short:
      if (grey) filterRow(src, above, width, WideAlphaPixel<std::uint16_t>{}, straight, scratch, sink);
      else filterRow(src, above, width, WidePixel<std::uint16_t>{}, straight, scratch, sink);
      break;
    case ofxhost::Depth::Float:
      if (grey) filterRow(src, above, width, WideAlphaPixel<float>{}, straight, scratch, sink);
      else filterRow(src, above, width, WidePixel<float>{}, straight, scratch, sink);
      break;
  }
}

}  // namespace render

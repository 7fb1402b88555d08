// Turns rows of a host image into filtered PNG rows with straight (not premultiplied) alpha.
#pragma once

#include <cstddef>

#include "ofxhost/Host.h"

namespace render {

// Whether the PNG holds 16-bit samples: 16-bit and float images do, 8-bit ones do not.
bool isWidePng(const ofxhost::Image& image);

// Bytes of one PNG row of `image`: RGBA, or grey + alpha for an alpha image (white with that alpha).
std::size_t pngRowBytes(const ofxhost::Image& image);

// Takes a filtered row piece by piece, in order.
class FilteredRowSink {
 public:
  virtual ~FilteredRowSink() = default;
  virtual void zeros(std::size_t count) = 0;
  virtual void bytes(const unsigned char* data, std::size_t count) = 0;
};

// Hands row `yFromTop` (0 = top of the frame) to `sink` as PNG bytes filtered with "up" (each byte
// minus the one above it), pngRowBytes(image) bytes in all; spans of pixels stored like the ones
// above come as zeros(), the rest as bytes() out of `scratch` (pngRowBytes(image) bytes). `straight`
// holds the row above as PNG bytes (zeros before the first row) and is updated to this row.
// 16-bit samples are big-endian. Each colour channel is divided by alpha and clamped to 0..1, then
// rounded half away from zero; a channel that is not a number comes out as 0.
void filteredRow(const ofxhost::Image& image, int yFromTop, unsigned char* straight, unsigned char* scratch,
                 FilteredRowSink& sink);

}  // namespace render

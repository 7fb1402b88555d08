#pragma once
// The border between the frame image (premultiplied 32-bit ARGB, top row first) and the host's
// output image (its depth and components, bottom row first).

#include <ofxsImageEffect.h>

#include <functional>

#include "ot/image.hpp"

namespace ot {

// Scales every channel of every pixel, alpha included, by `opacity` (NaN, infinite or negative
// count 0; 1 or more leaves the image alone). False when the pixels cannot be reached.
bool applySceneOpacity(Image& image, double opacity);

}  // namespace ot

// The host's address of the first pixel the window covers in output row y, or null.
using RowAddress = std::function<void*(int y)>;

// Copies the window of the frame image into the rows given by `rowAt`, converted to the depth and
// components; each row is written from the window's first column on. False, writing nothing, for a
// combination that is not served.
bool copyFrameRows(const ot::Image& frame, OFX::PixelComponentEnum components, OFX::BitDepthEnum depth,
                   const RowAddress& rowAt, const OfxRectI& window, const OfxRectI& bounds);

// Copies the window of the frame image into the output image in the output's depth and
// components. False, writing nothing, for a combination that is not served.
bool copyToOutput(const ot::Image& frame, OFX::Image& output, const OfxRectI& window, const OfxRectI& bounds);

const char* depthName(OFX::BitDepthEnum depth);
const char* componentsName(OFX::PixelComponentEnum components);

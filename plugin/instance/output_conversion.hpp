#pragma once
// The border between the frame image (premultiplied 32-bit ARGB, top row first) and the host's
// output image (its depth and components, bottom row first).

#include <ofxsImageEffect.h>

#include "ot/image.hpp"

namespace ot {

// Scales every channel of every pixel, alpha included, by `opacity` (NaN, infinite or negative
// count 0; 1 or more leaves the image alone). False when the pixels cannot be reached.
bool applySceneOpacity(Image& image, double opacity);

}  // namespace ot

// Copies the window of the frame image into the output image in the output's depth and
// components. False, writing nothing, for a combination that is not served.
bool copyToOutput(const ot::Image& frame, OFX::Image& output, const OfxRectI& window, const OfxRectI& bounds);

const char* depthName(OFX::BitDepthEnum depth);
const char* componentsName(OFX::PixelComponentEnum components);

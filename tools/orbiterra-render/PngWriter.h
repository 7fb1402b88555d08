// Writes a rendered frame as a PNG file with straight (not premultiplied) alpha.
#pragma once

#include <string>

#include "ofxhost/Host.h"

namespace render {

// 8-bit images give 8-bit PNGs, 16-bit and float images 16-bit PNGs. Alpha images become grey + alpha.
// A file at `path` is replaced only once the new one is complete; after a failed write it is as it
// was, and no part of the new one is left beside it.
bool writePng(const std::string& path, const ofxhost::Image& image, std::string* error);

}  // namespace render

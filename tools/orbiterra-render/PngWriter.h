// Writes a rendered frame as a PNG file with straight (not premultiplied) alpha.
#pragma once

#include <string>

#include "ofxhost/Host.h"

namespace render {

// 8-bit images give 8-bit PNGs, 16-bit and float images 16-bit PNGs. Alpha images become grey + alpha.
bool writePng(const std::string& path, const ofxhost::Image& image, std::string* error);

}  // namespace render

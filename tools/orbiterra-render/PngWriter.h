// Writes a rendered frame as a PNG file with straight (not premultiplied) alpha.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "RunDeflater.h"
#include "ofxhost/Host.h"

namespace render {

// 8-bit images give 8-bit PNGs, 16-bit and float images 16-bit PNGs. Alpha images become grey + alpha.
// A file at `path` is replaced only once the new one is complete; after a failed write it is as it
// was, and no part of the new one is left beside it.
bool writePng(const std::string& path, const ofxhost::Image& image, std::string* error);

// Writes PNGs as writePng does, one after the other, keeping its row buffers and compressor
// between them, so that a sequence of frames does not take fresh memory for each one. A file
// depends only on its image, never on the files written before.
class PngWriter {
 public:
  bool write(const std::string& path, const ofxhost::Image& image, std::string* error);

 private:
  // Writes the whole PNG to `file` and closes it; the errno of the first failure, or 0.
  int writeAndClose(FILE* file, const ofxhost::Image& image);

  std::vector<unsigned char> straight_;
  std::vector<unsigned char> scratch_;
  RunDeflater deflater_{4};
};

}  // namespace render

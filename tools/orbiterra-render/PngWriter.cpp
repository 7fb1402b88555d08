#include "PngWriter.h"

#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

namespace render {

namespace {

struct FileCloser {
  void operator()(FILE* f) const {
    if (f) std::fclose(f);
  }
};

// Channel c of pixel (x, y) in 0..1, divided by alpha for the colour channels.
double straight(const ofxhost::Image& image, int x, int y, int c) {
  if (image.layout() == ofxhost::Layout::Alpha) return std::clamp(image.normalised(x, y, 0), 0.0, 1.0);
  const double alpha = std::clamp(image.normalised(x, y, 3), 0.0, 1.0);
  if (c == 3) return alpha;
  if (alpha <= 0.0) return 0.0;
  return std::clamp(image.normalised(x, y, c) / alpha, 0.0, 1.0);
}


// Kept apart so that nothing it holds is changed between setjmp and a longjmp out of libpng.
bool emit(FILE* file, png_uint_32 width, png_uint_32 height, bool wide, bool grey, png_bytepp rows) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!png || !info) {
    png_destroy_write_struct(&png, nullptr);
    return false;
  }
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_init_io(png, file);
  png_set_IHDR(png, info, width, height, wide ? 16 : 8, grey ? PNG_COLOR_TYPE_GRAY_ALPHA : PNG_COLOR_TYPE_RGBA,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  png_write_image(png, rows);
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace

bool writePng(const std::string& path, const ofxhost::Image& image, std::string* error) {
  auto fail = [&](const std::string& message) {
    if (error) *error = message + ": " + path;
    return false;
  };
  const bool wide = image.depth() != ofxhost::Depth::Byte;
  const bool grey = image.layout() == ofxhost::Layout::Alpha;
  const int channels = grey ? 2 : 4;
  const std::size_t rowSize = static_cast<std::size_t>(image.width() * channels * (wide ? 2 : 1));
  std::vector<unsigned char> pixels(rowSize * static_cast<std::size_t>(image.height()));
  std::vector<png_bytep> rows(static_cast<std::size_t>(image.height()));
  for (int y = 0; y < image.height(); ++y) {
    unsigned char* row = pixels.data() + rowSize * static_cast<std::size_t>(y);
    rows[static_cast<std::size_t>(y)] = row;
    std::size_t k = 0;
    for (int x = 0; x < image.width(); ++x) {
      for (int c = 0; c < channels; ++c) {
        // A grey + alpha pixel of an alpha image is white with that alpha.
        const double v = grey ? (c == 0 ? 1.0 : straight(image, x, y, 0)) : straight(image, x, y, c);
        if (wide) {
          const auto s = static_cast<unsigned>(std::lround(v * 65535.0));
          row[k++] = static_cast<unsigned char>(s >> 8);
          row[k++] = static_cast<unsigned char>(s & 0xff);
        } else {
          row[k++] = static_cast<unsigned char>(std::lround(v * 255.0));
        }
      }
    }
  }
  std::unique_ptr<FILE, FileCloser> file(std::fopen(path.c_str(), "wb"));
  if (!file) return fail("Datei laesst sich nicht schreiben");
  if (!emit(file.get(), static_cast<png_uint_32>(image.width()), static_cast<png_uint_32>(image.height()), wide, grey,
            rows.data()))
    return fail("PNG-Datei konnte nicht geschrieben werden");
  if (std::fflush(file.get()) != 0) return fail("PNG-Datei konnte nicht geschrieben werden");
  return true;
}

}  // namespace render

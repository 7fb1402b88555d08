#include "PngWriter.h"

#include <png.h>
#include <zlib.h>

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <vector>

#include "StraightRows.h"

namespace render {

namespace {

// Frames are written as they come out of a render, so speed matters more than the last few
// percent of file size. Maps are mostly flat colour: after the "up" filter most bytes are zero
// runs, which zlib's run-length strategy at level 1 packs about as small as its default level
// does, in a fraction of the time.
constexpr int kCompressionLevel = 1;
constexpr int kCompressionStrategy = Z_RLE;

struct Sink {
  FILE* file = nullptr;
  int error = 0;  // errno of the first failed write
};

void writeBytes(png_structp png, png_bytep data, png_size_t length) {
  auto* sink = static_cast<Sink*>(png_get_io_ptr(png));
  errno = 0;
  if (std::fwrite(data, 1, length, sink->file) != length) {
    sink->error = errno != 0 ? errno : EIO;
    png_error(png, "write");
  }
}

void flushBytes(png_structp png) {
  auto* sink = static_cast<Sink*>(png_get_io_ptr(png));
  if (std::fflush(sink->file) != 0 && sink->error == 0) sink->error = errno != 0 ? errno : EIO;
}

// Kept apart so that nothing it holds is changed between setjmp and a longjmp out of libpng.
bool emit(Sink* sink, const ofxhost::Image& image, unsigned char* row) {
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
  png_set_write_fn(png, sink, writeBytes, flushBytes);
  png_set_compression_level(png, kCompressionLevel);
  png_set_compression_strategy(png, kCompressionStrategy);
  png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_UP);
  const bool grey = image.layout() == ofxhost::Layout::Alpha;
  png_set_IHDR(png, info, static_cast<png_uint_32>(image.width()), static_cast<png_uint_32>(image.height()),
               isWidePng(image) ? 16 : 8, grey ? PNG_COLOR_TYPE_GRAY_ALPHA : PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < image.height(); ++y) {
    straightRow(image, y, row);
    png_write_row(png, row);
  }
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace

bool writePng(const std::string& path, const ofxhost::Image& image, std::string* error) {
  auto fail = [&](const std::string& message, int code) {
    if (error) *error = message + ": " + path + (code != 0 ? std::string(" (") + std::strerror(code) + ")" : "");
    return false;
  };
  std::vector<unsigned char> row(pngRowBytes(image));
  Sink sink;
  errno = 0;
  sink.file = std::fopen(path.c_str(), "wb");
  if (!sink.file) return fail("Datei laesst sich nicht schreiben", errno);
  bool written = emit(&sink, image, row.data());
  errno = 0;
  if (std::fclose(sink.file) != 0 && sink.error == 0) sink.error = errno != 0 ? errno : EIO;
  written = written && sink.error == 0;
  if (!written) return fail("PNG-Datei konnte nicht geschrieben werden", sink.error);
  return true;
}

}  // namespace render

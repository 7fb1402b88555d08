#include "PngWriter.h"

#include <zlib.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "RunDeflater.h"
#include "StraightRows.h"

namespace render {

namespace {

// Frames are written as they come out of a render, so speed matters more than the last few percent
// of file size. Maps are mostly flat colour: with the "up" filter most bytes are zero runs, and the
// rest repeat the pixel before them along edges, which is all the compressor looks for.
constexpr unsigned char kUpFilter = 2;
// Compressed bytes gathered before they go out as one IDAT chunk.
constexpr std::size_t kChunkBytes = 1u << 18;

class ChunkWriter {
 public:
  explicit ChunkWriter(FILE* file) : file_(file) {}

  void bytes(const void* data, std::size_t size) {
    if (error_ != 0 || size == 0) return;
    errno = 0;
    if (std::fwrite(data, 1, size, file_) != size) error_ = errno != 0 ? errno : EIO;
  }

  void chunk(const char* type, const unsigned char* data, std::size_t size) {
    unsigned char head[8];
    putBigEndian(head, static_cast<std::uint32_t>(size));
    std::memcpy(head + 4, type, 4);
    uLong crc = crc32(0L, head + 4, 4);
    if (size > 0) crc = crc32(crc, data, static_cast<uInt>(size));  // a null buffer would reset it
    unsigned char tail[4];
    putBigEndian(tail, static_cast<std::uint32_t>(crc));
    bytes(head, 8);
    bytes(data, size);
    bytes(tail, 4);
  }

  int error() const { return error_; }

  static void putBigEndian(unsigned char* out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out[i] = static_cast<unsigned char>(v >> (24 - 8 * i));
  }

 private:
  FILE* file_;
  int error_ = 0;  // errno of the first failed write
};

// Hands filtered rows straight to the compressor; spans of zeros are never written out.
class DeflaterFeed : public FilteredRowSink {
 public:
  explicit DeflaterFeed(RunDeflater* deflater) : deflater_(deflater) {}
  void zeros(std::size_t count) override { deflater_->zeros(count); }
  void bytes(const unsigned char* data, std::size_t count) override {
    std::memcpy(deflater_->room(count), data, count);
    deflater_->take();
  }

 private:
  RunDeflater* deflater_;
};

void writeImage(ChunkWriter& out, const ofxhost::Image& image) {
  static constexpr unsigned char kSignature[8] = {137, 'P', 'N', 'G', 13, 10, 26, 10};
  out.bytes(kSignature, sizeof kSignature);
  const bool grey = image.layout() == ofxhost::Layout::Alpha;
  unsigned char header[13] = {};
  ChunkWriter::putBigEndian(header, static_cast<std::uint32_t>(image.width()));
  ChunkWriter::putBigEndian(header + 4, static_cast<std::uint32_t>(image.height()));
  header[8] = isWidePng(image) ? 16 : 8;
  header[9] = grey ? 4 : 6;  // grey + alpha, or RGBA; compression, filter and interlace 0
  out.chunk("IHDR", header, sizeof header);

  const std::size_t rowBytes = pngRowBytes(image);
  std::vector<unsigned char> straight(rowBytes, 0), scratch(rowBytes);
  RunDeflater deflater(rowBytes / static_cast<std::size_t>(image.width()));
  DeflaterFeed feed(&deflater);
  for (int y = 0; y < image.height() && out.error() == 0; ++y) {
    feed.bytes(&kUpFilter, 1);
    filteredRow(image, y, straight.data(), scratch.data(), feed);
    if (deflater.outputSize() >= kChunkBytes) {
      out.chunk("IDAT", deflater.outputData(), deflater.outputSize());
      deflater.clear();
    }
  }
  deflater.finish();
  out.chunk("IDAT", deflater.outputData(), deflater.outputSize());
  out.chunk("IEND", nullptr, 0);
}

}  // namespace

bool writePng(const std::string& path, const ofxhost::Image& image, std::string* error) {
  auto fail = [&](const std::string& message, int code) {
    if (error) *error = message + ": " + path + (code != 0 ? std::string(" (") + std::strerror(code) + ")" : "");
    return false;
  };
  errno = 0;
  FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return fail("Datei laesst sich nicht schreiben", errno);
  ChunkWriter out(file);
  writeImage(out, image);
  int code = out.error();
  errno = 0;
  if (std::fclose(file) != 0 && code == 0) code = errno != 0 ? errno : EIO;
  if (code != 0) return fail("PNG-Datei konnte nicht geschrieben werden", code);
  return true;
}

}  // namespace render

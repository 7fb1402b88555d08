#include "PngWriter.h"

#include <zlib.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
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

// `straight`, `scratch` and `deflater` are a writer's, whatever they held before.
void writeImage(ChunkWriter& out, const ofxhost::Image& image, std::vector<unsigned char>& straight,
                std::vector<unsigned char>& scratch, RunDeflater& deflater) {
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
  straight.assign(rowBytes, 0);
  scratch.resize(rowBytes);
  deflater.restart(rowBytes / static_cast<std::size_t>(image.width()));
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

// A new file beside `path` that only we opened: "." + its name + a number, made with 0666 so that
// the umask gives the usual mode. -1 with errno set when none can be made.
int createBeside(const std::string& path, std::string* temp) {
  const std::filesystem::path target(path);
  static unsigned counter = 0;
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::string name = "." + target.filename().string() + ".tmp-" + std::to_string(::getpid()) + "-" +
                             std::to_string(counter++);
    *temp = (target.parent_path() / name).string();
    const int fd = ::open(temp->c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

}  // namespace

int PngWriter::writeAndClose(FILE* file, const ofxhost::Image& image) {
  ChunkWriter out(file);
  writeImage(out, image, straight_, scratch_, deflater_);
  int code = out.error();
  errno = 0;
  if (std::fclose(file) != 0 && code == 0) code = errno != 0 ? errno : EIO;
  return code;
}

bool writePng(const std::string& path, const ofxhost::Image& image, std::string* error) {
  PngWriter writer;
  return writer.write(path, image, error);
}

bool PngWriter::write(const std::string& path, const ofxhost::Image& image, std::string* error) {
  auto fail = [&](const std::string& message, int code) {
    if (error) *error = message + ": " + path + (code != 0 ? std::string(" (") + std::strerror(code) + ")" : "");
    return false;
  };
  struct stat former {};
  const bool exists = ::stat(path.c_str(), &former) == 0;
  // A device or pipe (such as /dev/null) is written as it is: renaming over it would replace the
  // node itself.
  if (exists && !S_ISREG(former.st_mode)) {
    errno = 0;
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return fail("Datei laesst sich nicht schreiben", errno);
    const int code = writeAndClose(file, image);
    if (code != 0) return fail("PNG-Datei konnte nicht geschrieben werden", code);
    return true;
  }
  // A file is replaced only by a complete new one: the frame goes to a file of its own beside it
  // and takes the name once it is whole, so a full disk or a size limit leaves the former frame
  // as it was. Through a link, the file it leads to is the one replaced.
  std::error_code ec;
  const std::string target = exists ? std::filesystem::canonical(path, ec).string() : path;
  if (ec) return fail("Datei laesst sich nicht schreiben", ec.value());
  std::string temp;
  errno = 0;
  const int fd = createBeside(target, &temp);
  if (fd < 0) return fail("Datei laesst sich nicht schreiben", errno);
  // A frame written again keeps the permissions the former one was given.
  if (exists) ::fchmod(fd, former.st_mode & 07777);
  FILE* file = ::fdopen(fd, "wb");
  if (!file) {
    const int code = errno;
    ::close(fd);
    ::unlink(temp.c_str());
    return fail("Datei laesst sich nicht schreiben", code);
  }
  int code = writeAndClose(file, image);
  if (code == 0 && ::rename(temp.c_str(), target.c_str()) != 0) code = errno;
  if (code != 0) {
    ::unlink(temp.c_str());
    return fail("PNG-Datei konnte nicht geschrieben werden", code);
  }
  return true;
}

}  // namespace render

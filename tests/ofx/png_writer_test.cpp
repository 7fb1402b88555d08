// The PNG writer against a straightforward conversion: every channel read back as a double,
// divided by alpha, clamped, scaled and rounded with lround.
#include <gtest/gtest.h>
#include <png.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <limits>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "PngWriter.h"
#include "ofxhost/Host.h"

namespace {

using ofxhost::Depth;
using ofxhost::Image;
using ofxhost::Layout;

// Turns one channel of a premultiplied pixel into its straight value in 0..1. For the alpha layout
// it returns the single stored channel, whatever c is. For RGBA, alpha is clamped first and each
// colour is divided by that clamped alpha and clamped again, so a colour above its alpha ends at
// 1. Example: stored colour 0.25 over alpha 0.5 gives 0.5.
double straight(const Image& image, int x, int y, int c) {
  if (image.layout() == Layout::Alpha) return std::clamp(image.normalised(x, y, 0), 0.0, 1.0);
  const double alpha = std::clamp(image.normalised(x, y, 3), 0.0, 1.0);
  if (c == 3) return alpha;
  // A clamped alpha of zero, which includes any negative alpha, gives colour 0 instead of a
  // division by zero.
  if (alpha <= 0.0) return 0.0;
  return std::clamp(image.normalised(x, y, c) / alpha, 0.0, 1.0);
}

// Builds the exact bytes the decoded PNG rows must hold, row by row from the top with no padding,
// in the same order as readRaw concatenates them. The alpha layout becomes grey plus alpha, and
// RGBA stays four channels. Every depth other than Byte, float included, is expected as 16-bit
// samples.
std::vector<unsigned char> referenceBytes(const Image& image) {
  const bool wide = image.depth() != Depth::Byte;
  const bool grey = image.layout() == Layout::Alpha;
  std::vector<unsigned char> out;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      for (int c = 0; c < (grey ? 2 : 4); ++c) {
        // In the grey case channel 0 is the grey value, fixed at full white, and channel 1 carries
        // the image's only channel as alpha.
        const double v = grey ? (c == 0 ? 1.0 : straight(image, x, y, 0)) : straight(image, x, y, c);
        if (wide) {
          // lround rounds halves away from zero. Example: v = 0.5 gives 32767.5, then 32768,
          // stored high byte first as 0x80, 0x00.
          const auto s = static_cast<unsigned>(std::lround(v * 65535.0));
          out.push_back(static_cast<unsigned char>(s >> 8));
          out.push_back(static_cast<unsigned char>(s & 0xff));
        } else {
          // Example: v = 0.5 gives 127.5, which rounds to 128.
          out.push_back(static_cast<unsigned char>(std::lround(v * 255.0)));
        }
      }
  return out;
}

// Header fields and raw row bytes of a decoded PNG. When reading fails the defaults stay, and they
// can never match a real image, so the comparisons fail instead of passing.
struct Decoded {
  png_uint_32 width = 0;
  png_uint_32 height = 0;
  int bitDepth = 0;
  int colourType = -1;
  std::vector<unsigned char> bytes;  // rows top to bottom, as stored
};

// Reads the whole file with PNG_TRANSFORM_IDENTITY, so the bit depth, colour type and big-endian
// 16-bit samples stay as the writer stored them. A libpng error jumps back to the setjmp, which
// frees both structs and returns false.
bool readRaw(FILE* file, Decoded* out) {
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  // This branch handles a failure to create either the read struct or the info struct.
  if (!info) {
    png_destroy_read_struct(&png, nullptr, nullptr);
    return false;
  }
  // The jump buffer has to be armed before the first libpng call that can fail.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    return false;
  }
  png_init_io(png, file);
  png_read_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
  out->width = png_get_image_width(png, info);
  out->height = png_get_image_height(png, info);
  out->bitDepth = png_get_bit_depth(png, info);
  out->colourType = png_get_color_type(png, info);
  const png_size_t rowBytes = png_get_rowbytes(png, info);
  png_bytepp rows = png_get_rows(png, info);
  // Each row contributes rowBytes bytes, so bytes ends up holding height times rowBytes bytes in
  // stored order.
  for (png_uint_32 y = 0; y < out->height; ++y) out->bytes.insert(out->bytes.end(), rows[y], rows[y] + rowBytes);
  png_destroy_read_struct(&png, &info, nullptr);
  return true;
}

// Writes the image with render::writePng to a temporary file named after the process id, reads it
// back and deletes it. Failures are only recorded as expectations, so a default Decoded comes back
// and the later checks report the difference.
Decoded writeAndRead(const Image& image) {
  const std::filesystem::path path = std::filesystem::temp_directory_path() /
                                     ("orbiterra-png-writer-" + std::to_string(::getpid()) + ".png");
  std::string error;
  Decoded decoded;
  EXPECT_TRUE(render::writePng(path.string(), image, &error)) << error;
  if (FILE* file = std::fopen(path.c_str(), "rb")) {
    EXPECT_TRUE(readRaw(file, &decoded));
    std::fclose(file);
  }
  std::filesystem::remove(path);
  return decoded;
}

// Stores channel values (stored units) into the image, pixel after pixel in storage order.
template <typename Sample>
Image imageOf(Depth depth, Layout layout, const std::vector<Sample>& samples) {
  const int components = layout == Layout::Alpha ? 1 : 4;
  const int pixels = static_cast<int>(samples.size()) / components;
  // Caps the width at 64 pixels and rounds the height up. Example: 65536 RGBA pixels make 64 by
  // 1024, and 14 alpha samples make 14 by 1.
  const int width = std::min(pixels, 64);
  Image image(width, (pixels + width - 1) / width, depth, layout);
  // The samples are copied as one block from the start of data(), in storage order.
  std::memcpy(image.data(), samples.data(), samples.size() * sizeof(Sample));
  return image;
}

// Checks the header first: float images are expected as 16-bit. It then compares every byte
// against referenceBytes.
void expectSameAsReference(const Image& image) {
  const Decoded png = writeAndRead(image);
  EXPECT_EQ(png.width, static_cast<png_uint_32>(image.width()));
  EXPECT_EQ(png.height, static_cast<png_uint_32>(image.height()));
  EXPECT_EQ(png.bitDepth, image.depth() == Depth::Byte ? 8 : 16);
  EXPECT_EQ(png.colourType, image.layout() == Layout::Alpha ? PNG_COLOR_TYPE_GRAY_ALPHA : PNG_COLOR_TYPE_RGBA);
  const std::vector<unsigned char> expected = referenceBytes(image);
  // A fatal size check, so std::mismatch never walks past the end of expected.
  ASSERT_EQ(png.bytes.size(), expected.size());
  const auto mismatch = std::mismatch(png.bytes.begin(), png.bytes.end(), expected.begin());
  EXPECT_TRUE(mismatch.first == png.bytes.end())
      << "first difference at byte " << (mismatch.first - png.bytes.begin()) << ": " << int(*mismatch.first)
      << " instead of " << int(*mismatch.second);
}

// Every colour over every alpha value, and each channel of a pixel differently.
TEST(PngWriter, EightBitMatchesTheReferenceForEveryColourAndAlpha) {
  // Builds 256 by 256 pixels, 64 by 1024 once laid out. The three colour channels vary in
  // different ways and often exceed alpha, which exercises the clamp after division.
  std::vector<unsigned char> rgba;
  for (int a = 0; a < 256; ++a)
    for (int c = 0; c < 256; ++c)
      for (int v : {c, 255 - c, (c * 7) & 255, a}) rgba.push_back(static_cast<unsigned char>(v));
  expectSameAsReference(imageOf(Depth::Byte, Layout::RGBA, rgba));

  // Every 8-bit alpha value once, giving a 64 by 4 image.
  std::vector<unsigned char> alpha(256);
  for (int a = 0; a < 256; ++a) alpha[static_cast<std::size_t>(a)] = static_cast<unsigned char>(a);
  expectSameAsReference(imageOf(Depth::Byte, Layout::Alpha, alpha));
}

// Values at the ends of the range and pairs whose quotient lands on or beside a rounding edge
// (1 over 2 is exactly halfway between two 16-bit steps), every value over full alpha, plus seeded
// random pairs.
TEST(PngWriter, SixteenBitMatchesTheReferenceAtTheEdges) {
  const std::vector<unsigned> edges = {0, 1, 2, 3, 127, 128, 255, 256, 32767, 32768, 32769, 65533, 65534, 65535};
  std::vector<unsigned short> rgba;
  // Each pixel holds colour, the complement of colour under alpha (min keeps the unsigned
  // subtraction from wrapping), the complement of colour under full scale (which may exceed alpha
  // and clamp), then alpha. Example: push(1, 2) stores 1, 1, 65534, 2, with straight values 0.5,
  // 0.5, 1 and 16-bit results 32768, 32768, 65535.
  auto push = [&](unsigned colour, unsigned alpha) {
    for (unsigned v : {colour, alpha - std::min(alpha, colour), 65535 - colour, alpha})
      rgba.push_back(static_cast<unsigned short>(v));
  };
  for (unsigned a : edges)
    for (unsigned c : edges) push(c, a);
  // With full alpha the division is by 1, so every 16-bit value has to come back unchanged.
  for (unsigned c = 0; c < 65536; ++c) push(c, 65535);  // every opaque value
  // The fixed seed makes the pairs reproducible. Colour is drawn from 0..alpha, so quotients stay
  // at or below 1.
  std::mt19937 random(21);
  for (int i = 0; i < 4000; ++i) {
    const unsigned a = random() % 65536;
    push(a == 0 ? 0 : random() % (a + 1), a);
  }
  expectSameAsReference(imageOf(Depth::Short, Layout::RGBA, rgba));

  std::vector<unsigned short> alpha(edges.begin(), edges.end());
  // The 14 edge values as a 14 by 1 alpha image.
  expectSameAsReference(imageOf(Depth::Short, Layout::Alpha, alpha));
}

TEST(PngWriter, FloatMatchesTheReferenceIncludingValuesOutOfRange) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  // Includes NaN, infinities, a negative value, both zeros, the smallest denormal, values near
  // half a 16-bit step and values just above 1.
  const std::vector<float> edges = {nan,  -inf, inf,   -1.0f, -0.0f, 0.0f, std::numeric_limits<float>::denorm_min(),
                                    0.5f / 65535.0f,   1.5f / 65535.0f,  32767.5f / 65535.0f, 0.25f,
                                    0.5f, 0.99999f,    1.0f,  1.0000001f, 2.0f};
  std::vector<float> rgba;
  for (float a : edges)
    for (float c : edges)
      for (float v : {c, c * 0.5f, 1.0f - c, a}) rgba.push_back(v);
  std::mt19937 random(24);
  std::uniform_real_distribution<float> unit(0.0f, 1.0f);
  for (int i = 0; i < 4000; ++i) {
    const float a = unit(random);
    // Colours are alpha times a unit value, as a premultiplied image would hold them.
    for (float v : {a * unit(random), a * unit(random), a * unit(random), a}) rgba.push_back(v);
  }
  expectSameAsReference(imageOf(Depth::Float, Layout::RGBA, rgba));
  expectSameAsReference(imageOf(Depth::Float, Layout::Alpha, edges));
}

// Pixel content in 0..1 for every channel, premultiplied as a plug-in hands it over.
enum class Content { Flat, Runs, Noise };

// Fills the image with premultiplied content in its own depth. Flat is (0.2, 0.5, 0.7, 1). Runs
// uses bands 3 rows tall and stripes 7 pixels wide, with every third band at half alpha. Noise
// draws values from the seed. Example for Runs: y = 7 and x = 14 give band 2, so alpha is 0.5;
// channel 0 is (10 + 6) % 11 / 10 = 0.5, stored as 0.25.
void paint(Image* image, Content content, unsigned seed) {
  std::mt19937 random(seed);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  const int components = image->components();
  for (int y = 0; y < image->height(); ++y)
    for (int x = 0; x < image->width(); ++x) {
      double v[4] = {0.2, 0.5, 0.7, 1.0};
      if (content == Content::Runs) {
        const int band = y / 3, stripe = x / 7;
        v[3] = (band % 3 == 2) ? 0.5 : 1.0;
        for (int c = 0; c < 3; ++c) v[c] = ((band * 5 + stripe * 3 + c) % 11) / 10.0;
      } else if (content == Content::Noise) {
        v[3] = unit(random);
        for (int c = 0; c < 3; ++c) v[c] = unit(random);
      }
      // An alpha-only image stores the pixel's alpha as its single channel.
      if (components == 1) v[0] = v[3];
      // Rows are addressed through rowBytes, so any row stride the image has is respected.
      unsigned char* row = static_cast<unsigned char*>(image->data()) + static_cast<std::size_t>(y) * image->rowBytes();
      for (int c = 0; c < components; ++c) {
        // Colour channels are multiplied by alpha and alpha is stored as is.
        const double stored = (components == 4 && c < 3) ? v[c] * v[3] : v[c];
        const std::size_t at = static_cast<std::size_t>(x * components + c);
        switch (image->depth()) {
          case Depth::Byte:
            row[at] = static_cast<unsigned char>(std::lround(stored * 255.0));
            break;
          case Depth::Short: {
            const auto s = static_cast<unsigned short>(std::lround(stored * 65535.0));
            // memcpy writes the sample into the byte row in native byte order without a misaligned
            // pointer cast.
            std::memcpy(row + at * 2, &s, 2);
            break;
          }
          case Depth::Float: {
            const auto f = static_cast<float>(stored);
            std::memcpy(row + at * 4, &f, 4);
            break;
          }
        }
      }
    }
}

// Odd widths, a single pixel and a wide strip, in every depth and layout, flat, in runs and noise:
// decoded by libpng, each gives the host's pixels.
TEST(PngWriter, EveryShapeAndContentDecodesToTheHostPixels) {
  const struct {
    int width, height;
  } sizes[] = {{1, 1}, {3, 5}, {17, 9}, {5000, 3}, {250, 130}};
  const std::pair<Content, const char*> contents[] = {
      {Content::Flat, "flat"}, {Content::Runs, "runs"}, {Content::Noise, "noise"}};
  const std::pair<Depth, const char*> depths[] = {{Depth::Byte, "8-bit"}, {Depth::Short, "16-bit"}, {Depth::Float, "float"}};
  // The seed advances for each combination, so each noise image differs.
  unsigned seed = 1;
  for (const auto& size : sizes)
    for (const auto& [depth, depthName] : depths)
      for (Layout layout : {Layout::RGBA, Layout::Alpha})
        for (const auto& [content, contentName] : contents) {
          SCOPED_TRACE(std::to_string(size.width) + "x" + std::to_string(size.height) + " " + depthName +
                       (layout == Layout::Alpha ? " alpha " : " RGBA ") + contentName);
          Image image(size.width, size.height, depth, layout);
          paint(&image, content, seed++);
          expectSameAsReference(image);
        }
}

// Reads a whole file in 4096-byte pieces. A file that cannot be opened gives an empty vector.
std::vector<unsigned char> fileBytes(const std::filesystem::path& path) {
  std::vector<unsigned char> bytes;
  if (FILE* file = std::fopen(path.c_str(), "rb")) {
    unsigned char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, file)) > 0;) bytes.insert(bytes.end(), buffer, buffer + n);
    std::fclose(file);
  }
  return bytes;
}

// A writer kept for a sequence, as the command-line host keeps one, gives every file the bytes a
// fresh writer gives it, whatever it wrote before: larger or smaller frames, other depths and
// layouts, and a write that failed half-way.
TEST(PngWriter, AKeptWriterWritesEachFileAsAFreshOneWould) {
  struct Frame {
    int width, height;
    Depth depth;
    Layout layout;
    Content content;
  };
  // Frame sizes, depths and layouts alternate, so each write follows one with different
  // dimensions. The first and last frames share a shape but get different seeds.
  const Frame frames[] = {
      {700, 90, Depth::Float, Layout::RGBA, Content::Noise}, {17, 9, Depth::Byte, Layout::RGBA, Content::Runs},
      {250, 130, Depth::Byte, Layout::Alpha, Content::Noise}, {700, 90, Depth::Short, Layout::RGBA, Content::Runs},
      {3, 5, Depth::Byte, Layout::RGBA, Content::Flat},       {700, 90, Depth::Float, Layout::RGBA, Content::Noise},
  };
  const std::filesystem::path folder = std::filesystem::temp_directory_path();
  const std::filesystem::path kept = folder / ("orbiterra-kept-writer-" + std::to_string(::getpid()) + ".png");
  const std::filesystem::path fresh = folder / ("orbiterra-fresh-writer-" + std::to_string(::getpid()) + ".png");
  // One writer serves the whole sequence, while the fresh file is written by writePng each time.
  render::PngWriter writer;
  std::string error;
  unsigned seed = 7;
  for (std::size_t i = 0; i < std::size(frames); ++i) {
    const Frame& f = frames[i];
    SCOPED_TRACE("frame " + std::to_string(i));
    Image image(f.width, f.height, f.depth, f.layout);
    paint(&image, f.content, seed++);
    ASSERT_TRUE(writer.write(kept.string(), image, &error)) << error;
    ASSERT_TRUE(render::writePng(fresh.string(), image, &error)) << error;
    const std::vector<unsigned char> keptBytes = fileBytes(kept);
    EXPECT_FALSE(keptBytes.empty());
    EXPECT_TRUE(keptBytes == fileBytes(fresh));
    // Left in the middle of a stream (the first frame fills more than one chunk): the next file
    // must not notice.
    if (i == 0) {
      // Opening /dev/full succeeds but writing to it fails, so this write stops part-way through
      // the data.
      EXPECT_FALSE(writer.write("/dev/full", image, &error));
    }
  }
  std::filesystem::remove(kept);
  std::filesystem::remove(fresh);
}

// For each path the error text must name both the path and the system's reason in parentheses.
// /dev/full fails while writing, a directory fails when opened, and a missing folder fails when
// the file is created.
TEST(PngWriter, WriteErrorsNameTheSystemsReason) {
  const Image image(4, 3, Depth::Byte);
  struct Case {
    std::string path;
    const char* reason;
  };
  const Case cases[] = {
      {"/dev/full", "(No space left on device)"},
      {std::filesystem::temp_directory_path().string(), "(Is a directory)"},
      {"/nonexistent-folder/frame.png", "(No such file or directory)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    std::string error;
    EXPECT_FALSE(render::writePng(c.path, image, &error));
    EXPECT_NE(error.find(c.path), std::string::npos) << error;
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
  }
}

}  // namespace

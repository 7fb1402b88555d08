// The PNG writer's compressor: every stream inflates, through zlib, to exactly the bytes fed in,
// whatever the mix of runs and noise and however the input is split.
#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "Adler32.h"
#include "HuffmanLengths.h"
#include "RunDeflater.h"

namespace {

using Bytes = std::vector<unsigned char>;

// Feeds `input` in pieces of at most `piece` bytes; with `zeroRuns`, runs of that many zeros or
// more go in as a count instead of bytes.
Bytes deflateAll(const Bytes& input, std::size_t pixelBytes, std::size_t piece, std::size_t zeroRuns = 0) {
  render::RunDeflater deflater(pixelBytes);
  Bytes out;
  for (std::size_t at = 0; at < input.size();) {
    std::size_t n = std::min(piece, input.size() - at);
    const std::size_t zeros =
        zeroRuns == 0 ? 0
                      : static_cast<std::size_t>(std::find_if(input.begin() + static_cast<std::ptrdiff_t>(at), input.end(),
                                                              [](unsigned char b) { return b != 0; }) -
                                                 (input.begin() + static_cast<std::ptrdiff_t>(at)));
    if (zeroRuns > 0 && zeros >= zeroRuns) {
      deflater.zeros(zeros);
      n = zeros;
    } else {
      if (zeroRuns > 0) {
        // Up to the next run long enough to go in as a count.
        std::size_t end = at, run = 0;
        for (; end < at + n && run < zeroRuns; ++end) run = input[end] == 0 ? run + 1 : 0;
        if (run == zeroRuns) n = end - run - at;
        if (n == 0) n = 1;
      }
      std::memcpy(deflater.room(n), input.data() + at, n);
      deflater.take();
    }
    at += n;
    out.insert(out.end(), deflater.outputData(), deflater.outputData() + deflater.outputSize());
    deflater.clear();
  }
  deflater.finish();
  out.insert(out.end(), deflater.outputData(), deflater.outputData() + deflater.outputSize());
  return out;
}

// zlib's inflate, which also checks the header and the Adler-32 checksum.
bool inflateAll(const Bytes& stream, Bytes* out, std::string* why) {
  z_stream z{};
  if (inflateInit(&z) != Z_OK) return false;
  z.next_in = const_cast<unsigned char*>(stream.data());
  z.avail_in = static_cast<uInt>(stream.size());
  unsigned char buffer[65536];
  int status = Z_OK;
  while (status == Z_OK) {
    z.next_out = buffer;
    z.avail_out = sizeof buffer;
    status = inflate(&z, Z_NO_FLUSH);
    out->insert(out->end(), buffer, buffer + (sizeof buffer - z.avail_out));
  }
  if (status != Z_STREAM_END && z.msg) *why = z.msg;
  const bool whole = status == Z_STREAM_END && z.avail_in == 0;
  inflateEnd(&z);
  return whole;
}

Bytes randomBytes(std::size_t n, unsigned seed, int range = 256) {
  std::mt19937 random(seed);
  Bytes b(n);
  for (auto& v : b) v = static_cast<unsigned char>(random() % static_cast<unsigned>(range));
  return b;
}

// Runs of every length around deflate's match limits, pixel repeats and noise between them.
Bytes mixedBytes(std::size_t pixelBytes, unsigned seed) {
  std::mt19937 random(seed);
  Bytes b;
  for (std::size_t length : {1u, 2u, 3u, 4u, 257u, 258u, 259u, 260u, 261u, 516u, 517u, 4000u}) {
    b.insert(b.end(), length, static_cast<unsigned char>(random()));
    Bytes pixel = randomBytes(pixelBytes, seed + static_cast<unsigned>(length));
    for (std::size_t k = 0; k < length; ++k) b.push_back(pixel[k % pixelBytes]);
    Bytes noise = randomBytes(random() % 40, seed * 7 + static_cast<unsigned>(length), 4);
    b.insert(b.end(), noise.begin(), noise.end());
  }
  return b;
}

// The block type of the first block, right after the two-byte header.
int firstBlockType(const Bytes& stream) { return (stream.at(2) >> 1) & 3; }

struct Case {
  std::string name;
  Bytes input;
  std::size_t pixelBytes;
};

std::vector<Case> cases() {
  std::vector<Case> c;
  c.push_back({"empty", {}, 4});
  c.push_back({"one byte", {7}, 4});
  c.push_back({"zeros", Bytes(1u << 20, 0), 4});
  c.push_back({"noise", randomBytes(300000, 1), 4});
  c.push_back({"narrow noise", randomBytes(200000, 2, 3), 4});
  for (std::size_t pixel : {2u, 4u, 8u}) c.push_back({"mixed/" + std::to_string(pixel), mixedBytes(pixel, 3), pixel});
  Bytes pixels;
  for (int k = 0; k < 100000; ++k) pixels.insert(pixels.end(), {10, 20, 30, 0});
  c.push_back({"one pixel again and again", pixels, 4});
  return c;
}

TEST(RunDeflater, InflatesToTheInputWhateverThePieces) {
  for (const Case& c : cases())
    for (std::size_t piece : {std::size_t{1}, std::size_t{5}, std::size_t{8}, std::size_t{9}, std::size_t{1000},
                              std::size_t{1} << 22}) {
      if (piece < 8 && c.input.size() > 20000) continue;  // tiny pieces only on small inputs
      SCOPED_TRACE(c.name + ", pieces of " + std::to_string(piece));
      const Bytes stream = deflateAll(c.input, c.pixelBytes, piece);
      Bytes back;
      std::string why;
      ASSERT_TRUE(inflateAll(stream, &back, &why)) << why;
      EXPECT_TRUE(back == c.input);
    }
  for (const Case& c : cases()) {
    if (c.input.size() > 20000) continue;
    SCOPED_TRACE(c.name + ", one byte at a time");
    Bytes back;
    std::string why;
    ASSERT_TRUE(inflateAll(deflateAll(c.input, c.pixelBytes, 1), &back, &why)) << why;
    EXPECT_TRUE(back == c.input);
  }
}

// Zeros handed over as a count: after a zero, after other bytes, at the start, in the middle of a
// run of bytes or of pixels, and shorter than a match.
TEST(RunDeflater, ZerosGivenAsACountInflateLikeZerosGivenAsBytes) {
  Bytes input = {0, 0, 0, 0, 0, 9, 0, 0, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 5, 0, 0, 0, 5, 0, 0, 0, 5, 0, 0, 0};
  const Bytes mixed = mixedBytes(4, 5);
  input.insert(input.end(), mixed.begin(), mixed.end());
  input.insert(input.end(), 100000, 0);
  const Bytes noise = randomBytes(5000, 6, 3);  // many short zero runs
  input.insert(input.end(), noise.begin(), noise.end());
  for (std::size_t zeroRuns : {1u, 2u, 3u, 5u, 40u})
    for (std::size_t piece : {7u, 64u, 100000u}) {
      SCOPED_TRACE("zero runs from " + std::to_string(zeroRuns) + ", pieces of " + std::to_string(piece));
      Bytes back;
      std::string why;
      ASSERT_TRUE(inflateAll(deflateAll(input, 4, piece, zeroRuns), &back, &why)) << why;
      EXPECT_TRUE(back == input);
    }
}

TEST(RunDeflater, RunsShrinkAndNoiseDoesNotGrow) {
  const Bytes zeros = deflateAll(Bytes(1u << 20, 0), 4, 8193);
  EXPECT_LT(zeros.size(), 1100u);  // one match symbol of two bits per 258 bytes, and the tables
  EXPECT_EQ(firstBlockType(zeros), 2);
  EXPECT_EQ(firstBlockType(deflateAll({7, 7, 7, 7, 7, 1, 2}, 4, 8)), 1);  // too short to pay for own codes
  const Bytes noise = deflateAll(randomBytes(300000, 1), 4, 8193);
  EXPECT_LT(noise.size(), 300000u * 101 / 100);
  EXPECT_EQ(firstBlockType(noise), 2);  // own codes: 8 bits a byte instead of 8 or 9
  const Bytes narrow = deflateAll(randomBytes(200000, 2, 3), 4, 8193);
  EXPECT_LT(narrow.size(), 200000u / 4);  // three byte values need under two bits each
}

TEST(Adler32, RepeatsMatchZlibOverTheExpandedBytes) {
  const unsigned char pattern[8] = {255, 1, 0, 200, 255, 255, 17, 128};
  const Bytes lead = randomBytes(5000, 9);
  for (std::size_t period = 1; period <= 8; ++period)
    for (std::size_t length : {0u, 1u, 7u, 8u, 9u, 5552u, 65521u, 65522u, 1000003u, 20000000u}) {
      SCOPED_TRACE("period " + std::to_string(period) + ", length " + std::to_string(length));
      Bytes expanded(length);
      for (std::size_t k = 0; k < length; ++k) expanded[k] = pattern[k % period];
      render::Adler32 ours;
      ours.add(lead.data(), lead.size());
      ours.addRepeats(pattern, period, length);
      ours.add(lead.data(), 100);
      uLong theirs = adler32(0L, nullptr, 0);
      theirs = adler32(theirs, lead.data(), static_cast<uInt>(lead.size()));
      if (length > 0) theirs = adler32(theirs, expanded.data(), static_cast<uInt>(expanded.size()));
      theirs = adler32(theirs, lead.data(), 100);
      EXPECT_EQ(ours.value(), theirs);
    }
}

// A code is usable when it is complete (Kraft sum exactly 1) and within the length limit.
TEST(HuffmanLengths, CompleteAndWithinTheLimit) {
  std::vector<std::uint32_t> fibonacci(40);
  fibonacci[0] = fibonacci[1] = 1;
  for (std::size_t i = 2; i < fibonacci.size(); ++i) fibonacci[i] = fibonacci[i - 1] + fibonacci[i - 2];
  const struct {
    const char* name;
    std::vector<std::uint32_t> counts;
    int maxBits;
  } table[] = {
      {"skewed, limit 15", fibonacci, 15},
      {"skewed, limit 7", std::vector<std::uint32_t>(fibonacci.begin(), fibonacci.begin() + 19), 7},
      {"one symbol", {0, 0, 5, 0}, 15},
      {"none", {0, 0, 0}, 7},
      {"even", std::vector<std::uint32_t>(286, 3), 15},
  };
  for (const auto& c : table) {
    SCOPED_TRACE(c.name);
    const std::vector<std::uint8_t> lengths = render::huffmanLengths(c.counts, c.maxBits);
    double kraft = 0;
    for (std::size_t s = 0; s < lengths.size(); ++s) {
      EXPECT_LE(lengths[s], c.maxBits);
      if (c.counts[s] != 0) {
        EXPECT_GT(lengths[s], 0);
      }
      if (lengths[s] != 0) kraft += std::ldexp(1.0, -lengths[s]);
    }
    EXPECT_DOUBLE_EQ(kraft, 1.0);
  }
}

}  // namespace

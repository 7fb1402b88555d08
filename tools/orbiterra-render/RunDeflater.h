// A zlib stream (deflate) made for filtered image rows, which are mostly runs: the only matches it
// looks for are a byte repeated and a pixel repeated (distance 1 and one pixel's bytes), which
// takes one pass with word compares and no hash tables. Blocks get their own Huffman codes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "Adler32.h"

namespace render {

class RunDeflater {
 public:
  // `pixelBytes` is the second match distance, 2 to 8.
  explicit RunDeflater(std::size_t pixelBytes);

  // Starts a new stream as a new deflater would, keeping the memory of the streams before.
  void restart(std::size_t pixelBytes);

  // Room for the next `size` bytes of input; fill it, then call take(). Eight bytes before it
  // hold the end of the earlier input.
  unsigned char* room(std::size_t size);
  void take();
  // Takes `count` zero bytes without their being written anywhere.
  void zeros(std::size_t count);
  // Ends the stream: the last block and the checksum.
  void finish();

  // Compressed bytes made so far; hand them on and clear() them whenever it suits.
  const unsigned char* outputData() const { return out_.data(); }
  std::size_t outputSize() const { return outSize_; }
  void clear() { outSize_ = 0; }

 private:
  static constexpr std::size_t kHistory = 8;

  void scan(const unsigned char* data, std::size_t size);
  void literals(const unsigned char* data, std::size_t count);
  void match(std::size_t length, std::size_t distance);
  void flushBlock(bool last);
  void putBits(std::uint64_t bits, int count) {
    bitBuffer_ |= bits << bitCount_;
    bitCount_ += count;
    if (bitCount_ >= 32) {  // room was made for the whole block
      const auto word = static_cast<std::uint32_t>(bitBuffer_);
      std::memcpy(out_.data() + outSize_, &word, 4);
      outSize_ += 4;
      bitBuffer_ >>= 32;
      bitCount_ -= 32;
    }
  }
  void alignToByte();
  void makeRoom(std::size_t bytes);
  void putByte(unsigned char b) {
    makeRoom(1);
    out_[outSize_++] = b;
  }

  std::size_t pixelBytes_ = 0;
  std::vector<unsigned char> window_;  // kHistory bytes of history, then the input being taken
  std::size_t pending_ = 0;            // size asked for by room()
  std::uint64_t consumed_ = 0;         // input bytes taken so far
  std::size_t runLength_ = 0;          // a run reaching the end of the last input, not yet written
  std::size_t runDistance_ = 0;

  // The current block's symbols: a literal byte, or a match as 0x10000 | length << 4 | distance.
  std::vector<std::uint32_t> symbols_;
  std::size_t symbolCount_ = 0;
  std::vector<std::uint32_t> literalCounts_;
  std::vector<std::uint32_t> distanceCounts_;
  Adler32 adler_;
  std::vector<unsigned char> out_;  // its first outSize_ bytes are output, the rest room
  std::size_t outSize_ = 0;
  std::uint64_t bitBuffer_ = 0;
  int bitCount_ = 0;
  bool started_ = false;
};

}  // namespace render

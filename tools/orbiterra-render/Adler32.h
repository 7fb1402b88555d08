// The Adler-32 checksum of a zlib stream, with a shortcut for runs of a repeating pattern.
#pragma once

#include <cstddef>
#include <cstdint>

namespace render {

class Adler32 {
 public:
  void add(const unsigned char* data, std::size_t size);
  // Adds `length` bytes that repeat `pattern[0 .. period)` (period 1 to 8) from its start, in a
  // few multiplications whatever the length.
  void addRepeats(const unsigned char* pattern, std::size_t period, std::size_t length);
  std::uint32_t value();

 private:
  void reduce();

  // Kept unreduced between calls as far as 64 bits allow; reduced before every multiplication.
  std::uint64_t sum_ = 1;
  std::uint64_t weighted_ = 0;
};

}  // namespace render

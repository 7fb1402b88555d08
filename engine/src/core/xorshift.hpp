#pragma once

#include <cstdint>

namespace ot {

// The engine's one pseudo-random generator: xorshift32 with shifts 13 left, 17 right, 5 left.
// Every random look starts it from a fixed or size-derived seed, so equal inputs give equal frames.
struct XorShift32 {
  uint32_t state;

  explicit XorShift32(uint32_t seed) : state(seed) {}

  uint32_t next() {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return state;
  }
  // Next word divided by 2^32: [0, 1).
  double unit() { return next() / 4294967296.0; }
  // Top 24 bits of the next word divided by 2^24: [0, 1).
  double unit24() { return (next() >> 8) / 16777216.0; }
};

}  // namespace ot

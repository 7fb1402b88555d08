// Four pixels covered at once take the same bytes as each covered on its own, for opaque and
// translucent colours, every coverage and grounds of every kind.

#include <gtest/gtest.h>

#include <cstdint>

#include "gfx/pixel_ops.hpp"

namespace ot {
namespace {

TEST(PixelOps, FourPixelsCoveredAtOnceAreEachCoveredAlone) {
  const uint32_t colours[] = {0xFFF0E8D0u, 0xF2090D12u, 0x80808080u, 0x01010000u, 0x00000000u, 0xFFFFFFFFu};
  const uint32_t grounds[] = {0xFF14293Au, 0x00000000u, 0x80402010u, 0xFFFFFFFFu};
  for (const uint32_t colour : colours) {
    SCOPED_TRACE(testing::Message() << std::hex << colour);
    const bool opaque = (colour >> 24) == 0xFFu;
    for (uint32_t a = 0; a < 256; ++a) {
      // Four coverages around a: a itself, its complement, and two neighbours.
      const uint32_t four[4] = {a, 255u - a, (a + 1u) & 0xFFu, (a * 7u) & 0xFFu};
      const uint32_t packed = four[0] | four[1] << 8 | four[2] << 16 | four[3] << 24;
      for (const uint32_t ground : grounds) {
        uint32_t together[4] = {ground, ground, ground, ground};
        uint32_t alone[4] = {ground, ground, ground, ground};
        coverFourPixels(together, colour, packed);
        for (int i = 0; i < 4; ++i) {
          if (four[i] != 0) coverPixel(&alone[i], colour, opaque, four[i]);
          EXPECT_EQ(together[i], alone[i]) << "coverage " << four[i] << " ground " << std::hex << ground;
        }
      }
    }
  }
}

}  // namespace
}  // namespace ot

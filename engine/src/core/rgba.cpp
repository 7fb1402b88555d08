#include "ot/rgba.hpp"

namespace ot {

uint32_t channelToByte(double c) {
  // Written so that NaN fails both tests and ends as 0 instead of an undefined conversion.
  if (!(c > 0.0)) return 0;
  if (c >= 1.0) return 255;
  return static_cast<uint32_t>(c * 255.0 + 0.5);
}

uint32_t toBl(const Rgba& colour) {
  return channelToByte(colour.a) << 24 | channelToByte(colour.r) << 16 | channelToByte(colour.g) << 8 |
         channelToByte(colour.b);
}

}  // namespace ot

#pragma once

#include <cstdint>

#include "ot/rgba.hpp"

namespace ot {

// A colour given as 8-bit red, green and blue with an alpha from 0 to 1 (converted as toBl does),
// packed as 0xAARRGGBB.
inline uint32_t byteColour(uint32_t r, uint32_t g, uint32_t b, double alpha) {
    return (channelToByte(alpha) << 24) | (r << 16) | (g << 8) | b;
}

}  // namespace ot

#pragma once

#include <cstdint>

namespace ot {

// How many night-light candidates a frame tries: W × H / 10^6 × density × 12, within 200 … 400,000.
int nightLightCandidates(int32_t width, int32_t height, int32_t density);

// The night lights' seed depends on the frame size only, so equal sizes show equal lights.
uint32_t nightLightSeed(int32_t width, int32_t height);

}  // namespace ot

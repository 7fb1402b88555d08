#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace ot::fuzz {

// One fuzz input for the route loaders. The first byte chooses the form: even, the rest is a
// snapshot text for ImportedRoute::loadPacked; odd, the next four bytes (little-endian) give the
// size of the route image and the rest holds the route image, then the stations image, for
// ImportedRoute::loadSnapshot. A loaded route is fitted, followed and read through.
// Returns whether it loaded; any fault shows up under the sanitizers.
bool loadRouteInput(const uint8_t* data, size_t size);

// The input that carries a pair of file images in the second form.
std::vector<uint8_t> routePairInput(const std::vector<uint8_t>& route, const std::vector<uint8_t>& stations);

}  // namespace ot::fuzz

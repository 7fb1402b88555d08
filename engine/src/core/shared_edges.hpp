#pragma once

#include <cstdint>
#include <vector>

#include "core/decoded_rings.hpp"

namespace ot {

// Fills out->partners: for each point of a closed ring, the one other ring that runs the edge from
// it to the next point the other way, point for point, or -1. Neighbouring countries meet along
// such edges. A zero-length edge takes the partner of the edge before it, so that both rings of a
// shared stretch see it begin and end at the same points. Leaves partners empty when no edge is
// shared.
void findSharedEdges(DecodedRings* out);

// Whether point i of a closed ring of n points with these partners begins a stretch along another
// neighbour than the edge before it.
inline bool isJunction(const int32_t* partners, size_t n, size_t i) {
    return partners[i] != partners[i == 0 ? n - 1 : i - 1];
}

}  // namespace ot

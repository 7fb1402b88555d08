#pragma once
// The coast of a closed ring: its edges without those that only close the shape where the map
// ends, so that an outline traces real coast only.

#include <cstdint>
#include <vector>

#include "ot/dataset.hpp"
#include "ot/geometry2d.hpp"

namespace ot {

class Path;

// What a point of a ring is besides coast. An edge between two points sharing a mark is no coast:
// one along a pole line closes a shape cut at the map's end (Antarctica along -90 degrees), one
// between two points behind the globe runs along the rim where hidden land is pinned.
enum CoastMark : uint8_t {
    kOnPoleLine = 1,
    kBehindGlobe = 2,
};

// The pole mark of a point at latitude `lat`.
uint8_t poleMark(double lat);

// Where coast goes: the path, and the frame grown by everything a stroke of it can reach. Edges
// wholly beyond one side of `reach` are left out, as they cannot touch the frame.
struct CoastOutput {
    Path* path = nullptr;
    Box reach;
};

// Appends the coast edges of a closed ring of screen points, in runs as long as possible. A ring
// that is coast all round becomes one closed figure, exactly as the ring itself.
void appendCoastRing(const CoastOutput& out, const std::vector<Point>& screen, const std::vector<uint8_t>& marks);

}  // namespace ot

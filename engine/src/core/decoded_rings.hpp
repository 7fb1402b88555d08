#pragma once
// A data set's rings decoded once: points unwrapped so that no step jumps more than half a turn,
// with the box of every ring and of every record, for drawing code that culls before it projects.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "ot/dataset.hpp"

namespace ot {

// Bounds in degrees; longitudes are those of the unwrapped points, so they may pass +-180.
struct GeoBox {
    double minLon = 0.0;
    double maxLon = 0.0;
    double minLat = 0.0;
    double maxLat = 0.0;
    bool isEmpty = true;

    void add(double lon, double lat);
    void add(const GeoBox& other);
};

// Points of a ring's thinned copy lie at least this many degrees apart (its ends excepted).
constexpr double kCoarseDegrees = 0.4;

struct DecodedRing {
    size_t first = 0;  // index of the first point in DecodedRings::points
    size_t count = 0;
    size_t coarseFirst = 0;  // the thinned copy in DecodedRings::coarse
    size_t coarseCount = 0;
    bool open = false;
    GeoBox box;
};

struct DecodedRings {
    std::vector<Point> points;
    std::vector<Point> coarse;  // every ring thinned, for views too small to show more
    std::vector<DecodedRing> rings;  // one per ring record, in file order
    std::vector<GeoBox> records;     // one per item record: the union of its rings' boxes

    // What the rings were decoded from; a set whose tables moved or changed size is decoded anew.
    const uint8_t* geometryData = nullptr;
    size_t geometryBytes = 0;
    const RingRecord* ringData = nullptr;
    size_t ringCount = 0;
    size_t recordCount = 0;

    bool matches(const Dataset& set) const;
};

// Decodes every ring of `set` as Dataset::decodeRing does and unwraps each after its first point.
DecodedRings decodeAllRings(const Dataset& set);

}  // namespace ot

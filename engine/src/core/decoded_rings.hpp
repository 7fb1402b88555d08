#pragma once
// A data set's rings decoded once: points unwrapped so that no step jumps more than half a turn,
// with the box of every ring and of every record, for drawing code that culls before it projects.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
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

// Line i of a grid `lines` lines wide over a box, west to east or south to north.
inline double gridLon(const GeoBox& box, int i, int lines) {
    return box.minLon + (box.maxLon - box.minLon) * i / (lines - 1);
}
inline double gridLat(const GeoBox& box, int j, int lines) {
    return box.minLat + (box.maxLat - box.minLat) * j / (lines - 1);
}

// Steps of the thinned copies kept with every ring, coarsest first: a copy keeps the ring's ends,
// and every point left out lies within the step of the copy's segment that spans it.
constexpr std::array<double, 4> kThinnedDegrees = {0.4, 0.1, 0.035, 0.0175};
constexpr int kThinnedCopies = static_cast<int>(kThinnedDegrees.size());

// A point of a thinned copy: single precision errs by less than 0.0001 degrees, far below any
// step a copy serves, and halves the copies' memory.
struct ThinPoint {
    float lon = 0.0F;
    float lat = 0.0F;
};

// Where one ring's points lie in a vector of DecodedRings.
struct PointSpan {
    size_t first = 0;
    size_t count = 0;
};

// A ring's edges in runs of this many, each with the bounds of the points its edges join: a
// search along a few rows of the screen passes over the runs that reach none of them.
constexpr size_t kEdgeRun = 16;

struct RunBounds {
    double minLat = 0.0;
    double maxLat = 0.0;
    double minLon = 0.0;
    double maxLon = 0.0;

    void add(double lon, double lat) {
        minLat = std::min(minLat, lat);
        maxLat = std::max(maxLat, lat);
        minLon = std::min(minLon, lon);
        maxLon = std::max(maxLon, lon);
    }
};

// One copy of a ring (whole or thinned) in runs of kEdgeRun edges, edge i running from point
// i - 1 (the last for i = 0) to point i, with the bounds of all its points. Only a copy whose
// points are all finite has bounds and runs to go by.
struct EdgeRuns {
    size_t first = 0;  // index of the first run in DecodedRings::edgeRuns
    bool finite = true;
    RunBounds bounds;
};

struct DecodedRing {
    size_t first = 0;  // index of the first point in DecodedRings::points
    size_t count = 0;
    std::array<PointSpan, kThinnedCopies> thinned;  // in DecodedRings::thinned, step by step
    bool open = false;
    bool sharesEdges = false;  // some edge runs the other way in another ring
    GeoBox box;
    std::array<EdgeRuns, kThinnedCopies + 1> runs;  // the thinned copies step by step, the whole ring last
};

// Bands of latitude this many degrees wide from the south pole, by which a search for the
// records near a few rows of the screen passes over the others.
constexpr double kBandDegrees = 5.0;
constexpr int kLatBands = 36;

// The band of a finite latitude (beyond the poles: the first or the last).
inline int latBand(double lat) {
    const double band = std::floor((lat + 90.0) / kBandDegrees);
    return band < 0.0 ? 0 : band >= kLatBands - 1 ? kLatBands - 1 : static_cast<int>(band);
}

// Bands of longitude kBandDegrees wide round the circle, east from the antimeridian: the same
// search passes over the records east and west of the frame's columns.
constexpr int kLonBands = 72;

// The band of a finite longitude, whichever turn it lies on.
inline int lonBand(double lon) {
    const double turned = std::fmod(lon + 180.0, 360.0);
    const double band = std::floor((turned < 0.0 ? turned + 360.0 : turned) / kBandDegrees);
    return band >= kLonBands - 1 ? kLonBands - 1 : static_cast<int>(band);
}

// The bands of longitude an arc reaches: `count` of them, eastwards round the circle from `first`.
struct LonBandSpan {
    int first = 0;
    int count = kLonBands;
};

// The bands reached by the longitudes from `west` east to `east`, which may lie on any turn. An arc
// not finite, or so wide that rounding might turn it into a short one, reaches every band.
inline LonBandSpan lonBandsOf(double west, double east) {
    if (!(std::isfinite(west) && std::isfinite(east) && east - west < 360.0 - 2.0 * kBandDegrees)) return {};
    if (east < west) return {0, 0};
    const int first = lonBand(west);
    return {first, (lonBand(east) - first + kLonBands) % kLonBands + 1};
}

struct DecodedRings;

// The Mercator ordinate (Projector::mercatorOrdinate) of every point of each copy of the rings,
// worked out the first time a plain Mercator map reads that copy: its rows then cost no
// logarithm per point.
class MercatorOrdinates {
public:
    // Of the whole rings when `thinned` is negative, else of that thinned copy; by point.
    const double* of(const DecodedRings& rings, int thinned) const;
    // Of the south and north sides (gridLat of two lines) of every ring's box, then of every
    // record's, two a box: the rows of a box's corners on a plain Mercator map.
    const double* ofBoxSides(const DecodedRings& rings) const;

private:
    mutable std::array<std::once_flag, kThinnedCopies + 1> once_;
    mutable std::array<std::vector<double>, kThinnedCopies + 1> values_;
    mutable std::once_flag sidesOnce_;
    mutable std::vector<double> sides_;
};

// The cosines and sines (Projector::latitudeAngles) of the latitudes of a grid over every ring's
// box, then every record's, two a latitude: the globe bounds a box by projecting such a grid.
// Worked out for the grid's height the first time it is asked for.
class GridLatitudeAngles {
public:
    // `lines` latitudes a box, gridLat of `lines`; null when asked before for another height.
    const double* of(const DecodedRings& rings, int lines) const;

private:
    mutable std::once_flag once_;
    mutable int lines_ = 0;
    mutable std::vector<double> values_;
};

// The cosines and sines (Projector::latitudeAngles) of the latitudes of a ring's points in one of
// its copies, two a point, worked out the first time the globe reads that copy of that ring: its
// points then cost one sine and cosine each, of their longitude, wherever the globe is centred.
// Room is taken for a whole copy at once, but only the rings read are written, and pages never
// written take no memory.
class PointLatitudeAngles {
public:
    // Of ring `ring`'s points in the whole rings when `thinned` is negative, else in that thinned copy.
    const double* of(const DecodedRings& rings, size_t ring, int thinned) const;

private:
    struct Copy {
        std::once_flag once;
        std::unique_ptr<double[]> values;
        std::unique_ptr<std::once_flag[]> rings;  // one a ring
    };
    mutable std::array<Copy, kThinnedCopies + 1> copies_;
};

struct DecodedRings {
    std::vector<Point> points;
    std::array<std::vector<ThinPoint>, kThinnedCopies> thinned;  // every ring thinned, one vector per step
    std::vector<DecodedRing> rings;  // one per ring record, in file order
    std::vector<RunBounds> edgeRuns;  // the runs of every copy of every ring
    std::vector<GeoBox> records;     // one per item record: the union of its rings' boxes
    // For each band of latitude and each band of longitude, the records whose boxes reach it as
    // a set of bits, `recordWords` words a band; a box not finite reaches every band, an empty
    // one none.
    std::vector<uint64_t> latBandRecords;
    std::vector<uint64_t> lonBandRecords;
    size_t recordWords = 0;
    std::vector<int32_t> ringRecords;  // the item record of each ring, or -1
    // For every point, the ring whose outline runs the edge from it to the next point the other
    // way (neighbouring countries), or -1; empty when no ring shares an edge. The thinned copies
    // keep every point where that changes, so an edge of a copy lies along one neighbour only.
    std::vector<int32_t> partners;
    std::array<std::vector<int32_t>, kThinnedCopies> thinnedPartners;
    std::unique_ptr<MercatorOrdinates> mercator = std::make_unique<MercatorOrdinates>();
    std::unique_ptr<GridLatitudeAngles> gridAngles = std::make_unique<GridLatitudeAngles>();
    std::unique_ptr<PointLatitudeAngles> pointAngles = std::make_unique<PointLatitudeAngles>();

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

// The records of a decoded data set sorted into bands of longitude round the circle: a record is
// in every band its box reaches on any turn, across the antimeridian too, and a box a whole turn
// wide is in every band.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "core/decoded_rings.hpp"
#include "world_fixture.hpp"

namespace ot {
namespace {

// A ring along the parallels lat0 and lat1 from lon0 east to lon1, a point every 10 degrees so
// that the decoded ring runs on past +-180 without a jump.
OtdRing strip(double lon0, double lat0, double lon1, double lat1) {
    OtdRing ring;
    const int steps = static_cast<int>(std::ceil((lon1 - lon0) / 10.0));
    for (int i = 0; i <= steps; ++i) ring.points.push_back({lon0 + (lon1 - lon0) * i / steps, lat0});
    for (int i = steps; i >= 0; --i) ring.points.push_back({lon0 + (lon1 - lon0) * i / steps, lat1});
    return ring;
}

OtdItem item(const std::string& name, std::vector<OtdRing> rings) {
    OtdItem out;
    out.name = name;
    out.rings = std::move(rings);
    return out;
}

bool inBand(const DecodedRings& decoded, int band, size_t record) {
    const uint64_t word = decoded.lonBandRecords[static_cast<size_t>(band) * decoded.recordWords + record / 64];
    return (word >> (record % 64) & 1U) != 0;
}

struct Reach {
    const char* what;
    double west;  // the record's longitudes, from west to east, on the turn the test gives them
    double east;
};

TEST(RecordBands, ARecordIsInEveryBandOfLongitudeItsBoxReachesOnAnyTurn) {
    const Reach reaches[] = {
        {"within a turn", 12, 23},
        {"across the antimeridian from the west", 172, 193},
        {"across the antimeridian from the east", -197, -172},
        {"wholly past 180", 183, 198},
        {"round the pole", -180, 180},
        {"more than a turn", -100, 300},
    };
    std::vector<OtdItem> items;
    for (const Reach& reach : reaches) items.push_back(item(reach.what, {strip(reach.west, 40, reach.east, 50)}));
    const Dataset data = test::loadItems(items);
    const DecodedRings decoded = decodeAllRings(data);
    ASSERT_EQ(decoded.lonBandRecords.size(), decoded.recordWords * kLonBands);
    for (size_t r = 0; r < std::size(reaches); ++r) {
        const Reach& reach = reaches[r];
        for (int band = 0; band < kLonBands; ++band) {
            SCOPED_TRACE(std::string(reach.what) + ", band " + std::to_string(band));
            const double west = -180.0 + band * kBandDegrees;
            bool reached = false;
            for (int turn = -2; turn <= 2; ++turn)
                reached |= reach.west <= west + kBandDegrees + turn * 360.0 && reach.east >= west + turn * 360.0;
            EXPECT_EQ(inBand(decoded, band, r), reached);
        }
    }
}

TEST(RecordBands, AnArcReachesTheBandsOfItsLongitudesOnAnyTurn) {
    struct Arc {
        const char* what;
        double west;
        double east;
        int first;
        int count;
    };
    const Arc arcs[] = {
        {"within a band", 1, 3, 36, 1},
        {"over two bands", 3, 7, 36, 2},
        {"across the antimeridian", 178, 183, 71, 2},
        {"a turn west", -542, -537, 71, 2},
        {"a turn east", 541, 546, 0, 2},
        {"nearly a whole turn", 0, 355, 0, kLonBands},
        {"not finite", -INFINITY, 10, 0, kLonBands},
        {"not a number", NAN, 10, 0, kLonBands},
    };
    for (const Arc& arc : arcs) {
        SCOPED_TRACE(arc.what);
        const LonBandSpan span = lonBandsOf(arc.west, arc.east);
        EXPECT_EQ(span.count, arc.count);
        if (arc.count < kLonBands) {
            EXPECT_EQ(span.first, arc.first);
        }
    }
}

}  // namespace
}  // namespace ot

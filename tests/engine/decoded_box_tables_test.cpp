// The tables kept with decoded rings for the boxes of every ring, then of every record: the
// Mercator ordinates of their southern and northern sides, and the cosines and sines of the
// latitudes of a grid over each, as the projector works them out.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/decoded_rings.hpp"
#include "ot/projector.hpp"
#include "world_fixture.hpp"

namespace ot {
namespace {

// Records of several rings far apart in latitude, so that a record's box is no ring's box, and
// one reaching a pole, where the Mercator ordinate is held at the map's edge.
DecodedRings decodedFixture() {
    std::vector<OtdItem> items(3);
    items[0].name = "Archipel";
    items[0].rings = {test::box(10, -5, 12, -3), test::box(14, 20, 15, 31.5), test::box(11, 60, 13, 61)};
    items[1].name = "Polarland";
    items[1].rings = {test::box(-60, -90, 60, -70)};
    items[2].name = "Zweiteil";
    items[2].rings = {test::box(-80, 40, -70, 45), test::box(100, -45, 110, -40)};
    DecodedRings decoded = decodeAllRings(test::loadItems(items));
    EXPECT_EQ(decoded.rings.size(), 6U);
    EXPECT_EQ(decoded.records.size(), 3U);
    return decoded;
}

// Every ring's box, then every record's, in the tables' order.
std::vector<GeoBox> boxesOf(const DecodedRings& decoded) {
    std::vector<GeoBox> boxes;
    for (const DecodedRing& ring : decoded.rings) boxes.push_back(ring.box);
    boxes.insert(boxes.end(), decoded.records.begin(), decoded.records.end());
    return boxes;
}

TEST(DecodedBoxTables, EveryBoxsSidesHaveTheMercatorOrdinatesOfTheirLatitudes) {
    const DecodedRings decoded = decodedFixture();
    const double* sides = decoded.mercator->ofBoxSides(decoded);
    const std::vector<GeoBox> boxes = boxesOf(decoded);
    for (size_t b = 0; b < boxes.size(); ++b) {
        SCOPED_TRACE("box " + std::to_string(b));
        EXPECT_DOUBLE_EQ(sides[2 * b], Projector::mercatorOrdinate(boxes[b].minLat));
        EXPECT_DOUBLE_EQ(sides[2 * b + 1], Projector::mercatorOrdinate(boxes[b].maxLat));
    }
}

TEST(DecodedBoxTables, EveryBoxsGridLatitudesHaveTheirAnglesForOneGridHeight) {
    const DecodedRings decoded = decodedFixture();
    constexpr int kLines = 5;
    const double* angles = decoded.gridAngles->of(decoded, kLines);
    ASSERT_NE(angles, nullptr);
    const std::vector<GeoBox> boxes = boxesOf(decoded);
    for (size_t b = 0; b < boxes.size(); ++b) {
        for (int j = 0; j < kLines; ++j) {
            SCOPED_TRACE("box " + std::to_string(b) + ", line " + std::to_string(j));
            double cosPhi = 0.0;
            double sinPhi = 0.0;
            Projector::latitudeAngles(gridLat(boxes[b], j, kLines), &cosPhi, &sinPhi);
            EXPECT_EQ(angles[2 * (b * kLines + j)], cosPhi);
            EXPECT_EQ(angles[2 * (b * kLines + j) + 1], sinPhi);
        }
    }
    // The table holds one grid's height: another is not read from it.
    EXPECT_EQ(decoded.gridAngles->of(decoded, kLines + 1), nullptr);
    EXPECT_EQ(decoded.gridAngles->of(decoded, kLines), angles);
}

}  // namespace
}  // namespace ot

// The Mercator ordinates kept with decoded rings for the sides of boxes: every ring's box, then
// every record's, has the ordinates of its southern and northern latitudes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/decoded_rings.hpp"
#include "ot/projector.hpp"
#include "world_fixture.hpp"

namespace ot {
namespace {

TEST(MercatorOrdinates, EveryRingsAndRecordsBoxSidesHaveTheOrdinatesOfTheirLatitudes) {
    // Records of several rings far apart in latitude, so that a record's box is no ring's box, and
    // one reaching a pole, where the ordinate is held at the map's edge.
    std::vector<OtdItem> items(3);
    items[0].name = "Archipel";
    items[0].rings = {test::box(10, -5, 12, -3), test::box(14, 20, 15, 31.5), test::box(11, 60, 13, 61)};
    items[1].name = "Polarland";
    items[1].rings = {test::box(-60, -90, 60, -70)};
    items[2].name = "Zweiteil";
    items[2].rings = {test::box(-80, 40, -70, 45), test::box(100, -45, 110, -40)};
    const Dataset data = test::loadItems(items);
    const DecodedRings decoded = decodeAllRings(data);
    ASSERT_EQ(decoded.rings.size(), 6U);
    ASSERT_EQ(decoded.records.size(), 3U);
    const double* sides = decoded.mercator->ofBoxSides(decoded);
    std::vector<GeoBox> boxes;
    for (const DecodedRing& ring : decoded.rings) boxes.push_back(ring.box);
    boxes.insert(boxes.end(), decoded.records.begin(), decoded.records.end());
    for (size_t b = 0; b < boxes.size(); ++b) {
        SCOPED_TRACE("box " + std::to_string(b));
        EXPECT_DOUBLE_EQ(sides[2 * b], Projector::mercatorOrdinate(boxes[b].minLat));
        EXPECT_DOUBLE_EQ(sides[2 * b + 1], Projector::mercatorOrdinate(boxes[b].maxLat));
    }
}

}  // namespace
}  // namespace ot

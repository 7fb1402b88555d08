// Ring rules and text handling of the world data tool, on small hand-made rings.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "lake_merge.hpp"
#include "rings.hpp"
#include "text.hpp"

namespace {

using worlddata::Ring;

Ring square(double west, double south, double east, double north, bool clockwise) {
    Ring r{{west, south}, {east, south}, {east, north}, {west, north}};
    if (clockwise) std::reverse(r.begin(), r.end());
    return r;
}

TEST(WorldRings, HolesGetTheOuterRingsPartAndTheOppositeWinding) {
    // Source convention: outer rings clockwise, holes counter-clockwise.
    const std::vector<worlddata::PolygonRing> source = {
        {square(0, 0, 10, 10, true), 0},
        {square(20, 0, 30, 10, true), 1},
        {square(22, 2, 28, 8, false), 1},
        {{{40, 0}, {41, 0}, {40, 0}}, 2},  // two distinct points only
    };
    const worlddata::Polygons p = worlddata::buildPolygons(source, true, 1000000);
    ASSERT_EQ(p.rings.size(), 3u);
    EXPECT_EQ(p.rings[0].flags, 0u);
    EXPECT_EQ(p.rings[1].flags, 0u);
    EXPECT_EQ(p.rings[2].flags, ot::kRingHole);
    EXPECT_EQ(p.rings[2].part, p.rings[1].part);
    EXPECT_NE(p.rings[0].part, p.rings[1].part);
    EXPECT_GT(worlddata::signedArea(p.rings[1].points), 0);
    EXPECT_LT(worlddata::signedArea(p.rings[2].points), 0);
    // Both outer rings are equally large; the label lies inside the first and outside any hole.
    ASSERT_TRUE(p.hasLabel);
    EXPECT_TRUE(worlddata::contains(p.rings[0].points, p.label));
}

TEST(WorldRings, LabelAvoidsTheHoleOfTheLargestOuterRing) {
    const std::vector<worlddata::PolygonRing> source = {
        {square(0, 0, 30, 10, true), 0},
        {square(1, 1, 29, 9, false), 0},  // leaves a frame one degree wide
    };
    const worlddata::Polygons p = worlddata::buildPolygons(source, true, 1000000);
    ASSERT_TRUE(p.hasLabel);
    EXPECT_TRUE(worlddata::contains(p.rings[0].points, p.label));
    EXPECT_FALSE(worlddata::contains(p.rings[1].points, p.label));
}

TEST(WorldRings, RingAcrossTheAntimeridianKeepsItsLabelOnLand) {
    // An island from 178 E to 178 W, stored with wrapped longitudes.
    const Ring island{{178, -17}, {178, -15}, {-178, -15}, {-178, -17}};
    const worlddata::Polygons p = worlddata::buildPolygons({{island, 0}}, true, 1000000);
    ASSERT_TRUE(p.hasLabel);
    EXPECT_GT(std::fabs(p.label.lon), 178.0);
    EXPECT_LE(std::fabs(p.label.lon), 180.0);
    EXPECT_GT(p.label.lat, -17.0);
    EXPECT_LT(p.label.lat, -15.0);
}

TEST(WorldRings, RingAroundTheSouthPoleIsClosedAlongIt) {
    // A coast at 70 S from 180 W eastwards once round the globe, as the topology stitches it.
    Ring coast;
    for (int lon = -180; lon < 180; lon += 30) coast.push_back({double(lon), -70});
    coast.push_back({180, -70});
    ASSERT_TRUE(worlddata::closeAroundPole(&coast));
    int atPole = 0;
    for (size_t i = 0; i < coast.size(); ++i) {
        atPole += coast[i].lat == -90.0;
        if (i > 0) {
            EXPECT_LE(std::fabs(coast[i].lon - coast[i - 1].lon), 90.0);
        }
    }
    EXPECT_GE(atPole, 5);
    // Unwrapped it encloses the band from the coast to the pole: 360 by 20 degrees.
    EXPECT_NEAR(std::fabs(worlddata::signedArea(coast)), 360.0 * 20.0, 1e-6);

    Ring capOnly{{-180, -89.999}, {90, -89.999}, {0, -89.999}, {-90, -89.999}};
    EXPECT_TRUE(worlddata::closeAroundPole(&capOnly));
    EXPECT_TRUE(capOnly.empty());

    Ring ordinary = square(0, 0, 10, 10, false);
    EXPECT_FALSE(worlddata::closeAroundPole(&ordinary));
}

TEST(WorldRings, SimplificationKeepsCornersAndDropsNearlyStraightPoints) {
    const Ring r{{0, 0}, {5, 0.001}, {10, 0}, {10, 10}, {0, 10}};
    const Ring s = worlddata::simplifyRing(r, 0.01);
    EXPECT_EQ(s.size(), 4u);
}

TEST(WorldText, Windows1252BecomesUtf8) {
    struct Case {
        std::string in, out;
    };
    const Case cases[] = {{"M\xfcnchen", "München"}, {"\x80", "€"}, {"S\xe3o Paulo", "São Paulo"}, {"plain", "plain"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.out);
        EXPECT_EQ(worlddata::cp1252ToUtf8(c.in), c.out);
        EXPECT_EQ(worlddata::toUtf8(c.in), c.out);
    }
    EXPECT_TRUE(worlddata::isValidUtf8("Größe"));
    EXPECT_FALSE(worlddata::isValidUtf8("Gr\xc3"));
    EXPECT_FALSE(worlddata::isValidUtf8("\xe2\x82"));
}

TEST(WorldRings, LakeRecordsRepeatedAreDroppedAndThoseSharingAnEdgeJoined) {
    using worlddata::LakeRecord;
    // Shapefile convention: outer rings clockwise. West and east halves of one lake share the
    // edge x = 10; a third record repeats the west half starting at another corner; a fourth
    // lake lies apart.
    Ring westAgain = square(0, 0, 10, 10, true);
    std::rotate(westAgain.begin(), westAgain.begin() + 2, westAgain.end());
    std::vector<LakeRecord> lakes = {
        {{square(0, 0, 10, 10, true)}, "", 3},
        {{square(10, 0, 20, 10, true)}, "Big Lake", 1},
        {{westAgain}, "Copy", 0},
        {{square(30, 0, 40, 10, true)}, "Apart", 2},
    };
    const std::vector<LakeRecord> merged = worlddata::mergeLakeRecords(lakes);
    ASSERT_EQ(merged.size(), 2u);
    EXPECT_EQ(merged[0].name, "Big Lake");
    EXPECT_EQ(merged[0].rank, 1);
    ASSERT_EQ(merged[0].parts.size(), 1u);
    // One ring round both halves, still clockwise: the shared edge is gone.
    const Ring& joined = merged[0].parts[0];
    EXPECT_EQ(joined.size(), 6u);
    EXPECT_DOUBLE_EQ(worlddata::signedArea(joined), -200.0);
    for (const auto& p : joined) EXPECT_FALSE(p.lon == 10 && p.lat > 0 && p.lat < 10);
    EXPECT_EQ(merged[1].name, "Apart");
}

}  // namespace

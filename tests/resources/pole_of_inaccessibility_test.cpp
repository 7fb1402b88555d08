// The pole of inaccessibility on small hand-made rings whose answer is known.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "pole.hpp"
#include "rings.hpp"

namespace {

using worlddata::Ring;

constexpr double kTolerance = 0.01;

TEST(PoleOfInaccessibility, FindsThePointWithTheMostRoom) {
    const double elbow = 2 * std::sqrt(2.0) / (1 + std::sqrt(2.0));  // as far from the inner corner as from both sides
    const double beside = 4 * std::sqrt(2.0) / (1 + std::sqrt(2.0));
    struct Case {
        const char* what;
        Ring outer;
        std::vector<Ring> holes;
        ot::Point want;
        double room;  // degrees of latitude from the nearest edge
    };
    const Case cases[] = {
        {"square", {{0, 0}, {0.1, 0}, {0.1, 0.1}, {0, 0.1}}, {}, {0.05, 0.05}, 0.05},
        {"L, at the elbow", {{0, 0}, {10, 0}, {10, 2}, {2, 2}, {2, 10}, {0, 10}}, {}, {elbow, elbow}, elbow},
        // A degree of longitude at 60 degrees north is half a degree on the ground: the width
        // of 1.6 degrees leaves 0.4 to each side, less than the half height.
        {"wide box in the north", {{10, 59.5}, {11.6, 59.5}, {11.6, 60.5}, {10, 60.5}}, {}, {10.8, 60}, 0.4},
        // Inside a corner of a square with a square hole: the middle is taken.
        {"square with a hole",
         {{0, 0}, {0, 10}, {10, 10}, {10, 0}},
         {{{4, 4}, {6, 4}, {6, 6}, {4, 6}}},
         {beside, beside},
         beside},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ot::Point p = worlddata::poleOfInaccessibility(c.outer, c.holes, kTolerance);
        EXPECT_NEAR(worlddata::distanceInside(c.outer, c.holes, p), c.room, 0.02);
        if (c.holes.empty()) {
            EXPECT_NEAR(p.lon, c.want.lon, 0.03);
            EXPECT_NEAR(p.lat, c.want.lat, 0.03);
        } else {
            // Four corners have the same room; any of them will do.
            EXPECT_NEAR(std::min(p.lon, 10 - p.lon), c.want.lon, 0.03);
            EXPECT_NEAR(std::min(p.lat, 10 - p.lat), c.want.lat, 0.03);
        }
    }
}

TEST(PoleOfInaccessibility, NoPointOfAnIrregularRingHasMoreRoom) {
    // A star of twelve points with uneven arms.
    Ring star;
    for (int i = 0; i < 24; ++i) {
        const double a = i * M_PI / 12;
        const double r = i % 2 ? 1.5 : 4.0 + (i % 5);
        star.push_back({20 + r * std::cos(a), 45 + r * std::sin(a)});
    }
    const ot::Point pole = worlddata::poleOfInaccessibility(star, {}, kTolerance);
    const double room = worlddata::distanceInside(star, {}, pole);
    ASSERT_TRUE(worlddata::contains(star, pole));
    double most = -1;
    for (double lon = 10; lon <= 30; lon += 0.05)
        for (double lat = 35; lat <= 55; lat += 0.05) most = std::max(most, worlddata::distanceInside(star, {}, {lon, lat}));
    EXPECT_GE(room, most - kTolerance);
    EXPECT_GT(room, 1.0);
}

TEST(PoleOfInaccessibility, DistanceIsSignedByTheSide) {
    const Ring box{{0, 0}, {4, 0}, {4, 4}, {0, 4}};
    const Ring hole{{1, 1}, {3, 1}, {3, 3}, {1, 3}};
    EXPECT_NEAR(worlddata::distanceInside(box, {}, {2, 1}), 1.0, 1e-3);
    EXPECT_NEAR(worlddata::distanceInside(box, {}, {2, 5}), -1.0, 1e-3);
    EXPECT_NEAR(worlddata::distanceInside(box, {hole}, {2, 2}), -1.0, 1e-3);
    EXPECT_NEAR(worlddata::distanceInside(box, {hole}, {2, 0.5}), 0.5, 1e-3);
}

}  // namespace

// The supplied place maps can be driven on: between any two of their places the road router
// finds a way, and the way is not an absurd detour.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gfx_test_support.hpp"
#include "ot/regional_map.hpp"
#include "ot/road_router.hpp"
#include "route_test_support.hpp"

namespace {

// As far as the plug-in lets a station lie from its road.
constexpr double kSnapMetres = 150.0;
constexpr double kMostDetour = 2.5;

TEST(RouteSamples, EveryPairOfPlacesIsRoutableWithoutGreatDetours) {
    const struct {
        const char* folder;
        bool tileMap;  // loaded as the plug-in loads a route's road map
    } samples[] = {{"hamburg", false}, {"vitte", false}, {"world-route/basemap", true}};
    for (const auto& sample : samples) {
        SCOPED_TRACE(sample.folder);
        ot::RegionalMap map;
        std::string err;
        ASSERT_TRUE(map.load(ot::test::sourcePath(std::string("resources/maps/") + sample.folder), &err, sample.tileMap))
            << err;
        const ot::RoadRouter router(map.roads());
        ASSERT_TRUE(router.graph->error.empty()) << router.graph->error;
        const ot::Dataset& places = map.places();
        ASSERT_GE(places.records.size(), 3u);
        for (size_t a = 0; a < places.records.size(); ++a) {
            for (size_t b = a + 1; b < places.records.size(); ++b) {
                const ot::CountryRecord& from = places.records[a];
                const ot::CountryRecord& to = places.records[b];
                SCOPED_TRACE(std::string(places.str(from.name)) + " - " + places.str(to.name));
                const std::vector<ot::Point> stations = {{from.labelLon, from.labelLat}, {to.labelLon, to.labelLat}};
                const ot::RoadRouteResult route = router.route(stations, kSnapMetres);
                EXPECT_TRUE(route.ok) << route.error;
                if (!route.ok) continue;
                const double straight = ot::test::haversine(stations[0], stations[1]);
                EXPECT_GT(route.lengthMetres, 0.0);
                EXPECT_LE(route.lengthMetres, kMostDetour * straight) << route.lengthMetres << " m for " << straight << " m";
            }
        }
    }
}

}  // namespace

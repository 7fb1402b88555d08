/*
 * Tests the example route package under the source tree's resources. The package's route must load
 * with four named stations and a bounded length, and its packed snapshot must load back with the
 * same point count and credits. Its basemap must load as a tile map but not as a district map.
 * Rerouting the basemap's roads through the stored stations must give the stored line again. The
 * route-info tool, run as a separate process, must print the same stations, length and snapshot as
 * the loader, and must exit with 1 on a wrong file and 2 with no arguments.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "ot/imported_route.hpp"
#include "ot/regional_map.hpp"
#include "ot/road_router.hpp"
#include "temp_folder.hpp"
#include "tool_run.hpp"

namespace {

// Without ORBITERRA_SOURCE_DIR the path is relative to the working directory, so the tests then
// find the files only when started from the source root.
std::string exampleFolder() {
    const char* source = std::getenv("ORBITERRA_SOURCE_DIR");
    return std::string(source ? source : ".") + "/resources/maps/world-route";
}

using ot::test::ToolRun;

// Callers wrap paths in single quotes, so args is one command-line string and not a list of
// arguments.
ToolRun routeInfo(const std::string& args) { return ot::test::runTool(ROUTE_INFO_PATH, args); }

TEST(ExampleRoute, LoadsWithItsStationsOnTheRoute) {
    ot::ImportedRoute route;
    std::string err;
    ASSERT_TRUE(route.load(exampleFolder() + "/route.otd", &err)) << err;
    EXPECT_EQ(route.names, (std::vector<std::string>{"HafenCity (Beispiel)", "Altona (Beispiel)",
                                                      "Pinneberg (Beispiel)", "Uetersen (Beispiel)"}));
    // The bounds only require a length between 20 and 45 km, not an exact value.
    EXPECT_GT(route.lengthMetres, 20000.0);
    EXPECT_LT(route.lengthMetres, 45000.0);

    ot::ImportedRoute packed;
    ASSERT_TRUE(packed.loadPacked(route.snapshot, &err)) << err;
    EXPECT_EQ(packed.points.size(), route.points.size());
    // Generated here, so it names no routing service; the snapshot keeps the line.
    EXPECT_EQ(route.credits, "Beispieldaten, erzeugt von Orbiterra");
    EXPECT_EQ(packed.credits, route.credits);
}

TEST(ExampleRoute, BasemapIsATileMapAndTheRouteIsItsRoadRoute) {
    ot::RegionalMap map;
    std::string err;
    ASSERT_TRUE(map.load(exampleFolder() + "/basemap", &err, true)) << err;
    ot::RegionalMap district;
    EXPECT_FALSE(district.load(exampleFolder() + "/basemap", &err, false));  // far wider than a district

    ot::ImportedRoute route;
    ASSERT_TRUE(route.load(exampleFolder() + "/route.otd", &err)) << err;
    // Routing the basemap's roads through the stored stations gives the stored line again. The
    // stations are stored as 32-bit floats, so a station that sat on a node may now lie a hair
    // beside it and add a split point next to that node.
    const ot::RoadRouter router(map.roads());
    const ot::RoadRouteResult again = router.route(route.stations, 150.0);
    ASSERT_TRUE(again.ok) << again.error;
    // The rerouted length may differ from the stored one by at most one metre.
    EXPECT_NEAR(again.lengthMetres, route.lengthMetres, 1.0);
    // Each station may add at most one split point, so with 4 stations the new route may have at
    // most 4 points more than the stored one.
    EXPECT_LE(again.points.size(), route.points.size() + route.stations.size());
    // j only moves forward and stays on a match, so the stored points must appear in the new route
    // in the same order, with extra points between them allowed; each coordinate must match within
    // 1e-6 degrees.
    size_t j = 0;
    for (const ot::Point& p : route.points) {
        while (j < again.points.size() &&
               (std::fabs(again.points[j].lon - p.lon) > 1e-6 || std::fabs(again.points[j].lat - p.lat) > 1e-6))
            ++j;
        ASSERT_LT(j, again.points.size()) << "stored point not on the new route: " << p.lon << ", " << p.lat;
    }
}

TEST(RouteInfo, PrintsStationsLengthAndASnapshotThatLoadsBack) {
    const ToolRun run = routeInfo("'" + exampleFolder() + "/route.otd'");
    ASSERT_EQ(run.status, 0) << run.output;
    for (const char* expected : {"stations: 4\n", "  1. HafenCity (Beispiel) (", "  4. Uetersen (Beispiel) (", " km\n"})
        EXPECT_NE(run.output.find(expected), std::string::npos) << expected << "\n" << run.output;

    ot::ImportedRoute route;
    ASSERT_TRUE(route.load(exampleFolder() + "/route.otd"));
    char length[64];
    // The expected line is formatted like the tool's: 31240 metres gives "length: 31.2 km\n".
    std::snprintf(length, sizeof length, "length: %.1f km\n", route.lengthMetres / 1000.0);
    EXPECT_NE(run.output.find(length), std::string::npos) << run.output;

    const size_t at = run.output.find("snapshot: ");
    ASSERT_NE(at, std::string::npos);
    // Skips the 10 characters of "snapshot: " and takes the rest of that line, or the rest of the
    // output if no newline follows.
    const std::string text = run.output.substr(at + 10, run.output.find('\n', at) - at - 10);
    EXPECT_EQ(text, route.snapshot);
    ot::ImportedRoute fromText;
    std::string err;
    EXPECT_TRUE(fromText.loadPacked(text, &err)) << err;

    ot::test::TempFolder folder;
    // The file holds the snapshot text alone, without a trailing newline.
    const std::string file = folder.write("snapshot.txt", std::vector<uint8_t>(text.begin(), text.end()));
    const ToolRun again = routeInfo("--snapshot '" + file + "'");
    EXPECT_EQ(again.status, 0) << again.output;
    // Loading from the snapshot must reproduce the first run's output byte for byte, including the
    // snapshot line itself.
    EXPECT_EQ(again.output, run.output);
}

TEST(RouteInfo, ReportsTheLoaderMessage) {
    const ToolRun run = routeInfo("'" + exampleFolder() + "/stations.otd'");
    // A package file other than route.otd gives status 1 and the loader's own message after the
    // tool's name; no arguments give status 2.
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.output, "route-info: Bitte route.otd als Routenpaket auswaehlen.\n");
    EXPECT_EQ(routeInfo("").status, 2);
}

}  // namespace

/*
 * Checks ot::RoadRouter, which builds a road graph from a Dataset when constructed. Each route
 * call snaps the stations onto usable roads and joins shortest paths between consecutive stations.
 * Test roads are written with OtdWriter, saved to a temporary folder and loaded back as a Dataset,
 * so the router always reads real OTD images. Random grid nets are checked against Floyd-Warshall
 * distances, and a small fixed town pins snapping, split points and input checks. Further tests
 * cover which records become edges, the antimeridian, disconnected parts, and construction
 * failures that later route calls must report.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "ot/otd_writer.hpp"
#include "ot/road_router.hpp"
#include "route_test_support.hpp"
#include "temp_folder.hpp"

namespace {

using ot::Point;
using ot::test::haversine;
using ot::test::kMetresPerDegree;

// Marks unreachable pairs in allPairs and seeds the brute-force minimum.
constexpr double kInf = std::numeric_limits<double>::infinity();


// One line record for the writer. The default kind and open-ring flag make a usable road; a flags
// value of 0 describes a closed ring instead.
struct Road {
    std::vector<Point> points;
    std::string kind = "residential";
    uint32_t flags = ot::kRingOpen;
};

// Writes the image to a temporary folder, loads it as a Dataset and returns it. A load failure is
// recorded as a test failure, not thrown.
ot::Dataset loadRoads(const ot::OtdWriter& writer) {
    ot::test::TempFolder folder;
    const std::string path = folder.write("roads.otd", writer.bytes());
    ot::Dataset set;
    std::string err;
    EXPECT_TRUE(set.load(path, &err)) << err;
    return set;
}

// Turns each Road into one item with a single ring, so each road becomes one record, in input
// order.
ot::OtdWriter writerOf(const std::vector<Road>& roads) {
    ot::OtdWriter writer;
    for (const Road& road : roads) {
        ot::OtdItem item;
        item.kind = road.kind;
        item.rings.push_back({road.points, road.flags, 0});
        writer.add(item);
    }
    return writer;
}

ot::Dataset roadsOf(const std::vector<Road>& roads) { return loadRoads(writerOf(roads)); }

// A small random road net on the micro-degree grid: nodes jittered around a grid near Hamburg,
// some edges between grid neighbours, each road a line through one to three edges.
struct RandomNet {
    // Node i sits at grid column i % 5 and row i / 5.
    std::vector<Point> nodes;
    // Index pairs of kept grid edges, lower index first.
    std::vector<std::pair<int, int>> edges;
    // One two-point road per edge.
    std::vector<Road> roads;
};

// Coordinates are whole micro-degrees, spaced 2000 east and 1500 north with up to 300 of jitter.
// Each right, down and diagonal neighbour edge is kept with probability 0.55.
RandomNet randomNet(unsigned seed) {
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> jitter(-300, 300);
    std::bernoulli_distribution keep(0.55);
    constexpr int kSide = 5;
    RandomNet net;
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x)
            net.nodes.push_back({(10000000 + x * 2000 + jitter(rng)) / 1e6, (53500000 + y * 1500 + jitter(rng)) / 1e6});
    for (int y = 0; y < kSide; ++y) {
        for (int x = 0; x < kSide; ++x) {
            const int i = y * kSide + x;
            if (x + 1 < kSide && keep(rng)) net.edges.push_back({i, i + 1});
            if (y + 1 < kSide && keep(rng)) net.edges.push_back({i, i + kSide});
            if (x + 1 < kSide && y + 1 < kSide && keep(rng)) net.edges.push_back({i, i + kSide + 1});
        }
    }
    // Shuffling the edges and randomly reversing each road stops record order and direction from
    // following the grid.
    std::shuffle(net.edges.begin(), net.edges.end(), rng);
    for (const auto& [a, b] : net.edges) {
        Road road;
        road.points = {net.nodes[a], net.nodes[b]};
        if (rng() % 2) std::swap(road.points[0], road.points[1]);
        net.roads.push_back(road);
    }
    return net;
}

// All-pairs shortest distances by Floyd-Warshall over the node positions.
std::vector<std::vector<double>> allPairs(const RandomNet& net) {
    // Entries start at infinity, so unreachable pairs stay infinite and the tests expect a
    // no-connection error for them. Direct edges get their haversine length.
    const size_t n = net.nodes.size();
    std::vector<std::vector<double>> d(n, std::vector<double>(n, kInf));
    for (size_t i = 0; i < n; ++i) d[i][i] = 0;
    for (const auto& [a, b] : net.edges) {
        const double m = haversine(net.nodes[a], net.nodes[b]);
        d[a][b] = std::min(d[a][b], m);
        d[b][a] = std::min(d[b][a], m);
    }
    // k runs outermost, so after step k any distance may pass through nodes 0 to k.
    for (size_t k = 0; k < n; ++k)
        for (size_t i = 0; i < n; ++i)
            for (size_t j = 0; j < n; ++j) d[i][j] = std::min(d[i][j], d[i][k] + d[k][j]);
    return d;
}

// Returns the index of the node within 1e-9 degrees of p on both axes, or -1 if there is none.
int nodeAt(const RandomNet& net, Point p) {
    for (size_t i = 0; i < net.nodes.size(); ++i)
        if (std::fabs(net.nodes[i].lon - p.lon) < 1e-9 && std::fabs(net.nodes[i].lat - p.lat) < 1e-9) return static_cast<int>(i);
    return -1;
}

// Linear search over the edge list, matching either direction.
bool adjacent(const RandomNet& net, int a, int b) {
    for (const auto& [x, y] : net.edges)
        if ((x == a && y == b) || (x == b && y == a)) return true;
    return false;
}

// For 25 seeds with 8 trials each, routes through 2 to 4 random road nodes must match the summed
// all-pairs distances. The output line must also run only along kept edges.
TEST(RoadRouter, MatchesBruteForceShortestPathsBetweenNodes) {
    for (unsigned seed = 1; seed <= 25; ++seed) {
        SCOPED_TRACE(seed);
        const RandomNet net = randomNet(seed);
        const ot::RoadRouter router(roadsOf(net.roads));
        ASSERT_TRUE(router.graph->error.empty()) << router.graph->error;
        const auto d = allPairs(net);
        std::set<int> onRoads;  // a node without a road is too far from every road
        for (const auto& [a, b] : net.edges) onRoads.insert({a, b});
        const std::vector<int> candidates(onRoads.begin(), onRoads.end());
        std::mt19937 rng(seed * 7919);
        for (int trial = 0; trial < 8; ++trial) {
            // Stops may repeat, or may lie in parts that cannot reach each other, which gives an
            // infinite expected length.
            std::vector<int> stops(2 + rng() % 3);
            for (int& s : stops) s = candidates[rng() % candidates.size()];
            std::vector<Point> stations;
            for (int s : stops) stations.push_back(net.nodes[s]);
            double expected = 0;
            for (size_t i = 1; i < stops.size(); ++i) expected += d[stops[i - 1]][stops[i]];

            // A snap limit of 1 metre suffices because every station lies exactly on a node.
            const ot::RoadRouteResult result = router.route(stations, 1.0);
            // An infinite sum means some leg has no path, so the router must fail with empty
            // points and stations.
            if (!std::isfinite(expected)) {
                EXPECT_FALSE(result.ok);
                EXPECT_EQ(result.error, "Zwischen diesen Stationen besteht in den geladenen Strassen keine Verbindung.");
                EXPECT_TRUE(result.points.empty());
                EXPECT_TRUE(result.stations.empty());
                continue;
            }
            ASSERT_TRUE(result.ok) << result.error;
            EXPECT_NEAR(result.lengthMetres, expected, 1e-6);
            ASSERT_EQ(result.stations.size(), stops.size());
            // Each station snaps back onto its own node.
            for (size_t i = 0; i < stops.size(); ++i) EXPECT_EQ(nodeAt(net, result.stations[i]), stops[i]);
            // The line runs node to neighbouring node.
            ASSERT_FALSE(result.points.empty());
            EXPECT_EQ(nodeAt(net, result.points.front()), stops.front());
            EXPECT_EQ(nodeAt(net, result.points.back()), stops.back());
            // Adjacency shows that the line holds only node positions. The haversine sum over the
            // output points must equal lengthMetres.
            double walked = 0;
            for (size_t i = 1; i < result.points.size(); ++i) {
                EXPECT_TRUE(adjacent(net, nodeAt(net, result.points[i - 1]), nodeAt(net, result.points[i])));
                walked += haversine(result.points[i - 1], result.points[i]);
            }
            EXPECT_NEAR(walked, result.lengthMetres, 1e-9);
        }
    }
}

// Stations 20 to 80 percent of the way along two different edges must route with the length of the
// best combination of edge endpoints.
TEST(RoadRouter, MatchesBruteForceForStationsInsideEdges) {
    for (unsigned seed = 101; seed <= 115; ++seed) {
        SCOPED_TRACE(seed);
        const RandomNet net = randomNet(seed);
        const ot::RoadRouter router(roadsOf(net.roads));
        const auto d = allPairs(net);
        std::mt19937 rng(seed);
        std::uniform_real_distribution<double> share(0.2, 0.8);
        // Two stations on the middle of two different edges; the road net itself is the only way.
        const auto e1 = net.edges[rng() % net.edges.size()];
        auto e2 = net.edges[rng() % net.edges.size()];
        // The same edge twice is skipped, because two stations on one edge could take a path
        // inside it that the endpoint formula misses.
        if (e2 == e1) continue;
        auto along = [&](std::pair<int, int> e, double s) {
            const Point a = net.nodes[e.first];
            const Point b = net.nodes[e.second];
            return Point{a.lon + (b.lon - a.lon) * s, a.lat + (b.lat - a.lat) * s};
        };
        const Point p1 = along(e1, share(rng));
        const Point p2 = along(e2, share(rng));
        double expected = kInf;
        // Tries each endpoint x of the first edge against each endpoint y of the second: part of
        // the first edge to x, shortest path x to y, then part of the second edge from y. The
        // minimum of the four is the brute-force answer.
        for (int x : {e1.first, e1.second})
            for (int y : {e2.first, e2.second})
                expected = std::min(expected, haversine(p1, net.nodes[x]) + d[x][y] + haversine(net.nodes[y], p2));

        const ot::RoadRouteResult result = router.route({p1, p2}, 1.0);
        if (!std::isfinite(expected)) {
            EXPECT_FALSE(result.ok);
            continue;
        }
        ASSERT_TRUE(result.ok) << result.error;
        EXPECT_NEAR(result.lengthMetres, expected, 0.01);
        EXPECT_NEAR(haversine(result.points.front(), p1), 0.0, 0.01);
        EXPECT_NEAR(haversine(result.points.back(), p2), 0.0, 0.01);
    }
}

// A straight east-west street of three nodes 0.002 degrees apart, and a side street.
std::vector<Road> smallTown() {
    // The first road has nodes at 10.0, 10.002 and 10.004 on latitude 53.5. The second runs north
    // from the middle node to 53.502, so the middle node joins three edges.
    return {{{{10.0, 53.5}, {10.002, 53.5}, {10.004, 53.5}}}, {{{10.002, 53.5}, {10.002, 53.502}}}};
}

// A station exactly on a node snaps to it even with a zero limit and keeps the node's exact
// coordinates. The side-street leg then has just its two end points.
TEST(RoadRouter, StationOnANodeUsesTheNode) {
    const ot::RoadRouter router(roadsOf(smallTown()));
    const auto result = router.route({{10.002, 53.502}, {10.002, 53.5}}, 0.0);
    ASSERT_TRUE(result.ok) << result.error;
    EXPECT_EQ(result.stations[1].lon, 10.002);
    EXPECT_EQ(result.stations[1].lat, 53.5);
    EXPECT_EQ(result.points.size(), 2u);
}

TEST(RoadRouter, SplitPointsAreSharedAndJoined) {
    const ot::RoadRouter router(roadsOf(smallTown()));
    // Two stations 1e-12 apart along the first edge share one split point.
    const Point a{10.001, 53.5};
    const Point b{10.001 + 1e-15, 53.5};
    // Stations 1 and 2 snap to one split point on the first edge, so they report equal coordinates
    // and the line lists that point once.
    const auto shared = router.route({{10.0, 53.5}, a, b, {10.004, 53.5}}, 1.0);
    ASSERT_TRUE(shared.ok) << shared.error;
    EXPECT_EQ(shared.stations[1].lon, shared.stations[2].lon);
    EXPECT_EQ(shared.stations[1].lat, shared.stations[2].lat);
    // The split point stands once: start, split, middle node, end.
    ASSERT_EQ(shared.points.size(), 4u);
    EXPECT_NEAR(shared.points[1].lon, 10.001, 1e-12);

    // Another station's split point is left out where a leg only passes it.
    const auto passing = router.route({{10.0005, 53.5}, {10.003, 53.5}}, 1.0);
    const auto withMiddle = router.route({{10.0005, 53.5}, {10.001, 53.5}, {10.003, 53.5}}, 1.0);
    ASSERT_TRUE(passing.ok && withMiddle.ok);
    EXPECT_EQ(passing.points.size(), 3u);     // split, node, split
    EXPECT_EQ(withMiddle.points.size(), 4u);  // the middle station is a leg end
    // All points lie on latitude 53.5, so both lengths equal the direct haversine distance.
    EXPECT_NEAR(passing.lengthMetres, withMiddle.lengthMetres, 1e-6);
    EXPECT_NEAR(passing.lengthMetres, haversine({10.0005, 53.5}, {10.003, 53.5}), 1e-6);

    // Two stations inside one edge route along it without leaving it.
    const auto inside = router.route({{10.0031, 53.5}, {10.0039, 53.5}}, 1.0);
    ASSERT_TRUE(inside.ok);
    // Both stations lie between 10.002 and 10.004, so the line is just their two split points.
    EXPECT_EQ(inside.points.size(), 2u);
}

TEST(RoadRouter, StationsOnOnePoint) {
    const ot::RoadRouter router(roadsOf(smallTown()));
    const auto same = router.route({{10.002, 53.5}, {10.002, 53.5}, {10.002, 53.5}}, 1.0);
    ASSERT_TRUE(same.ok) << same.error;
    // Three stations on one node give a one-point line of length 0, while all three stations are
    // still reported.
    EXPECT_EQ(same.points.size(), 1u);
    EXPECT_EQ(same.lengthMetres, 0.0);
    EXPECT_EQ(same.stations.size(), 3u);

    const auto repeat = router.route({{10.0, 53.5}, {10.002, 53.5}, {10.002, 53.5}, {10.004, 53.5}}, 1.0);
    ASSERT_TRUE(repeat.ok);
    // The repeated middle station does not repeat its point: start, node and end make three.
    EXPECT_EQ(repeat.points.size(), 3u);
}

TEST(RoadRouter, SnapDistanceLimit) {
    const ot::RoadRouter router(roadsOf(smallTown()));
    const Point start{10.0, 53.5};
    const Point end{10.004, 53.5};
    // south(m) places a station m metres south of the first road at longitude 10.003. The error
    // names the station by its 1-based position.
    auto south = [](double metres) { return Point{10.003, 53.5 - metres / kMetresPerDegree}; };
    EXPECT_TRUE(router.route({start, south(149.9), end}, 150).ok);
    const auto far = router.route({start, end, south(150.1)}, 150);
    EXPECT_FALSE(far.ok);
    EXPECT_EQ(far.error,
              "Station 3 liegt weiter als erlaubt von einer Strasse entfernt. Einen Ort am geladenen Strassennetz waehlen.");
    EXPECT_TRUE(far.points.empty());
    EXPECT_TRUE(router.route({start, end}, 0.0).ok);
    // -0.0 is not below zero, so it counts as a zero limit rather than a negative one.
    EXPECT_TRUE(router.route({start, end}, -0.0).ok);
    // With a zero limit, even 1 cm off the road is too far.
    EXPECT_FALSE(router.route({start, south(0.01)}, 0.0).ok);
}

// route needs 2 to 64 stations, a finite non-negative snap limit, finite latitudes within ±90 and
// longitudes within ±180. Each failure reports length 0.
TEST(RoadRouter, InputChecks) {
    const ot::RoadRouter router(roadsOf(smallTown()));
    const Point p{10.001, 53.5};
    struct Case {
        const char* what;
        std::vector<Point> stations;
        double maxSnap;
        const char* error;
    };
    const Case cases[] = {
        {"one station", {p}, 1, "Eine Strassenroute benoetigt 2 bis 64 Stationen."},
        {"65 stations", std::vector<Point>(65, p), 1, "Eine Strassenroute benoetigt 2 bis 64 Stationen."},
        {"negative snap", {p, p}, -1, "Der maximale Strassenabstand ist ungueltig."},
        {"NaN snap", {p, p}, NAN, "Der maximale Strassenabstand ist ungueltig."},
        {"infinite snap", {p, p}, kInf, "Der maximale Strassenabstand ist ungueltig."},
        {"latitude 91", {p, {10, 91}}, 1, "Eine Station hat ungueltige Koordinaten."},
        {"longitude NaN", {{NAN, 53.5}, p}, 1, "Eine Station hat ungueltige Koordinaten."},
        {"longitude 180.5", {p, {180.5, 0}}, 1, "Eine Station hat ungueltige Koordinaten."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto result = router.route(c.stations, c.maxSnap);
        EXPECT_FALSE(result.ok);
        EXPECT_EQ(result.error, c.error);
        EXPECT_EQ(result.lengthMetres, 0.0);
    }
    // 64 stations on one point is the largest accepted count.
    EXPECT_TRUE(router.route(std::vector<Point>(64, p), 1).ok);
}

// Of six records only the motorway_link and busway kinds become edges. '_link' alone, runway, a
// closed ring and a ring flagged as a hole are left out. So (0, 0) cannot reach (0.002, 0), while
// the busway end is reachable.
TEST(RoadRouter, RoadClassesRingsAndSharedRings) {
    std::vector<Road> roads = {
        {{{0, 0}, {0.001, 0}}, "motorway_link"},
        {{{0.001, 0}, {0.002, 0}}, "_link"},
        {{{0.001, 0}, {0.002, 0}}, "runway"},
        {{{0.001, 0.001}, {0.002, 0.001}, {0.002, 0.002}}, "residential", 0},       // closed ring
        {{{0.001, -0.001}, {0.002, -0.001}}, "residential", ot::kRingOpen | ot::kRingHole},
        {{{0.001, 0}, {0.001, 0.0005}}, "busway"},
    };
    const ot::RoadRouter router(roadsOf(roads));
    ASSERT_TRUE(router.graph->error.empty());
    EXPECT_EQ(router.graph->edges.size(), 2u);  // the link road and the bus way
    EXPECT_FALSE(router.route({{0, 0}, {0.002, 0}}, 1).ok);
    EXPECT_TRUE(router.route({{0, 0}, {0.001, 0.0005}}, 1).ok);

    // A ring that two records list enters once.
    ot::OtdWriter writer;
    // One ring referenced by two records must enter the graph once: one edge between two nodes.
    const uint32_t ring = writer.addRing({{{5, 5}, {5.001, 5}}, ot::kRingOpen, 0});
    for (int i = 0; i < 2; ++i) {
        ot::CountryRecord r{};
        r.kind = writer.addString("primary");
        r.firstRing = ring;
        r.ringCount = 1;
        writer.addRecord(r);
    }
    const ot::RoadRouter shared(loadRoads(writer));
    EXPECT_EQ(shared.graph->edges.size(), 1u);
    EXPECT_EQ(shared.graph->nodes.size(), 2u);
}

TEST(RoadRouter, AntimeridianIsOneMeridian) {
    const ot::RoadRouter router(roadsOf({{{{179.999, 0}, {180.0, 0}}}, {{{-180.0, 0}, {-179.999, 0}}}}));
    ASSERT_TRUE(router.graph->error.empty());
    EXPECT_EQ(router.graph->nodes.size(), 3u);
    EXPECT_EQ(router.graph->nodes[1].lon, -180.0);
    const auto result = router.route({{179.999, 0}, {-179.999, 0}}, 1);
    ASSERT_TRUE(result.ok) << result.error;
    EXPECT_NEAR(result.lengthMetres, 0.002 * kMetresPerDegree, 1e-6);
    // A station beside the crossing snaps across it the short way.
    const auto across = router.route({{179.9995, 0.00001}, {-179.9995, 0}}, 5);
    ASSERT_TRUE(across.ok) << across.error;
    // The near station lies 0.00001 degrees north, within the 5 m limit, and the route measures
    // the 0.001-degree stretch across the meridian.
    EXPECT_NEAR(across.lengthMetres, 0.001 * kMetresPerDegree, 1e-3);
}

// The roads are 0.009 degrees apart and share no node, so the route fails with the no-connection
// message and an empty line.
TEST(RoadRouter, TwoUnconnectedParts) {
    const ot::RoadRouter router(roadsOf({{{{0, 0}, {0.001, 0}}}, {{{0.01, 0}, {0.011, 0}}}}));
    const auto result = router.route({{0, 0}, {0.011, 0}}, 1);
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.error, "Zwischen diesen Stationen besteht in den geladenen Strassen keine Verbindung.");
    EXPECT_TRUE(result.points.empty());
}

TEST(RoadRouter, ConstructionFailuresAreReportedByEveryRoute) {
    // Writes the roads, overwrites one u32 at offset and loads the image. The Dataset loader must
    // accept each patched image, so only the router's own checks reject it.
    auto patched = [](const std::vector<Road>& roads, size_t offset, uint32_t value) {
        std::vector<uint8_t> bytes = writerOf(roads).bytes();
        ot::otd::putU32(&bytes, offset, value);
        ot::test::TempFolder folder;
        ot::Dataset set;
        EXPECT_TRUE(set.load(folder.write("roads.otd", bytes)));
        return set;
    };
    const std::vector<Road> town = smallTown();
    // smallTown writes two records, so the first ring entry follows the header and both records.
    // Its first u32 is that ring's point count.
    const size_t firstRing = ot::otd::kHeaderSize + 2 * ot::otd::kRecordSize;
    struct Case {
        const char* what;
        ot::Dataset roads;
        const char* error;
    };
    // An empty writer gives no records. A header count or a single ring of 1000001 points exceeds
    // the budget. A count of 6 against the 3 + 2 points stored disagrees. A latitude of 90.5 is
    // invalid. A closed ring plus a two-point line on one spot leave no open line to use.
    const Case cases[] = {
        {"no records", roadsOf({}), "Keine gueltigen Strassendaten geladen."},
        {"header over budget", patched(town, ot::otd::kPointCountOffset, 1000001),
         "Strassendaten ueberschreiten das Punktbudget."},
        {"ring over budget", patched(town, firstRing, 1000001), "Strassendaten ueberschreiten das Punktbudget."},
        {"counts disagree", patched(town, ot::otd::kPointCountOffset, 6),
         "Punktanzahl der Strassendaten ist widerspruechlich."},
        {"ring longer than its geometry",
         [&] {
             ot::Dataset set = patched(town, firstRing + ot::otd::kRingSize, 3);  // the last ring: 2 points stored
             // Raising the dataset total to 6 matches the rings' 3 + 3, so the check that fails is
             // the geometry length rather than the count.
             set.points = 6;
             return set;
         }(),
         "Unvollstaendige Strassengeometrie."},
        {"latitude beyond the pole", roadsOf({{{{0, 89.9}, {0, 90.5}}}}), "Ungueltige Strassenkoordinaten."},
        {"no open lines", roadsOf({{{{0, 0}, {1, 0}, {1, 1}}, "residential", 0}, {{{0, 0}, {0, 0}}}}),
         "Keine offenen Strassenlinien fuer eine Route vorhanden."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Construction does not throw; the failure is kept in graph->error with no nodes or edges.
        const ot::RoadRouter router(c.roads);
        EXPECT_EQ(router.graph->error, c.error);
        EXPECT_TRUE(router.graph->nodes.empty());
        EXPECT_TRUE(router.graph->edges.empty());
        const auto result = router.route({{0, 0}}, NAN);  // the build failure comes first
        EXPECT_FALSE(result.ok);
        EXPECT_EQ(result.error, c.error);
    }
}

}  // namespace

// Building the road graph of a roads data set.

#include <algorithm>
#include <cmath>
#include <string_view>
#include <unordered_map>

#include "ot/road_router.hpp"
#include "route/geo.hpp"

namespace ot {

namespace {

// Caps the points, rings and records of a roads data set and the sum of its ring point counts;
// buildGraph refuses anything above it.
constexpr uint64_t kPointBudget = 1000000;

// Road classes that become edges; isRoutable also accepts each with a "_link" suffix, so
// "primary_link" counts as "primary".
constexpr std::string_view kRoutableClasses[] = {
    "motorway",    "trunk",   "primary",    "secondary", "tertiary", "unclassified",
    "residential", "living_street", "service", "pedestrian", "footway", "steps",
    "path",        "track",   "cycleway",   "bridleway", "road",     "busway",
};
static_assert(std::size(kRoutableClasses) == 18);

// A position rounded to whole millionths of a degree; points of different ways that fall into the
// same cell become one node, which is how ways join.
struct Key {
    int32_t lonKey;
    int32_t latKey;
    bool operator==(const Key&) const = default;
};

struct KeyHash {
    size_t operator()(const Key& key) const {
        return static_cast<size_t>((static_cast<uint64_t>(static_cast<uint32_t>(key.lonKey)) << 32) |
                                   static_cast<uint32_t>(key.latKey));
    }
};

int32_t microDegrees(double degrees) { return static_cast<int32_t>(std::llround(degrees * 1000000.0)); }

// std::remainder brings the longitude into -180..180; both 180 and a value rounding to 180000000
// fold to -180000000, so both sides of the antimeridian share one key.
Key keyOf(const Point& p) {
    const double lon = std::remainder(p.lon, 360.0);
    int32_t lonKey = lon == 180.0 ? -180000000 : microDegrees(lon);
    if (lonKey == 180000000) lonKey = -180000000;
    return {lonKey, microDegrees(p.lat)};
}

bool isRoutable(std::string_view kind) {
    constexpr std::string_view link = "_link";
    // The size check keeps a kind of just "_link" whole, so only a non-empty base name is
    // stripped; matching is exact and case-sensitive.
    if (kind.size() >= 6 && kind.ends_with(link)) kind.remove_suffix(link.size());
    for (std::string_view routable : kRoutableClasses)
        if (kind == routable) return true;
    return false;
}

// Appends nodes, adjacency lists and edges to the graph while keys_ maps each rounded position to
// its node index; nodes and adjacency grow together, so adjacency[i] belongs to nodes[i].
class GraphBuilder {
public:
    explicit GraphBuilder(RoadRouter::Graph* graph) : graph_(graph) {}

    void reserve(size_t keys) {
        keys_.max_load_factor(1.0f);
        keys_.reserve(keys);
    }

    uint32_t nodeOf(const Point& p) {
        const Key key = keyOf(p);
        // A new key takes the next node index; the node stores the rounded cell position, not the
        // input point, e.g. latitude 10.0000004 becomes 10.0.
        const auto [it, added] = keys_.try_emplace(key, static_cast<uint32_t>(graph_->nodes.size()));
        if (added) {
            graph_->nodes.push_back({key.lonKey / 1000000.0, key.latKey / 1000000.0});
            graph_->adjacency.emplace_back();
        }
        return it->second;
    }

    void connect(uint32_t from, uint32_t to) {
        const Point& a = graph_->nodes[from];
        const Point& b = graph_->nodes[to];
        const double metres = geo::haversineMetres(a.lon, a.lat, b.lon, b.lat);
        // Zero, NaN and infinite lengths add no edge; a kept edge is listed in both end nodes'
        // adjacency under its index, so it is travelled both ways.
        if (!(metres > 0.0) || !std::isfinite(metres)) return;
        const auto edge = static_cast<uint32_t>(graph_->edges.size());
        graph_->edges.push_back({from, to, metres});
        graph_->adjacency[from].push_back({to, edge, metres});
        graph_->adjacency[to].push_back({from, edge, metres});
    }

private:
    RoadRouter::Graph* graph_;
    std::unordered_map<Key, uint32_t, KeyHash> keys_;
};

// Fills `graph` or returns the German text of why the roads cannot be routed on.
std::string buildGraph(const Dataset& roads, RoadRouter::Graph* graph) {
    if (roads.records.empty()) return "Keine gueltigen Strassendaten geladen.";
    constexpr char kOverBudget[] = "Strassendaten ueberschreiten das Punktbudget.";
    if (roads.points > kPointBudget || roads.rings.size() > kPointBudget || roads.records.size() > kPointBudget)
        return kOverBudget;
    uint64_t total = 0;
    for (const RingRecord& ring : roads.rings) {
        total += ring.pointCount;
        // Checking inside the loop stops at the first excess, before the running total can grow
        // further.
        if (total > kPointBudget) return kOverBudget;
    }
    if (total != roads.points) return "Punktanzahl der Strassendaten ist widerspruechlich.";

    GraphBuilder builder(graph);
    builder.reserve(static_cast<size_t>(std::min<uint64_t>(roads.points, 262144)));
    std::vector<bool> used(roads.rings.size(), false);
    std::vector<Point> points;
    for (const CountryRecord& record : roads.records) {
        if (!isRoutable(roads.str(record.kind))) continue;
        // Computed in 64 bits and clamped to the ring table, so a record whose range runs past the
        // end uses only the rings that exist.
        const uint64_t end = std::min<uint64_t>(uint64_t{record.firstRing} + record.ringCount, roads.rings.size());
        for (uint64_t r = record.firstRing; r < end; ++r) {
            if (used[r]) continue;  // a ring listed by two records enters once
            used[r] = true;
            const RingRecord& ring = roads.rings[r];
            // Only open rings (low two flag bits equal to kRingOpen) with at least two points are
            // road lines; closed rings are skipped.
            if ((ring.flags & 3u) != kRingOpen || ring.pointCount < 2) continue;
            roads.decodeRing(ring, &points);
            if (points.size() != ring.pointCount) return "Unvollstaendige Strassengeometrie.";
            for (const Point& p : points)
                if (!geo::isValidPoint(p.lon, p.lat)) return "Ungueltige Strassenkoordinaten.";
            uint32_t previous = builder.nodeOf(points[0]);
            for (size_t i = 1; i < points.size(); ++i) {
                const uint32_t current = builder.nodeOf(points[i]);
                // Consecutive points in one cell would make a self-loop, so they are skipped and
                // the chain continues from the same node.
                if (current == previous) continue;
                builder.connect(previous, current);
                previous = current;
            }
        }
    }
    if (graph->edges.empty()) return "Keine offenen Strassenlinien fuer eine Route vorhanden.";
    return {};
}

}  // namespace

RoadRouteResult::~RoadRouteResult() = default;

RoadRouter::RoadRouter(const Dataset& roads) {
    auto built = std::make_shared<Graph>();
    std::string error = buildGraph(roads, built.get());
    // On failure a fresh empty graph replaces the partly built one, so a graph carrying an error
    // holds no nodes or edges.
    if (!error.empty()) {
        built = std::make_shared<Graph>();
        built->error = std::move(error);
    }
    graph = std::move(built);
}

}  // namespace ot

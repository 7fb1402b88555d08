// Routing through stations over a built road graph.

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <queue>
#include <unordered_map>
#include <utility>

#include "ot/road_router.hpp"
#include "route/geo.hpp"

namespace ot {

namespace {

// Marks a snap with no node yet and a node with no predecessor in shortestPath.
constexpr uint32_t kUnassigned = 0xFFFFFFFFu;
constexpr size_t kMaxRoutePoints = 1000000;
// Snaps this close to an edge end use the end node, and snaps this close to each other on one edge
// share a split node.
constexpr double kSplitEpsilon = 1e-10;
constexpr double kSnapSlackMetres = 0.0000001;

// edge and t (0 at edge.a, 1 at edge.b) locate the snap; node stays kUnassigned until
// CallGraph::assignNode.
struct Snap {
    uint32_t edge = 0;
    double t = 0.0;
    Point point;
    uint32_t node = kUnassigned;
};

struct Split {
    double t;
    uint32_t node;
};

RoadRouteResult failed(std::string text) {
    RoadRouteResult result;
    result.error = std::move(text);
    return result;
}

// The nearest point of any edge to `station`; false when none lies within maxMetres.
bool snapStation(const RoadRouter::Graph& graph, const Point& station, double maxMetres, Snap* snap) {
    // Each edge is projected onto a local plane with longitude scaled by the cosine of the
    // station's latitude, floored near the poles. t is the station's projection clamped to the
    // segment, and the candidate is then measured by haversine. Every edge is scanned; on equal
    // distances the first edge is kept. With no edges best stays infinite and the result is false.
    const double k = std::max(std::cos(station.lat * geo::kDegToRad), 0.000001);
    double best = std::numeric_limits<double>::infinity();
    for (uint32_t e = 0; e < graph.edges.size(); ++e) {
        const Point& a = graph.nodes[graph.edges[e].a];
        const Point& b = graph.nodes[graph.edges[e].b];
        const double dLon = std::remainder(b.lon - a.lon, 360.0);
        const double dx = k * dLon;
        const double dy = b.lat - a.lat;
        const double q = dx * dx + dy * dy;
        double t = 0.0;
        if (q > 0.0)
            t = std::clamp((k * std::remainder(station.lon - a.lon, 360.0) * dx + (station.lat - a.lat) * dy) / q, 0.0,
                           1.0);
        const Point candidate{geo::wrapLongitude(a.lon + dLon * t), a.lat + dy * t};
        const double metres = geo::haversineMetres(candidate.lon, candidate.lat, station.lon, station.lat);
        if (metres < best) {
            best = metres;
            *snap = {e, t, candidate, kUnassigned};
        }
    }
    // The tiny slack lets a station lying exactly at maxMetres still snap despite rounding.
    return std::isfinite(best) && best <= maxMetres + kSnapSlackMetres;
}

// The per-call additions to the graph: split points inside edges and the arcs that replace the
// graph's own arcs along every split edge.
struct CallGraph {
    const RoadRouter::Graph& graph;
    // Split point i is node graph.nodes.size() + i, so graph and split nodes share one index
    // range.
    std::vector<Point> splitPoints;                             // node number graph.nodes.size() + i
    std::unordered_map<uint32_t, std::vector<Split>> splits;    // by edge
    // Dijkstra ignores the graph's arcs of a split edge and uses the temporary arcs through its
    // split points instead.
    std::vector<bool> edgeSplit;                                // edge has a split list
    std::unordered_map<uint32_t, std::vector<RoadRouter::Arc>> temporaryArcs;  // by node

    explicit CallGraph(const RoadRouter::Graph& g) : graph(g), edgeSplit(g.edges.size(), false) {}

    size_t nodeCount() const { return graph.nodes.size() + splitPoints.size(); }
    bool isGraphNode(uint32_t node) const { return node < graph.nodes.size(); }
    const Point& position(uint32_t node) const {
        return isGraphNode(node) ? graph.nodes[node] : splitPoints[node - graph.nodes.size()];
    }

    // Snaps near an edge end take the end node; a snap at an existing split position of the same
    // edge reuses that node, so two stations at one spot share a node. Otherwise a new split node
    // is appended and the edge is marked split.
    void assignNode(Snap* snap) {
        const RoadRouter::Edge& edge = graph.edges[snap->edge];
        if (snap->t < kSplitEpsilon) {
            snap->node = edge.a;
            snap->point = graph.nodes[edge.a];
            return;
        }
        if (snap->t > 1.0 - kSplitEpsilon) {
            snap->node = edge.b;
            snap->point = graph.nodes[edge.b];
            return;
        }
        std::vector<Split>& list = splits[snap->edge];
        for (const Split& split : list) {
            if (std::fabs(split.t - snap->t) < kSplitEpsilon) {
                snap->node = split.node;
                snap->point = position(split.node);
                return;
            }
        }
        snap->node = static_cast<uint32_t>(nodeCount());
        splitPoints.push_back(snap->point);
        list.push_back({snap->t, snap->node});
        edgeSplit[snap->edge] = true;
    }

    // For each split edge, its ends and split points are sorted by t and neighbours are joined
    // both ways. Splits at 0.3 and 0.7 give a-s1, s1-s2 and s2-b. The list is copied, so the
    // stored splits stay unchanged.
    void addTemporaryArcs() {
        // Edges in ascending index, so that equal-length paths are chosen the same way every time.
        std::vector<uint32_t> edges;
        edges.reserve(splits.size());
        for (const auto& [edge, list] : splits) edges.push_back(edge);
        std::sort(edges.begin(), edges.end());
        for (uint32_t e : edges) {
            std::vector<Split> list = splits[e];
            list.push_back({0.0, graph.edges[e].a});
            list.push_back({1.0, graph.edges[e].b});
            std::sort(list.begin(), list.end(), [](const Split& l, const Split& r) {
                return l.t != r.t ? l.t < r.t : l.node < r.node;
            });
            for (size_t i = 1; i < list.size(); ++i) {
                const uint32_t p = list[i - 1].node;
                const uint32_t q = list[i].node;
                const Point& pp = position(p);
                const Point& qp = position(q);
                const double metres = geo::haversineMetres(pp.lon, pp.lat, qp.lon, qp.lat);
                temporaryArcs[p].push_back({q, RoadRouter::kNoEdge, metres});
                temporaryArcs[q].push_back({p, RoadRouter::kNoEdge, metres});
            }
        }
    }
};

// Dijkstra from `from` to `to`; the nodes of the path, or an error text.
std::string shortestPath(const CallGraph& call, uint32_t from, uint32_t to, std::vector<uint32_t>* path) {
    const size_t count = call.nodeCount();
    std::vector<double> distance(count, std::numeric_limits<double>::infinity());
    std::vector<uint32_t> predecessor(count, kUnassigned);
    using Entry = std::pair<double, uint32_t>;
    // Min-heap on distance; the same node may be queued several times.
    std::priority_queue<Entry, std::vector<Entry>, std::greater<Entry>> queue;
    distance[from] = 0.0;
    queue.push({0.0, from});

    auto relax = [&](uint32_t u, const RoadRouter::Arc& arc) {
        const double candidate = distance[u] + arc.metres;
        if (candidate < distance[arc.to]) {
            distance[arc.to] = candidate;
            predecessor[arc.to] = u;
            queue.push({candidate, arc.to});
        }
    };
    while (!queue.empty()) {
        const auto [d, u] = queue.top();
        queue.pop();
        // Outdated queue entries are skipped, as a shorter distance has since been recorded.
        if (d != distance[u]) continue;
        // Once the target is taken from the queue its distance is final, so the search stops.
        if (u == to) break;
        if (call.isGraphNode(u)) {
            for (const RoadRouter::Arc& arc : call.graph.adjacency[u])
                if (!call.edgeSplit[arc.edge]) relax(u, arc);
        }
        const auto temporary = call.temporaryArcs.find(u);
        if (temporary != call.temporaryArcs.end())
            for (const RoadRouter::Arc& arc : temporary->second) relax(u, arc);
    }
    if (!std::isfinite(distance[to])) return "Zwischen diesen Stationen besteht in den geladenen Strassen keine Verbindung.";

    path->clear();
    for (uint32_t node = to;; node = predecessor[node]) {
        // A path longer than the node count can only come from a predecessor cycle, so the walk
        // stops there.
        if (path->size() >= count) return "Die Strassenroute konnte nicht rekonstruiert werden.";
        path->push_back(node);
        if (node == from) break;
        if (predecessor[node] == kUnassigned) return "Die Strassenroute konnte nicht rekonstruiert werden.";
    }
    std::reverse(path->begin(), path->end());
    return {};
}

bool samePlace(const Point& a, const Point& b) {
    // Longitudes are compared by their shortest difference, so 180 and -180 are the same place.
    return std::fabs(std::remainder(b.lon - a.lon, 360.0)) < 1e-12 && std::fabs(b.lat - a.lat) < 1e-12;
}

}  // namespace

RoadRouteResult RoadRouter::route(const std::vector<Point>& stations, double maxSnapMetres) const {
    if (!graph) return failed("Keine gueltigen Strassendaten geladen.");
    if (!graph->error.empty()) return failed(graph->error);
    if (stations.size() < 2 || stations.size() > 64) return failed("Eine Strassenroute benoetigt 2 bis 64 Stationen.");
    // Written negated, so a NaN limit is refused too.
    if (!(maxSnapMetres >= 0.0) || !std::isfinite(maxSnapMetres))
        return failed("Der maximale Strassenabstand ist ungueltig.");
    for (const Point& s : stations)
        if (!geo::isValidPoint(s.lon, s.lat)) return failed("Eine Station hat ungueltige Koordinaten.");

    std::vector<Snap> snaps(stations.size());
    for (size_t i = 0; i < stations.size(); ++i) {
        // Station numbers in the message start at 1.
        if (!snapStation(*graph, stations[i], maxSnapMetres, &snaps[i]))
            return failed("Station " + std::to_string(i + 1) +
                          " liegt weiter als erlaubt von einer Strasse entfernt. Einen Ort am geladenen Strassennetz "
                          "waehlen.");
    }

    CallGraph call(*graph);
    // All snaps are assigned before the arcs are built, since each edge's arcs depend on every
    // split placed on it.
    for (Snap& snap : snaps) call.assignNode(&snap);
    call.addTemporaryArcs();

    RoadRouteResult result;
    std::vector<uint32_t> path;
    // Each leg starts at the node where the previous one ended; samePlace drops the repeated
    // point, so a station shared by two legs appears once.
    for (size_t leg = 1; leg < snaps.size(); ++leg) {
        const uint32_t from = snaps[leg - 1].node;
        const uint32_t to = snaps[leg].node;
        std::string error = shortestPath(call, from, to, &path);
        if (!error.empty()) return failed(std::move(error));
        for (uint32_t node : path) {
            // Another station's split point lies on the straight edge between its neighbours.
            if (!call.isGraphNode(node) && node != from && node != to) continue;
            const Point& p = call.position(node);
            if (!result.points.empty() && samePlace(result.points.back(), p)) continue;
            // Route points are capped at kMaxRoutePoints; reaching the cap fails the whole route.
            if (result.points.size() >= kMaxRoutePoints)
                return failed("Die gesamte Strassenroute ueberschreitet eine Million Punkte. Weniger Stationen verwenden.");
            result.points.push_back(p);
        }
    }
    for (size_t i = 1; i < result.points.size(); ++i)
        result.lengthMetres += geo::haversineMetres(result.points[i - 1].lon, result.points[i - 1].lat,
                                                    result.points[i].lon, result.points[i].lat);
    result.stations.reserve(snaps.size());
    // Stations are reported at their snapped positions, which are the edge end nodes for snaps
    // within the split epsilon of an end.
    for (const Snap& snap : snaps) result.stations.push_back(snap.point);
    result.ok = true;
    return result;
}

}  // namespace ot

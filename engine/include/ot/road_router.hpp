#pragma once
// Shortest routes over the roads of a place package.
//
// The constructor turns the road lines of a roads data set into an undirected graph once; nodes
// sit on the micro-degree grid, so lines that share a point share a node. `route` snaps each
// station onto its nearest road (splitting the edge there for this call only) and runs one
// Dijkstra search per leg. Cost is length in metres; there are no one-way streets or turn rules.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "ot/dataset.hpp"

namespace ot {

struct RoadRouteResult {
    bool ok = false;
    std::string error;            // German text when not ok
    std::vector<Point> points;    // longitudes in -180..180 (unwrap before drawing)
    std::vector<Point> stations;  // each station's snapped point, in input order
    double lengthMetres = 0.0;

    ~RoadRouteResult();
};

class RoadRouter {
public:
    static constexpr uint32_t kNoEdge = 0xFFFFFFFFu;  // the edge of a temporary arc of one route call

    struct Arc {
        uint32_t to;
        uint32_t edge;
        double metres;
    };
    struct Edge {
        uint32_t a;  // nodes in the direction of the road line
        uint32_t b;
        double metres;
    };
    struct Graph {
        std::vector<Point> nodes;                // node key / 1,000,000
        std::vector<std::vector<Arc>> adjacency;  // one list per node, in creation order
        std::vector<Edge> edges;
        std::string error;                       // construction failure; the vectors are then empty
    };

    // Builds the graph from the routable open lines of `roads`; a failure is kept in graph->error
    // and returned by every route call. `roads` is not referenced afterwards.
    explicit RoadRouter(const Dataset& roads);

    // The shortest route through 2 to 64 stations (degrees, in travel order), each snapped to a
    // road no farther than maxSnapMetres. Safe to call from several threads at once.
    RoadRouteResult route(const std::vector<Point>& stations, double maxSnapMetres) const;

    std::shared_ptr<const Graph> graph;
};

}  // namespace ot

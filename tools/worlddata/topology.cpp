/*
 * Reads one named object of a TopoJSON file: arcs are decoded once into absolute degree
 * coordinates shared by all features, and each geometry keeps only arc references that ringPoints
 * later turns into point lists.
 */
#include "topology.hpp"

#include <nlohmann/json.hpp>

#include "text.hpp"

namespace worlddata {

namespace {

std::vector<std::vector<int>> readRings(const nlohmann::json& rings) {
    std::vector<std::vector<int>> out;
    for (const auto& ring : rings) out.push_back(ring.get<std::vector<int>>());
    return out;
}

}  // namespace

bool readTopology(const std::string& path, const std::string& object, Topology* topo, std::string* err) {
    std::string text;
    if (!readFile(path, &text, err)) return false;
    // With exceptions off, invalid JSON comes back as a discarded value instead of throwing.
    const nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.contains("arcs") || !doc["objects"].contains(object)) {
        if (err) *err = path + ": not a topology with object " + object;
        return false;
    }
    double sx = 1, sy = 1, tx = 0, ty = 0;
    if (doc.contains("transform")) {
        sx = doc["transform"]["scale"][0];
        sy = doc["transform"]["scale"][1];
        tx = doc["transform"]["translate"][0];
        ty = doc["transform"]["translate"][1];
    }
    topo->arcs.clear();
    for (const auto& arc : doc["arcs"]) {
        std::vector<ot::Point> points;
        // Positions are deltas from the previous one: [100,200] then [5,-3] with scale 0.01 and
        // translate -180,-90 give (-179,-88) then (-178.95,-88.03).
        long long x = 0, y = 0;
        for (const auto& pos : arc) {
            x += pos[0].get<long long>();
            y += pos[1].get<long long>();
            points.push_back({x * sx + tx, y * sy + ty});
        }
        topo->arcs.push_back(std::move(points));
    }
    topo->features.clear();
    for (const auto& g : doc["objects"][object]["geometries"]) {
        TopoFeature f;
        if (g.contains("properties") && g["properties"].contains("name")) f.name = g["properties"]["name"];
        // Numeric ids are kept as their JSON text, 4 as "4".
        if (g.contains("id")) f.id = g["id"].is_string() ? g["id"].get<std::string>() : g["id"].dump();
        const std::string type = g.value("type", "");
        // Other geometry types still add a feature, with no polygons, so features keep the order
        // of the geometries.
        if (type == "Polygon") {
            f.polygons.push_back(readRings(g["arcs"]));
        } else if (type == "MultiPolygon") {
            for (const auto& polygon : g["arcs"]) f.polygons.push_back(readRings(polygon));
        }
        topo->features.push_back(std::move(f));
    }
    return true;
}

std::vector<ot::Point> ringPoints(const Topology& topo, const std::vector<int>& arcRefs) {
    std::vector<ot::Point> points;
    for (const int ref : arcRefs) {
        const bool reversed = ref < 0;
        // ~ref undoes the sign coding: -1 means arc 0 backwards, -3 arc 2; references past the arc
        // list are skipped.
        const size_t index = reversed ? size_t(~ref) : size_t(ref);
        if (index >= topo.arcs.size()) continue;
        const auto& arc = topo.arcs[index];
        const size_t n = arc.size();
        // After the first arc, each arc's first point repeats the previous arc's last and is
        // skipped, so arcs of 3 and 4 points give 6 points.
        for (size_t k = points.empty() ? 0 : 1; k < n; ++k) points.push_back(arc[reversed ? n - 1 - k : k]);
    }
    return points;
}

}  // namespace worlddata

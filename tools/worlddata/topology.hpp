#pragma once
// Reader for the countries object of a TopoJSON topology (quantised, delta-coded arcs).

#include <string>
#include <vector>

#include "ot/dataset.hpp"

namespace worlddata {

struct TopoFeature {
    std::string name;
    std::string id;  // ISO 3166 numeric code, empty when the feature has none
    // Polygons, each a list of rings, each a list of arc references (~i runs arc i backwards).
    std::vector<std::vector<std::vector<int>>> polygons;
};

struct Topology {
    std::vector<std::vector<ot::Point>> arcs;  // in degrees
    std::vector<TopoFeature> features;
};

bool readTopology(const std::string& path, const std::string& object, Topology* topo, std::string* err);

// The points of a ring joined from its arcs (shared end points once).
std::vector<ot::Point> ringPoints(const Topology& topo, const std::vector<int>& arcRefs);

}  // namespace worlddata

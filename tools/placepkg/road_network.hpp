#pragma once
// Joins the road lines of a package into one network: wherever two streets cross, or a street
// ends on another, both lines get the same point, so that a router can turn there. A motorway,
// and a road marked as passing over or under the others (a bridge or tunnel), is joined only
// where a line ends on it (a motorway's links), never at a crossing.

#include <string>
#include <vector>

#include "package_builder.hpp"

namespace placepkg {

struct RoadLine {
    std::string kind;
    std::vector<Xy> points;
    bool passesOver = false;  // a bridge or tunnel over the roads it crosses
};

// Points closer than this (metres) count as one.
constexpr double kJoinMetres = 0.5;

// The lines of `roads` in the same order, each with the shared points of its junctions added.
std::vector<std::vector<Xy>> nodeRoads(const std::vector<RoadLine>& roads);

}  // namespace placepkg

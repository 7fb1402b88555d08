#pragma once
// Joins the road lines of a package into one network: wherever two streets cross, or a street
// ends on another, both lines get the same point, so that a router can turn there. A motorway,
// and a road marked as passing over or under the others (a bridge or tunnel), is joined only
// where a line ends on it (a motorway's links), never at a crossing. Ends that stop just short of
// a street are first carried on to it.

#include <functional>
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
// A loose end this close to a street is joined to its nearest point.
constexpr double kSnapMetres = 3.0;
// A loose end that a street lies ahead of, no farther than this, is carried on to it.
constexpr double kReachMetres = 30.0;

// Carries every loose end (one that meets no other road) onto a street within kSnapMetres, else
// straight on to the first street within kReachMetres ahead, unless `blocked` says that the new
// piece from the end to that point may not be built. Motorways neither reach nor are reached.
void joinLooseEnds(std::vector<RoadLine>* roads, const std::function<bool(Xy, Xy)>& blocked);

// Plane geometry in metres, shared by the network and the package builder.
double distance(Xy a, Xy b);
// The point of segment ab nearest p.
Xy nearestOnSegment(Xy p, Xy a, Xy b);
// Whether segments ab and cd cross, ends included, and where along ab (0..1); parallel segments
// do not cross.
bool crossingAt(Xy a, Xy b, Xy c, Xy d, double* t);

// The lines of `roads` in the same order, each with the shared points of its junctions added.
std::vector<std::vector<Xy>> nodeRoads(const std::vector<RoadLine>& roads);

// A loose end that runs on no farther than this past its road's last junction is a stub.
constexpr double kStubMetres = 30.0;

// Cuts every stub of the noded `lines` back to its last junction (a point another line shares).
// Ends where `keepEnd` says so (at the package's edge, where the road goes on) stay. A line left
// without a piece between two points becomes empty.
void trimStubs(std::vector<std::vector<Xy>>* lines, const std::function<bool(Xy)>& keepEnd);

}  // namespace placepkg

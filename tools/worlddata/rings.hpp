#pragma once
// Ring rules of the world data sets: outer rings and their holes wound opposite ways and
// grouped into parts, no ring under 3 points, rings around a pole cut and closed along it,
// label points inside the largest outer ring, and line simplification.

#include <vector>

#include "ot/dataset.hpp"
#include "ot/otd_writer.hpp"

namespace worlddata {

using Ring = std::vector<ot::Point>;

// Longitude brought into -180 ... 180 (180 itself stays).
double wrapLon(double lon);
// Replaces every longitude after the first by its copy nearest the previous one, so a ring
// crossing the antimeridian runs on past ±180.
void unwrap(Ring* ring);
// Shoelace area in square degrees of a ring with unwrapped longitudes; positive when the ring
// runs counter-clockwise (east, then north).
double signedArea(const Ring& ring);
// Even-odd test on unwrapped coordinates.
bool contains(const Ring& ring, ot::Point p);

// Rounds to the container's grid, drops repeated points and the closing copy of the first.
Ring cleanRing(const Ring& ring, int quantization);

// When the ring, unwrapped, runs once around the globe (its longitude changes by 360 degrees
// in all), it surrounds a pole: the ring is opened where it meets the antimeridian and closed
// along the pole's latitude (south of the equator -90, else 90) in steps of at most 90 degrees,
// so that it encloses the land between coast and pole. Returns whether it did so. A ring that
// lies wholly within 0.01 degrees of the pole is emptied.
bool closeAroundPole(Ring* ring);

// Douglas-Peucker simplification of a closed ring with a tolerance in degrees; keeps the
// first point. The result may have fewer than 3 points.
Ring simplifyRing(const Ring& ring, double tolerance);

struct PolygonRing {
    Ring points;
    int group = 0;  // rings of one source polygon share a group; holes look for their outer there first
};

struct Polygons {
    std::vector<ot::OtdRing> rings;  // outer rings (flags 0) counter-clockwise, holes (flags 1) clockwise
    ot::Point label{0.0, 0.0};       // inside the largest outer ring, outside its holes
    bool hasLabel = false;
};

// Where a label point goes: at the middle of the widest scan line, or at the pole of
// inaccessibility (the point farthest from the edges).
enum class LabelRule { WidestLine, FarthestFromEdges };

// Sorts rings into outer rings and holes by their winding (`outerClockwise`: the source winds
// outer rings clockwise), drops rings under 3 points or without area, closes rings around a
// pole, gives every outer ring a part of its own and each hole the part of the outer ring that
// holds it, and winds them for a non-zero fill. The label point follows `rule` in the largest
// outer ring.
Polygons buildPolygons(const std::vector<PolygonRing>& source, bool outerClockwise, int quantization,
                       LabelRule rule = LabelRule::WidestLine);

// A point well inside the polygon formed by `outer` and its `holes` (unwrapped coordinates).
ot::Point interiorPoint(const Ring& outer, const std::vector<Ring>& holes);

}  // namespace worlddata

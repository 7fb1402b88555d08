#pragma once
// When two names meet. Names are boxes of fixed screen size beside fixed map points; the map
// scale moves the points apart while the boxes keep their size, so two boxes that each hold
// their own point meet at every scale below one and stand apart above it.

#include <functional>

#include "ot/geometry2d.hpp"

namespace ot {

// Offset from point p to point q on the projection's plane, in turns (x east, y down), the
// shorter way round in longitude. On the globe, the plane about the two points.
Vec2 planeOffset(int projection, double lonP, double latP, double lonQ, double latQ);

// The map scale below which box a at p (each box holding its own point at (0, 0)) and box b at q (q - p = d on the plane) touch or overlap;
// they stand apart above it. 0 when they never meet, +inf when they never part.
double partingScale(const Box& a, const Box& b, Vec2 d);

// The same for boxes whose size changes with the scale (each box at scale z given by its
// function), as long as a box's size grows no faster than the scale.
double partingScale(const std::function<Box(double)>& a, const std::function<Box(double)>& b, Vec2 d);

// The map scale below which two points `d` apart lie within `distance` pixels of each other.
double nearUntil(Vec2 d, double distance);

}  // namespace ot

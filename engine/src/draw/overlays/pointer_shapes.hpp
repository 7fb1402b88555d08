#pragma once

#include <vector>

#include "ot/path.hpp"
#include "ot/pointer_style.hpp"

namespace ot {

// Pin scale: s times the dot size relative to the normal 14, kept within 0.25..5.
double pinScale(double s, double dotSize);

// The closed outline of a map pin with its tip at (x, y): a head of radius 11k around
// (x, y - 25k) narrowing to the tip; 36k tall.
Path pinOutline(double x, double y, double k);

struct PulseRing {
    double phase = 0.0;   // 0..1 through one cycle
    double radius = 0.0;  // pixels
    double alpha = 0.0;
};

// Every pulse ring at the style's time, in ring order, with the frame scale s; the rings are evenly
// spaced in phase, grow to the largest radius and fade quadratically.
std::vector<PulseRing> pulseRings(const PointerStyleSet& style, double s);

}  // namespace ot

#pragma once
// Evaluating the easing curves of ot::Easing and the free cubic Bézier timing curve.
// Both clamp the progress t to 0..1 first (NaN counts as 0); the results are not clamped,
// because the Back and Elastic curves and Bézier control values outside 0..1 overshoot.

#include "ot/easing.hpp"

namespace ot {

// The eased value of progress t; any value outside 0..31 acts as Linear.
double applyEasing(Easing easing, double t);

// The timing curve through (0, 0), (x1, y1), (x2, y2), (1, 1) at progress t, read like the CSS
// cubic-bezier(x1, y1, x2, y2). Non-finite controls or x outside 0..1 give the clamped t.
double applyCubicBezier(double t, double x1, double y1, double x2, double y2);

}  // namespace ot

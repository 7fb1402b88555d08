#pragma once
// The squares a text keeps off along a line on the frame (the route for the regional names).

#include <ot/geometry2d.hpp>

#include <vector>

namespace frame {

// Squares of half side `half`, a half side apart along each leg, that cover the line without gaps,
// for texts to keep off it. Only squares near enough to the `width` × `height` frame for a text
// that fits on it to meet them are kept. Where the line crowds the frame with more squares than
// the frame holds cells of their size (a line zigzagging back and forth), the squares give way to
// those cells of the frame that they touch, merged into rectangles: the same ground kept clear,
// in a count the frame bounds.
std::vector<ot::Box> boxesAlong(const std::vector<ot::Vec2>& line, double half, int width, int height);

}  // namespace frame

#pragma once

#include <vector>

#include "ot/geometry2d.hpp"

namespace ot {

struct View;

// The shortest move (dx, dy) that takes a label's box off every obstacle and every placed box,
// keeping `margin` clear of them and at least max(margin, minMargin) inside the view's frame.
// (0, 0) when the box overlaps no obstacle, or when no move qualifies. Boxes that only touch do
// not overlap; boxes with a non-finite or empty extent are ignored.
Vec2 labelOffsetAroundBoxes(const Box& box, const std::vector<Box>& obstacles, const View& view, double margin,
                            const std::vector<Box>& placed, double minMargin);

}  // namespace ot

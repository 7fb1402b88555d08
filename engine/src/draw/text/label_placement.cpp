#include "ot/label_placement.hpp"

#include <algorithm>
#include <limits>

#include "ot/view.hpp"

namespace ot {

namespace {

bool overlapsAny(const Box& box, const std::vector<Box>& boxes) {
  return std::any_of(boxes.begin(), boxes.end(), [&](const Box& b) { return isUsableBox(b) && overlaps(box, b); });
}

}  // namespace

Vec2 labelOffsetAroundBoxes(const Box& box, const std::vector<Box>& obstacles, const View& view, double margin,
                            const std::vector<Box>& placed, double minMargin) {
  if (!overlapsAny(box, obstacles)) return {0.0, 0.0};
  const double m = std::max(margin, 0.0);
  const double f = std::max(m, minMargin);
  std::vector<double> dxs{0.0};
  std::vector<double> dys{0.0};
  auto collect = [&](const std::vector<Box>& boxes) {
    for (const Box& b : boxes) {
      if (!isUsableBox(b)) continue;
      dxs.push_back(b.x0 - m - box.x1);
      dxs.push_back(b.x1 + m - box.x0);
      dys.push_back(b.y0 - m - box.y1);
      dys.push_back(b.y1 + m - box.y0);
    }
  };
  collect(obstacles);
  collect(placed);

  const double w = view.width;
  const double h = view.height;
  double best = std::numeric_limits<double>::infinity();
  Vec2 result{0.0, 0.0};
  for (double dx : dxs) {
    for (double dy : dys) {
      const Box moved{box.x0 + dx, box.y0 + dy, box.x1 + dx, box.y1 + dy};
      if (moved.x0 < f || moved.x1 > w - f || moved.y0 < f || moved.y1 > h - f) continue;
      const double d2 = dx * dx + dy * dy;
      if (!(d2 < best)) continue;
      if (overlapsAny(moved, placed) || overlapsAny(moved, obstacles)) continue;
      best = d2;
      result = {dx, dy};
    }
  }
  return result;
}

}  // namespace ot

/*
 * Keeps the boxes already taken by labels and decides where a new label may go. It answers whether
 * a box is free and whether the same name already sits near a point. It can also shift a box
 * inside the frame or aside from what it touches, and check that a box lies within the globe's
 * rim.
 */
#include "ot/label_space.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

#include "draw/map/globe_rim.hpp"
#include "draw/text/label_common.hpp"
#include "ot/case_fold.hpp"
#include "ot/label_placement.hpp"
#include "ot/labels.hpp"
#include "ot/projector.hpp"
#include "ot/view.hpp"

namespace ot {

bool LabelSpace::isFree(const Box& box) const {
  // Touching counts as taken, so two labels may not even share an edge.
  return std::none_of(taken_.begin(), taken_.end(), [&](const TakenBox& t) { return touchesOrOverlaps(box, t.box); });
}

void LabelSpace::take(const Box& box, TakenKind kind, std::string text, Vec2 anchor) {
  // A box isUsableBox rejects is not kept, so it never blocks later labels.
  if (isUsableBox(box)) taken_.push_back({box, kind, std::move(text), anchor});
}

bool LabelSpace::sameNameNear(std::string_view text, Vec2 anchor, double radius) const {
  // A country's name in capitals names the same thing as a city's in small letters.
  const std::string upper = upperUtf8(std::string(text));
  return std::any_of(taken_.begin(), taken_.end(), [&](const TakenBox& t) {
    return t.kind == TakenKind::Text && t.text.size() == upper.size() && upperUtf8(t.text) == upper &&
           std::hypot(t.anchor.x - anchor.x, t.anchor.y - anchor.y) <= radius;
  });
}

std::vector<Box> LabelSpace::boxes() const {
  std::vector<Box> out;
  out.reserve(taken_.size());
  for (const TakenBox& t : taken_) out.push_back(t.box);
  return out;
}

bool moveInside(const Box& box, double width, double height, double margin, Vec2* shift) {
  // False when the box is larger than the frame less a margin on each side, since no shift could
  // fit it.
  if (box.width() > width - 2 * margin || box.height() > height - 2 * margin) return false;
  auto axis = [&](double lo, double hi, double size) {
    // With margin 4, a box from x 1 to 21 gets shift 3; one past the far edge gets a negative
    // shift.
    if (lo < margin) return margin - lo;
    if (hi > size - margin) return size - margin - hi;
    return 0.0;
  };
  *shift = {axis(box.x0, box.x1, width), axis(box.y0, box.y1, height)};
  return true;
}

bool stepAside(const LabelSpace& space, const Box& box, const View& view, double margin, Vec2* shift) {
  const double reachX = box.width() / 2;
  // A move may go half the box's width sideways, or one and a half heights up or down.
  const double reachY = 1.5 * box.height();
  const Box around{box.x0 - reachX - margin, box.y0 - reachY - margin, box.x1 + reachX + margin,
                   box.y1 + reachY + margin};
  // Only what the box could reach takes part, which keeps the search short on a full frame.
  std::vector<Box> hit;
  std::vector<Box> near;
  for (const TakenBox& t : space.taken()) {
    if (touchesOrOverlaps(box, t.box)) hit.push_back(t.box);
    if (touchesOrOverlaps(around, t.box)) near.push_back(t.box);
  }
  // The boxes it touches are what it must clear, and the nearby ones are where it must not land.
  const Vec2 d = labelOffsetAroundBoxes(box, hit, view, margin, near, margin);
  if (d.x == 0.0 && d.y == 0.0) return false;
  // A zero offset means no move was found; a move beyond the reach, or one landing on any taken
  // box, is refused.
  if (std::fabs(d.x) > reachX || std::fabs(d.y) > reachY || !space.isFree(shifted(box, d))) return false;
  *shift = d;
  return true;
}

bool insideGlobe(const Projector& projector, const Box& box) {
  if (projector.view.projection != kProjectionGlobe) return true;
  // The rim is convex, so a box whose corners lie inside it lies inside as a whole.
  const GlobeRim rim(projector);
  return rim.covers(box.x0, box.y0, 0.0) && rim.covers(box.x1, box.y0, 0.0) && rim.covers(box.x0, box.y1, 0.0) &&
         rim.covers(box.x1, box.y1, 0.0);
}

}  // namespace ot

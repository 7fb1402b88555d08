#include "ot/label_space.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <utility>

#include "draw/map/globe_rim.hpp"
#include "draw/text/label_common.hpp"
#include "ot/label_placement.hpp"
#include "ot/labels.hpp"
#include "ot/projector.hpp"
#include "ot/view.hpp"

namespace ot {

bool LabelSpace::isFree(const Box& box) const {
  return std::none_of(taken_.begin(), taken_.end(), [&](const TakenBox& t) { return touchesOrOverlaps(box, t.box); });
}

void LabelSpace::take(const Box& box, TakenKind kind, std::string text, Vec2 anchor) {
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
  if (box.width() > width - 2 * margin || box.height() > height - 2 * margin) return false;
  auto axis = [&](double lo, double hi, double size) {
    if (lo < margin) return margin - lo;
    if (hi > size - margin) return size - margin - hi;
    return 0.0;
  };
  *shift = {axis(box.x0, box.x1, width), axis(box.y0, box.y1, height)};
  return true;
}

bool stepAside(const LabelSpace& space, const Box& box, const View& view, double margin, Vec2* shift) {
  const double reachX = box.width() / 2;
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
  const Vec2 d = labelOffsetAroundBoxes(box, hit, view, margin, near, margin);
  if (d.x == 0.0 && d.y == 0.0) return false;
  if (std::fabs(d.x) > reachX || std::fabs(d.y) > reachY || !space.isFree(shifted(box, d))) return false;
  *shift = d;
  return true;
}

namespace {

// The moves of `box` within `reach` worth trying, inside the frame, and the
// taken boxes such a move could meet: to the edges of the taken boxes nearby, and to the ends,
// quarters and middle of the reach.
struct StepCandidates {
  std::vector<Vec2> moves;
  std::vector<Box> near;
};

StepCandidates stepCandidates(const LabelSpace& space, const Box& box, const View& view, double margin,
                              const Box& reach) {
  StepCandidates found;
  const double loX = reach.x0;
  const double hiX = reach.x1;
  const double loY = reach.y0;
  const double hiY = reach.y1;
  if (!(loX <= hiX && loY <= hiY)) return found;
  std::vector<double> dxs{0.0, loX, loX / 2, hiX / 2, hiX};
  std::vector<double> dys{0.0, loY, loY / 2, hiY / 2, hiY};
  // Only what the box could reach takes part, which keeps the search short on a full frame.
  const Box around{box.x0 + loX - margin, box.y0 + loY - margin, box.x1 + hiX + margin, box.y1 + hiY + margin};
  for (const TakenBox& t : space.taken()) {
    if (!touchesOrOverlaps(around, t.box)) continue;
    found.near.push_back(t.box);
    dxs.push_back(t.box.x0 - margin - box.x1);
    dxs.push_back(t.box.x1 + margin - box.x0);
    dys.push_back(t.box.y0 - margin - box.y1);
    dys.push_back(t.box.y1 + margin - box.y0);
  }
  auto keepWithin = [](std::vector<double>* list, double lo, double hi) {
    std::erase_if(*list, [&](double d) { return d < lo || d > hi; });
    std::sort(list->begin(), list->end());
    list->erase(std::unique(list->begin(), list->end()), list->end());
  };
  keepWithin(&dxs, loX, hiX);
  keepWithin(&dys, loY, hiY);

  for (double dx : dxs) {
    for (double dy : dys) {
      if (dx == 0.0 && dy == 0.0) continue;
      const Box moved = shifted(box, {dx, dy});
      if (moved.x0 < margin || moved.y0 < margin || moved.x1 > view.width - margin || moved.y1 > view.height - margin)
        continue;
      found.moves.push_back({dx, dy});
    }
  }
  return found;
}

double squaredLength(const Vec2& d) { return d.x * d.x + d.y * d.y; }

// A moved box can only meet what meets the reach around it, so the nearby boxes tell exactly.
bool freeOf(const std::vector<Box>& near, const Box& box) {
  return std::none_of(near.begin(), near.end(), [&](const Box& t) { return touchesOrOverlaps(box, t); });
}

Box reachKeepingPoint(const Box& box, Vec2 point) {
  return {point.x - box.x1, point.y - box.y1, point.x - box.x0, point.y - box.y0};
}

}  // namespace

std::vector<Vec2> stepsAside(const LabelSpace& space, const Box& box, const View& view, double margin, Vec2 point) {
  return stepsWithin(space, box, view, margin, reachKeepingPoint(box, point));
}

std::vector<Vec2> stepsWithin(const LabelSpace& space, const Box& box, const View& view, double margin,
                              const Box& reach) {
  StepCandidates found = stepCandidates(space, box, view, margin, reach);
  std::erase_if(found.moves, [&](const Vec2& d) { return !freeOf(found.near, shifted(box, d)); });
  std::stable_sort(found.moves.begin(), found.moves.end(),
                   [](const Vec2& a, const Vec2& b) { return squaredLength(a) < squaredLength(b); });
  return found.moves;
}

std::optional<Vec2> firstStepWithin(const LabelSpace& space, const Box& box, const View& view, double margin,
                                    const Box& reach, size_t tries, const std::function<bool(const Box&)>& fits) {
  const StepCandidates found = stepCandidates(space, box, view, margin, reach);
  // The free moves, shortest first, equal lengths in the order found, as the sorted list gives
  // them; at most `tries` are asked, so they come off a heap rather than out of a whole sort.
  std::vector<std::pair<double, uint32_t>> order;
  for (uint32_t i = 0; i < found.moves.size(); ++i)
    if (freeOf(found.near, shifted(box, found.moves[i]))) order.emplace_back(squaredLength(found.moves[i]), i);
  const auto later = std::greater<std::pair<double, uint32_t>>();
  std::make_heap(order.begin(), order.end(), later);
  for (; !order.empty() && tries > 0; --tries) {
    std::pop_heap(order.begin(), order.end(), later);
    const Vec2 d = found.moves[order.back().second];
    order.pop_back();
    if (fits(shifted(box, d))) return d;
  }
  return std::nullopt;
}

std::optional<Vec2> firstStepAside(const LabelSpace& space, const Box& box, const View& view, double margin,
                                   Vec2 point, size_t tries, const std::function<bool(const Box&)>& fits) {
  return firstStepWithin(space, box, view, margin, reachKeepingPoint(box, point), tries, fits);
}

bool insideGlobe(const Projector& projector, const Box& box) {
  if (projector.view.projection != kProjectionGlobe) return true;
  // The rim is convex, so a box whose corners lie inside it lies inside as a whole.
  const GlobeRim rim(projector);
  return rim.covers(box.x0, box.y0, 0.0) && rim.covers(box.x1, box.y0, 0.0) && rim.covers(box.x0, box.y1, 0.0) &&
         rim.covers(box.x1, box.y1, 0.0);
}

}  // namespace ot

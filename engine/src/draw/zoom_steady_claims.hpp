#pragma once
// Which of a list of claims on screen space (boxes by map points, most important first) are shown
// so that along a zoom each one appears or leaves at most once.
//
// Placing greedily, a claim that a more important one hides can show for a frame or two while that
// one is hidden by a third. Here every claim gets the least zoom factor (against the frame's own
// scale) from which on it is shown: its points move apart with the zoom while its box keeps its
// size, so a more important claim meets it over one range of factors, and it waits until the end
// of that range wherever the other shows within it. Only the frame's own geometry takes part, so a
// frame depends on nothing but its parameters.

#include <vector>

#include "ot/geometry2d.hpp"

namespace ot {

struct ScreenClaim {
  Box box;        // on the frame as it is
  Vec2 anchor;    // the map point the box stands by; it moves with the zoom, the box keeps its size
  int after = -1; // a claim shown only with this earlier one (a place's name with its dot), or -1
  bool possible = true;  // false: shown at no zoom here (the frame's other texts or edge hold it)
};

// Per claim, in order, whether it is shown on this frame. Zoom factors from 1 / reach to reach
// are looked at; two claims shown together never touch.
std::vector<bool> zoomSteadyShown(const std::vector<ScreenClaim>& claims, double reach);

}  // namespace ot

#pragma once
// Which of a list of claims on screen space (boxes by map points, most important first) are shown
// so that along a zoom each one appears or leaves at most once.
//
// Placing greedily, a claim that a more important one hides can show for a frame or two while that
// one is hidden by a third. Here every claim gets the least zoom factor (against the frame's own
// scale) from which on it is shown: its point moves away from the frame's centre with the zoom
// while its box keeps its size, so a more important claim meets it over one range of factors, and
// it waits until the end of that range wherever the other shows within it. Only the frame's own
// geometry takes part, so a frame depends on nothing but its parameters.

#include <vector>

#include "ot/geometry2d.hpp"

namespace ot {

// Where a claim's box stands over a range of zoom factors: the box as it would stand at factor 1,
// keeping its place beside the claim's point as the point moves.
struct ClaimPiece {
  Box box;
  double from = 0.0;
  double to = 0.0;
};

struct ScreenClaim {
  Vec2 anchor;  // the map point on the frame at factor 1
  ClaimPiece own;  // where it stands beside its point
  // Where the claim may stand while its own place is taken (a name on the other side of its dot),
  // or none when `hasAside` is false; it is left again once its own place is free.
  ClaimPiece aside;
  bool hasAside = false;
  int after = -1;        // shown only with this earlier claim (a place's name with its dot), or -1
  bool fixed = false;    // stands on the frame whatever the zoom (a panel, an earlier layer's text)
  bool possible = true;  // false: shown at no zoom here
};

// How a claim shows at factor 1.
enum class ClaimShown { No, Own, Aside };

// Per claim, in order, how it is shown at factor 1. Factors from 1 / reachOut to reachIn are
// looked at; two claims shown together never touch.
std::vector<ClaimShown> zoomSteadyShown(const std::vector<ScreenClaim>& claims, double reachOut, double reachIn);

// The largest zoom factor at which `point` still lies on a frame of `width` × `height` pixels
// zoomed about its centre.
double factorLeavingFrame(Vec2 point, double width, double height);

}  // namespace ot

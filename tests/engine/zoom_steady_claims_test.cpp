// Claims on screen space settled over a range of zooms: a claim that a more important one will
// meet within reach waits for it, so along a zoom no claim shows, goes and shows again.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "draw/world_names/zoom_steady_claims.hpp"

namespace {

using ot::Box;
using ot::ClaimShown;
using ot::ScreenClaim;
using ot::Vec2;

constexpr double kWidth = 1000;
constexpr double kHeight = 1000;
constexpr double kReach = 2.0;

// A point of the map at zoom factor 1 and a box beside it (relative to the point).
struct Item {
  Vec2 point;
  Box beside;
  int after = -1;
};

// The claims of `items` on a frame zoomed by `factor` about its centre.
std::vector<ScreenClaim> claimsAt(const std::vector<Item>& items, double factor) {
  std::vector<ScreenClaim> claims;
  for (const Item& item : items) {
    const Vec2 p{kWidth / 2 + (item.point.x - kWidth / 2) * factor, kHeight / 2 + (item.point.y - kHeight / 2) * factor};
    ScreenClaim c;
    c.anchor = p;
    c.own = {{p.x + item.beside.x0, p.y + item.beside.y0, p.x + item.beside.x1, p.y + item.beside.y1},
                   0.0,
                   ot::factorLeavingFrame(p, kWidth, kHeight)};
    c.after = item.after;
    claims.push_back(c);
  }
  return claims;
}

bool touch(const Box& a, const Box& b) { return a.x0 <= b.x1 && b.x0 <= a.x1 && a.y0 <= b.y1 && b.y0 <= a.y1; }

const Box kNameRight{5, -10, 105, 10};

TEST(ZoomSteadyClaims, AClaimWaitsForAMoreImportantOneThatWillMeetIt) {
  // On one row: the first claim frees the second from factor 1.2 on, the second frees the third
  // from 1.5 on. Placed greedily at factor 1 the third would show, then go at 1.2 and come back.
  const std::vector<Item> items = {{{500, 500}, kNameRight}, {{500 + 100 / 1.2, 500}, kNameRight},
                                   {{500 + 100 / 1.2 + 100 / 1.5, 500}, kNameRight}};
  struct Case {
    double factor;
    std::vector<ClaimShown> expected;
  };
  const Case cases[] = {
      {1.0, {ClaimShown::Own, ClaimShown::No, ClaimShown::No}},
      {1.3, {ClaimShown::Own, ClaimShown::Own, ClaimShown::No}},
      {1.6, {ClaimShown::Own, ClaimShown::Own, ClaimShown::Own}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.factor);
    EXPECT_EQ(ot::zoomSteadyShown(claimsAt(items, c.factor), kReach, kReach), c.expected);
  }
}

TEST(ZoomSteadyClaims, AsideWhileItsOwnPlaceIsTakenAndNeverOnAFixedBox) {
  // The second point lies left of the first, its name on its right runs onto the first's name
  // over the whole reach; its other side is free. The third's box lies on a fixed panel.
  std::vector<ScreenClaim> claims = claimsAt(
      {{{500, 500}, kNameRight}, {{450, 500}, kNameRight}, {{500, 300}, kNameRight}}, 1.0);
  claims[1].aside = {{450 - 105, 490, 450 - 5, 510}, 0.0, INFINITY};
  claims[1].hasAside = true;
  ScreenClaim panel;
  panel.anchor = {kWidth / 2, kHeight / 2};
  panel.own = {{400, 280, 700, 320}, 0.0, INFINITY};
  panel.fixed = true;
  claims.insert(claims.begin(), panel);
  EXPECT_EQ(ot::zoomSteadyShown(claims, kReach, kReach),
            (std::vector<ClaimShown>{ClaimShown::No, ClaimShown::Own, ClaimShown::Aside, ClaimShown::No}));
}

TEST(ZoomSteadyClaims, OnACrowdedZoomEachClaimShowsOverOneRunAndShownClaimsNeverTouch) {
  // Dots with names to their right, scattered round the centre, the larger places first.
  std::vector<Item> items;
  uint32_t seed = 12345;
  const auto next = [&seed] {
    seed = seed * 1664525u + 1013904223u;
    return (seed >> 8) / double(1 << 24);
  };
  for (int i = 0; i < 60; ++i) {
    const Vec2 p{300 + 400 * next(), 300 + 400 * next()};
    items.push_back({p, {-4, -4, 4, 4}});
    items.push_back({p, {5, -10, 5 + 40 + 80 * next(), 10}, static_cast<int>(items.size()) - 1});
  }
  constexpr int kSteps = 96;
  std::vector<std::string> runs(items.size());
  int fewest = static_cast<int>(items.size());
  for (int step = 0; step < kSteps; ++step) {
    const double factor = std::pow(2.0, 2.0 * step / (kSteps - 1));  // two zoom steps in
    const std::vector<ScreenClaim> claims = claimsAt(items, factor);
    const std::vector<ClaimShown> shown = ot::zoomSteadyShown(claims, kReach, kReach);
    int count = 0;
    for (size_t i = 0; i < items.size(); ++i) {
      runs[i] += shown[i] == ClaimShown::No ? '.' : '#';
      if (shown[i] == ClaimShown::No) continue;
      ++count;
      for (size_t j = 0; j < i; ++j)
        if (shown[j] != ClaimShown::No && items[i].after != static_cast<int>(j)) {
          EXPECT_FALSE(touch(claims[i].own.box, claims[j].own.box)) << "step " << step << ": " << i << ", " << j;
        }
    }
    fewest = std::min(fewest, count);
  }
  // Crowded: not all show at first; and no claim shows, goes and shows again.
  EXPECT_LT(fewest, static_cast<int>(items.size()) / 2);
  for (size_t i = 0; i < items.size(); ++i) EXPECT_EQ(runs[i].find("#.#"), std::string::npos) << i << ": " << runs[i];
  for (size_t i = 0; i < items.size(); ++i) EXPECT_EQ(runs[i].find("#."), runs[i].rfind("#.")) << i << ": " << runs[i];
}

}  // namespace

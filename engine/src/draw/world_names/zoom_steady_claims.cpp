#include "draw/world_names/zoom_steady_claims.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <unordered_map>
#include <utility>

namespace ot {

namespace {

struct Range {
  double lo;
  double hi;
  bool empty() const { return !(lo <= hi); }
};

Range overlap(Range a, Range b) { return {std::max(a.lo, b.lo), std::min(a.hi, b.hi)}; }

// The factors k > 0 for which |a k + b| <= e.
Range along(double a, double b, double e) {
  if (a == 0.0) return std::fabs(b) <= e ? Range{0.0, INFINITY} : Range{1.0, 0.0};
  const double k0 = (-e - b) / a;
  const double k1 = (e - b) / a;
  return {std::max(0.0, std::min(k0, k1)), std::max(k0, k1)};
}

// The zoom factors over which two boxes touch or overlap while the gap between their points grows
// with the factor (a fixed box's point is the frame's centre, which does not move).
Range meeting(Vec2 pa, const ClaimPiece& a, Vec2 pb, const ClaimPiece& b) {
  const double dx = pa.x - pb.x;
  const double dy = pa.y - pb.y;
  const double cx = ((a.box.x0 + a.box.x1) - (b.box.x0 + b.box.x1)) / 2 - dx;
  const double cy = ((a.box.y0 + a.box.y1) - (b.box.y0 + b.box.y1)) / 2 - dy;
  const Range met = overlap(along(dx, cx, (a.box.width() + b.box.width()) / 2),
                            along(dy, cy, (a.box.height() + b.box.height()) / 2));
  return overlap(met, overlap({a.from, a.to}, {b.from, b.to}));
}

// How far a claim's boxes reach from its point, each way.
Vec2 reachOf(const ScreenClaim& c) {
  Vec2 r{0.0, 0.0};
  const auto extend = [&](const Box& b) {
    r.x = std::max({r.x, std::fabs(b.x0 - c.anchor.x), std::fabs(b.x1 - c.anchor.x)});
    r.y = std::max({r.y, std::fabs(b.y0 - c.anchor.y), std::fabs(b.y1 - c.anchor.y)});
  };
  extend(c.own.box);
  if (c.hasAside) extend(c.aside.box);
  return r;
}

// The earlier claims a claim may meet: two points whose boxes reach r1 and r2 from them meet at
// no factor k >= lo once their gap exceeds (r1 + r2) / lo, so points are kept in cells that wide
// and only the neighbouring cells are looked at. Fixed claims are always looked at.
class NearClaims {
 public:
  NearClaims(const std::vector<ScreenClaim>& claims, double lo) : claims_(claims) {
    Vec2 widest{1.0, 1.0};
    for (const ScreenClaim& c : claims) {
      if (c.fixed) continue;
      const Vec2 r = reachOf(c);
      widest = {std::max(widest.x, r.x), std::max(widest.y, r.y)};
    }
    cell_ = {2 * widest.x / lo, 2 * widest.y / lo};
  }
  void add(size_t i) {
    if (claims_[i].fixed)
      fixed_.push_back(i);
    else
      cells_[key(cellOf(claims_[i].anchor))].push_back(i);
  }
  template <typename Visit>
  void forEachNear(size_t i, Visit visit) const {
    for (size_t j : fixed_) visit(j);
    const auto [cx, cy] = cellOf(claims_[i].anchor);
    for (int64_t y = cy - 1; y <= cy + 1; ++y) {
      for (int64_t x = cx - 1; x <= cx + 1; ++x) {
        const auto found = cells_.find(key({x, y}));
        if (found == cells_.end()) continue;
        for (size_t j : found->second) visit(j);
      }
    }
  }

 private:
  std::pair<int64_t, int64_t> cellOf(Vec2 p) const {
    return {static_cast<int64_t>(std::floor(p.x / cell_.x)), static_cast<int64_t>(std::floor(p.y / cell_.y))};
  }
  static int64_t key(std::pair<int64_t, int64_t> c) { return c.first * 1000003 + c.second; }

  const std::vector<ScreenClaim>& claims_;
  Vec2 cell_;
  std::vector<size_t> fixed_;
  std::unordered_map<int64_t, std::vector<size_t>> cells_;
};

}  // namespace

double factorLeavingFrame(Vec2 point, double width, double height) {
  const double dx = std::fabs(point.x - width / 2);
  const double dy = std::fabs(point.y - height / 2);
  return std::min(dx > 0 ? width / 2 / dx : INFINITY, dy > 0 ? height / 2 / dy : INFINITY);
}

std::vector<ClaimShown> zoomSteadyShown(const std::vector<ScreenClaim>& claims, double reachOut, double reachIn) {
  const double lo = 1.0 / reachOut;
  const double hi = reachIn;
  // Per claim, where its box stands over the factors at which it is shown, within reach.
  std::vector<std::vector<ClaimPiece>> standing(claims.size());
  std::vector<double> from(claims.size(), hi);
  std::vector<ClaimShown> shown(claims.size(), ClaimShown::No);
  NearClaims near(claims, lo);
  // The least factor from which on `piece` meets no earlier claim where that one stands, looking
  // from `start` up to `end`. The latest end of every range it meets decides, whatever the order.
  const auto freeFrom = [&](size_t i, const ClaimPiece& piece, double start, double end) {
    const ScreenClaim& c = claims[i];
    double free = start;
    near.forEachNear(i, [&](size_t j) {
      if (j == i || static_cast<int>(j) == c.after) return;
      for (const ClaimPiece& other : standing[j]) {
        const Range met = meeting(c.anchor, piece, claims[j].anchor, other);
        const Range blocked = overlap(met, {start, end});
        if (!blocked.empty()) free = std::max(free, blocked.hi);
      }
    });
    return free;
  };
  const auto onFrame = [](const ClaimPiece& p) { return p.from <= 1.0 && 1.0 <= p.to; };
  for (size_t i = 0; i < claims.size(); ++i) {
    const ScreenClaim& c = claims[i];
    near.add(i);
    if (c.fixed) {
      standing[i].push_back(c.own);
      continue;
    }
    if (!c.possible) continue;
    const double first = c.after >= 0 ? std::max(lo, from[static_cast<size_t>(c.after)]) : lo;
    const double start = freeFrom(i, c.own, first, hi);
    from[i] = start;
    ClaimPiece own = c.own;
    own.from = std::max(own.from, start);
    if (own.from < std::min(own.to, hi)) standing[i].push_back(own);
    // A claim that a shown one touches at factor 1 starts at 1 or later.
    if (start < 1.0 && onFrame(c.own)) shown[i] = ClaimShown::Own;
    if (!c.hasAside || start <= first) continue;
    // Until its own place is free the claim may stand aside, from where that is free on.
    ClaimPiece aside = c.aside;
    aside.from = std::max(aside.from, first);
    aside.to = std::min(aside.to, start);
    if (!(aside.from <= aside.to)) continue;
    aside.from = freeFrom(i, aside, aside.from, aside.to);
    if (!(aside.from < aside.to)) continue;
    standing[i].push_back(aside);
    from[i] = aside.from;
    if (aside.from < 1.0 && 1.0 < aside.to) shown[i] = ClaimShown::Aside;
  }
  return shown;
}

}  // namespace ot

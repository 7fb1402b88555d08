#include "draw/zoom_steady_claims.hpp"

#include <algorithm>
#include <cmath>

namespace ot {

namespace {

struct Range {
  double lo;
  double hi;
  bool empty() const { return !(lo <= hi); }
};

// The factors k > 0 for which |a k + b| <= e.
Range along(double a, double b, double e) {
  if (a == 0.0) return std::fabs(b) <= e ? Range{0.0, INFINITY} : Range{1.0, 0.0};
  const double k0 = (-e - b) / a;
  const double k1 = (e - b) / a;
  return {std::max(0.0, std::min(k0, k1)), std::max(k0, k1)};
}

// The zoom factors over which two claims' boxes touch or overlap: the gap between their points
// grows with the factor, their boxes keep their size and their place beside their points.
Range meeting(const ScreenClaim& a, const ScreenClaim& b) {
  const double dx = a.anchor.x - b.anchor.x;
  const double dy = a.anchor.y - b.anchor.y;
  const double cx = ((a.box.x0 + a.box.x1) - (b.box.x0 + b.box.x1)) / 2 - dx;
  const double cy = ((a.box.y0 + a.box.y1) - (b.box.y0 + b.box.y1)) / 2 - dy;
  const Range x = along(dx, cx, (a.box.width() + b.box.width()) / 2);
  const Range y = along(dy, cy, (a.box.height() + b.box.height()) / 2);
  return {std::max(x.lo, y.lo), std::min(x.hi, y.hi)};
}

}  // namespace

std::vector<bool> zoomSteadyShown(const std::vector<ScreenClaim>& claims, double reach) {
  const double lo = 1.0 / reach;
  const double hi = reach;
  // From which factor on each claim shows; `hi` or more: not within reach.
  std::vector<double> from(claims.size(), hi);
  for (size_t i = 0; i < claims.size(); ++i) {
    const ScreenClaim& c = claims[i];
    if (!c.possible) continue;
    double start = lo;
    if (c.after >= 0) start = std::max(start, from[static_cast<size_t>(c.after)]);
    for (size_t j = 0; j < i && start < hi; ++j) {
      if (from[j] >= hi || static_cast<int>(j) == c.after) continue;
      const Range met = meeting(c, claims[j]);
      // Only where the other is shown: from its own start on.
      const Range blocked{std::max({met.lo, from[j], lo}), std::min(met.hi, hi)};
      if (!blocked.empty()) start = std::max(start, blocked.hi);
    }
    from[i] = start;
  }
  std::vector<bool> shown(claims.size());
  // A claim that a shown one touches at the frame's own factor 1 starts at 1 or later.
  for (size_t i = 0; i < claims.size(); ++i) shown[i] = from[i] < 1.0;
  return shown;
}

}  // namespace ot

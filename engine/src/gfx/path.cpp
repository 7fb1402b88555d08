/*
 * Records outlines as two parallel arrays: one command per step, plus the points it consumes
 * (Move, Line and Seam take one, Quad two, Cubic three, Close none). The current figure's state
 * (none, open or closed) and its start point decide whether a segment first needs an implicit
 * move. Non-finite input never reaches the arrays: a bad end point drops the segment, a bad
 * control point turns a curve into a line, and a bad move ends the figure. The shape helpers build
 * on these calls, and boundingBox replays the arrays with the same point counts to find the
 * curves' tight extent.
 */
#include "ot/path.hpp"

#include <algorithm>
#include <cmath>

namespace ot {

namespace {

bool finite(double x, double y) { return std::isfinite(x) && std::isfinite(y); }

// Cubic approximation of a quarter circle.
constexpr double kKappa = 0.5522847498307936;

// Extremes of one coordinate of a quadratic Bézier inside (0, 1).
void quadExtremes(double p0, double p1, double p2, double* lo, double* hi) {
  // The derivative vanishes at t = (p0 − p1) / (p0 − 2p1 + p2); a zero denominator means the
  // coordinate is linear and has no inner extreme.
  const double den = p0 - 2.0 * p1 + p2;
  if (den == 0.0) return;
  const double t = (p0 - p1) / den;
  if (t <= 0.0 || t >= 1.0) return;
  const double u = 1.0 - t;
  // Example: 0, 2, 0 gives t = −2 / −4 = 0.5 and v = 1, so hi grows to 1 although both end points
  // are 0.
  const double v = u * u * p0 + 2.0 * u * t * p1 + t * t * p2;
  *lo = std::min(*lo, v);
  *hi = std::max(*hi, v);
}

double cubicAt(double p0, double p1, double p2, double p3, double t) {
  const double u = 1.0 - t;
  return u * u * u * p0 + 3.0 * u * u * t * p1 + 3.0 * u * t * t * p2 + t * t * t * p3;
}

// Extremes of one coordinate of a cubic Bézier: roots of its derivative inside (0, 1).
void cubicExtremes(double p0, double p1, double p2, double p3, double* lo, double* hi) {
  // The derivative divided by 3 is a t² + b t + c; a near-zero a falls back to the linear root,
  // and a negative discriminant leaves no turning point.
  const double a = -p0 + 3.0 * p1 - 3.0 * p2 + p3;
  const double b = 2.0 * (p0 - 2.0 * p1 + p2);
  const double c = p1 - p0;
  double roots[2];
  int n = 0;
  if (std::abs(a) < 1e-12) {
    if (b != 0.0) roots[n++] = -c / b;
  } else {
    const double disc = b * b - 4.0 * a * c;
    if (disc >= 0.0) {
      const double s = std::sqrt(disc);
      roots[n++] = (-b + s) / (2.0 * a);
      roots[n++] = (-b - s) / (2.0 * a);
    }
  }
  for (int i = 0; i < n; ++i) {
    const double t = roots[i];
    // Roots at or beyond the ends are skipped because the ends are already in the box; a NaN root
    // also fails this test.
    if (!(t > 0.0 && t < 1.0)) continue;
    const double v = cubicAt(p0, p1, p2, p3, t);
    *lo = std::min(*lo, v);
    *hi = std::max(*hi, v);
  }
}

}  // namespace

void Path::moveTo(double x, double y) {
  if (!finite(x, y)) {
    // The figure ends here; the next finite point starts a new one.
    figure_ = Figure::None;
    return;
  }
  commands_.push_back(PathCommand::Move);
  points_.push_back({x, y});
  figure_ = Figure::Open;
  figureStart_ = {x, y};
}

void Path::beginSegment(double startX, double startY) {
  // After a close, a new segment restarts from the figure's start with a fresh Move, so the closed
  // figure stays closed; with no figure, the segment's first given point becomes the start.
  if (figure_ == Figure::Closed) {
    moveTo(figureStart_.x, figureStart_.y);
  } else if (figure_ == Figure::None) {
    moveTo(startX, startY);
  }
}

void Path::lineTo(double x, double y) { addStraight(PathCommand::Line, x, y); }

void Path::seamTo(double x, double y) { addStraight(PathCommand::Seam, x, y); }

void Path::addStraight(PathCommand command, double x, double y) {
  if (!finite(x, y)) return;
  // With no figure open, the point only starts one: it is stored as a Move, not a Line.
  if (figure_ == Figure::None) {
    moveTo(x, y);
    return;
  }
  beginSegment(x, y);
  commands_.push_back(command);
  points_.push_back({x, y});
}

void Path::quadTo(double cx, double cy, double x, double y) {
  // A non-finite control point reduces the curve to a straight line to its end.
  if (!finite(cx, cy)) {
    lineTo(x, y);
    return;
  }
  if (!finite(x, y)) return;
  // Passing the control point means that, with no figure open, the curve starts at it.
  beginSegment(cx, cy);
  commands_.push_back(PathCommand::Quad);
  points_.push_back({cx, cy});
  points_.push_back({x, y});
}

void Path::cubicTo(double c1x, double c1y, double c2x, double c2y, double x, double y) {
  if (!finite(c1x, c1y) || !finite(c2x, c2y)) {
    lineTo(x, y);
    return;
  }
  if (!finite(x, y)) return;
  beginSegment(c1x, c1y);
  commands_.push_back(PathCommand::Cubic);
  points_.push_back({c1x, c1y});
  points_.push_back({c2x, c2y});
  points_.push_back({x, y});
}

void Path::close() {
  // Closing twice, or with no figure, adds nothing.
  if (figure_ != Figure::Open) return;
  commands_.push_back(PathCommand::Close);
  figure_ = Figure::Closed;
}

void Path::addRect(double x, double y, double w, double h) {
  if (!finite(x, y) || !finite(w, h)) return;
  moveTo(x, y);
  lineTo(x + w, y);
  lineTo(x + w, y + h);
  lineTo(x, y + h);
  close();
}

void Path::addRoundRect(double x, double y, double w, double h, double radius) {
  if (!finite(x, y) || !finite(w, h) || !std::isfinite(radius)) return;
  // The radius is held to half the smaller side: w = 10, h = 4 and radius 5 give r = 2; a zero or
  // negative radius falls back to a plain rectangle.
  const double r = std::min({std::max(radius, 0.0), std::abs(w) / 2.0, std::abs(h) / 2.0});
  if (r <= 0.0) {
    addRect(x, y, w, h);
    return;
  }
  // Each corner's control points lie k from its arc's ends along the sides.
  const double k = r * kKappa;
  const double x1 = x + w;
  const double y1 = y + h;
  moveTo(x + r, y);
  lineTo(x1 - r, y);
  cubicTo(x1 - r + k, y, x1, y + r - k, x1, y + r);
  lineTo(x1, y1 - r);
  cubicTo(x1, y1 - r + k, x1 - r + k, y1, x1 - r, y1);
  lineTo(x + r, y1);
  cubicTo(x + r - k, y1, x, y1 - r + k, x, y1 - r);
  lineTo(x, y + r);
  cubicTo(x, y + r - k, x + r - k, y, x + r, y);
  close();
}

void Path::addCircle(double cx, double cy, double r) { addEllipse(cx, cy, r, r); }

void Path::addEllipse(double cx, double cy, double rx, double ry) {
  if (!finite(cx, cy) || !finite(rx, ry)) return;
  // Negative radii count by their size, so the traversal order stays the same.
  rx = std::abs(rx);
  ry = std::abs(ry);
  const double kx = rx * kKappa;
  const double ky = ry * kKappa;
  moveTo(cx + rx, cy);
  cubicTo(cx + rx, cy + ky, cx + kx, cy + ry, cx, cy + ry);
  cubicTo(cx - kx, cy + ry, cx - rx, cy + ky, cx - rx, cy);
  cubicTo(cx - rx, cy - ky, cx - kx, cy - ry, cx, cy - ry);
  cubicTo(cx + kx, cy - ry, cx + rx, cy - ky, cx + rx, cy);
  close();
}

void Path::addPath(const Path& other) { addPath(other, 0.0, 0.0); }

void Path::addPath(const Path& other, double dx, double dy) {
  // Adding a path to itself goes through a copy, so the insert never reads from the vectors it is
  // growing.
  if (!finite(dx, dy) || &other == this) {
    if (&other == this) {
      const Path copy = other;
      addPath(copy, dx, dy);
    }
    return;
  }
  commands_.insert(commands_.end(), other.commands_.begin(), other.commands_.end());
  points_.reserve(points_.size() + other.points_.size());
  for (const Vec2& p : other.points_) points_.push_back({p.x + dx, p.y + dy});
  // The figure state carries over, so later segments continue the added path's last figure,
  // shifted by the same offset.
  figure_ = other.figure_;
  figureStart_ = {other.figureStart_.x + dx, other.figureStart_.y + dy};
}

void Path::translate(double dx, double dy) {
  if (!finite(dx, dy)) return;
  for (Vec2& p : points_) {
    p.x += dx;
    p.y += dy;
  }
  figureStart_.x += dx;
  figureStart_.y += dy;
}

void Path::clear() {
  commands_.clear();
  points_.clear();
  // figureStart_ needs no reset: the next moveTo sets it before any segment reads it.
  figure_ = Figure::None;
  figuresDisjoint_ = false;
  strokeOverlapsResolved_ = false;
  strokeCoverageByFigure_ = false;
}

void Path::reserve(std::size_t points) {
  points_.reserve(points);
  commands_.reserve(points);
}

std::optional<Box> Path::boundingBox() const {
  if (points_.empty()) return std::nullopt;
  // The box starts at the first point, and i walks points_ in step with the commands.
  Box box{points_[0].x, points_[0].y, points_[0].x, points_[0].y};
  std::size_t i = 0;
  Vec2 current = points_[0];
  for (PathCommand cmd : commands_) {
    switch (cmd) {
      case PathCommand::Move:
      case PathCommand::Line:
      case PathCommand::Seam:
        current = points_[i++];
        extend(&box, current.x, current.y);
        break;
      case PathCommand::Quad: {
        const Vec2 c = points_[i];
        const Vec2 e = points_[i + 1];
        i += 2;
        extend(&box, e.x, e.y);
        // Only end points and turning points on the curve widen the box; control points off the
        // curve do not, so the box stays tight.
        quadExtremes(current.x, c.x, e.x, &box.x0, &box.x1);
        quadExtremes(current.y, c.y, e.y, &box.y0, &box.y1);
        current = e;
        break;
      }
      case PathCommand::Cubic: {
        const Vec2 c1 = points_[i];
        const Vec2 c2 = points_[i + 1];
        const Vec2 e = points_[i + 2];
        i += 3;
        extend(&box, e.x, e.y);
        cubicExtremes(current.x, c1.x, c2.x, e.x, &box.x0, &box.x1);
        cubicExtremes(current.y, c1.y, c2.y, e.y, &box.y0, &box.y1);
        current = e;
        break;
      }
      case PathCommand::Close:
        break;
    }
  }
  return box;
}

}  // namespace ot

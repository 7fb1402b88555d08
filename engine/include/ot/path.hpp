#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "ot/geometry2d.hpp"

namespace ot {

// Seam: a line that the same line run the other way in the same path cancels (where neighbouring
// shapes of one fill meet). Fills treat it as a line or leave it out, alike; strokes must not meet
// one.
enum class PathCommand : uint8_t { Move, Line, Quad, Cubic, Close, Seam };

// How many points the command takes.
constexpr std::size_t pointsOf(PathCommand command) {
  switch (command) {
    case PathCommand::Move:
    case PathCommand::Line:
    case PathCommand::Seam:
      return 1;
    case PathCommand::Quad:
      return 2;
    case PathCommand::Cubic:
      return 3;
    case PathCommand::Close:
      break;
  }
  return 0;
}

// A vector path of figures made of lines and Bézier curves. Non-finite coordinates never enter it:
// a move to such a point is dropped (the next finite point starts the figure), a line or curve
// with such a point is dropped, except that a curve whose end point is finite becomes a line.
class Path {
 public:
  void moveTo(double x, double y);
  void lineTo(double x, double y);
  void seamTo(double x, double y);
  void quadTo(double cx, double cy, double x, double y);
  void cubicTo(double c1x, double c1y, double c2x, double c2y, double x, double y);
  void close();

  // Closed figures, each clockwise on the screen.
  void addRect(double x, double y, double w, double h);
  void addBox(const Box& box) { addRect(box.x0, box.y0, box.x1 - box.x0, box.y1 - box.y0); }
  void addRoundRect(double x, double y, double w, double h, double radius);
  void addCircle(double cx, double cy, double r);
  void addEllipse(double cx, double cy, double rx, double ry);

  void addPath(const Path& other);
  void addPath(const Path& other, double dx, double dy);
  void translate(double dx, double dy);

  // Forgets every figure, and the settings below.
  void clear();
  // The maker's promise that no two figures overlap and none overlaps itself (touching along an
  // edge is fine). Coverage then follows from the windings' sum alone, which is faster.
  void setFiguresDisjoint(bool disjoint) { figuresDisjoint_ = disjoint; }
  bool figuresDisjoint() const { return figuresDisjoint_; }
  // For lines that cross one another everywhere, as in a mesh: a stroke then covers each pixel
  // as much as the lines' union does, at a cost that grows with the crossings. Without it the
  // stroke's outline adds up its windings where it overlaps itself: where lines meet or fold at a
  // sharp join, which moves a few edge pixels by a fraction of their coverage.
  void setStrokeOverlapsResolved(bool resolved) { strokeOverlapsResolved_ = resolved; }
  bool strokeOverlapsResolved() const { return strokeOverlapsResolved_; }
  // For many thin lines that meet and cross, as in a mesh, at about the cost of the lines alone:
  // each figure is stroked on its own, and a pixel keeps uncovered the product of what each
  // figure leaves of it. Where lines cross that is close to their union; never their sum, which
  // turns a pixel solid wherever a few lines meet in it.
  void setStrokeCoverageByFigure(bool byFigure) { strokeCoverageByFigure_ = byFigure; }
  bool strokeCoverageByFigure() const { return strokeCoverageByFigure_; }
  // True when the path holds no command at all.
  bool isEmpty() const { return commands_.empty(); }
  std::size_t commandCount() const { return commands_.size(); }
  void reserve(std::size_t points);

  // The tight box around every figure, curves included; none for an empty path.
  std::optional<Box> boundingBox() const;

  // Commands and their points: Move, Line and Seam take one point, Quad two, Cubic three, Close
  // none.
  const std::vector<PathCommand>& commands() const { return commands_; }
  const std::vector<Vec2>& points() const { return points_; }

 private:
  // Makes sure a figure is open before a line or curve: after close() the figure restarts at the
  // closed figure's start; with no figure at all it starts at `start`.
  void beginSegment(double startX, double startY);
  // A line or seam to (x, y).
  void addStraight(PathCommand command, double x, double y);

  enum class Figure : uint8_t { None, Open, Closed };

  std::vector<PathCommand> commands_;
  std::vector<Vec2> points_;
  Figure figure_ = Figure::None;
  bool figuresDisjoint_ = false;
  bool strokeOverlapsResolved_ = false;
  bool strokeCoverageByFigure_ = false;
  Vec2 figureStart_;
};

}  // namespace ot

/*
 * Replays a span of a path's commands on a Cairo context, mapping each point through the matrix
 * into device space. The point index starts at `point` and advances by each command's point count,
 * so that index must match where command `first` begins.
 */
#include "gfx/cairo_path.hpp"

#include <vector>

#include "gfx/device_space.hpp"

namespace ot {

void feedCairoPath(cairo_t* cr, const Path& path, std::size_t first, std::size_t end, std::size_t point,
                   const Matrix2D& m) {
  const std::vector<Vec2>& pts = path.points();
  const std::vector<PathCommand>& commands = path.commands();
  const auto toDevice = [&](Vec2 p) { return toDeviceSpace(m, p); };
  std::size_t i = point;
  Vec2 current;
  Vec2 start;
  for (std::size_t c = first; c < end; ++c) {
    switch (commands[c]) {
      case PathCommand::Move:
        current = start = toDevice(pts[i++]);
        cairo_move_to(cr, current.x, current.y);
        break;
      case PathCommand::Line:
      case PathCommand::Seam:
        current = toDevice(pts[i++]);
        cairo_line_to(cr, current.x, current.y);
        break;
      case PathCommand::Quad: {
        const Vec2 q = toDevice(pts[i]);
        const Vec2 e = toDevice(pts[i + 1]);
        i += 2;
        // The cubic's controls lie two thirds of the way from each end toward the quadratic
        // control; for current (0,0), q (3,3) and e (6,0) they are (2,2) and (4,2).
        cairo_curve_to(cr, current.x + 2.0 / 3.0 * (q.x - current.x), current.y + 2.0 / 3.0 * (q.y - current.y),
                       e.x + 2.0 / 3.0 * (q.x - e.x), e.y + 2.0 / 3.0 * (q.y - e.y), e.x, e.y);
        current = e;
        break;
      }
      case PathCommand::Cubic: {
        const Vec2 c1 = toDevice(pts[i]);
        const Vec2 c2 = toDevice(pts[i + 1]);
        const Vec2 e = toDevice(pts[i + 2]);
        i += 3;
        cairo_curve_to(cr, c1.x, c1.y, c2.x, c2.y, e.x, e.y);
        current = e;
        break;
      }
      case PathCommand::Close:
        cairo_close_path(cr);
        // After a close, the next curve in the span starts from the figure's start, the same point
        // Cairo itself returns to.
        current = start;
        break;
    }
  }
}

}  // namespace ot

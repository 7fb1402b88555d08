#pragma once
// Paths handed to AGG's curve flattener and stroker in device space, and the pen settings the
// engine's own rasterisers share.

#include <agg_basics.h>
#include <agg_conv_curve.h>
#include <agg_conv_stroke.h>

#include <vector>

#include "gfx/device_space.hpp"
#include "gfx/solid_raster.hpp"
#include "ot/path.hpp"

namespace ot {

// A seam as the vertex source hands it on: a command no AGG stage here gives a meaning to, which
// conv_curve passes through unchanged.
inline constexpr unsigned kSeamCommand = agg::path_cmd_ubspline;

// The path's commands as the rasteriser reads them, each point mapped into device space. For a
// stroke, a seam is a line like any other.
class DevicePath {
 public:
  DevicePath(const Path& path, const Matrix2D& m, bool seamsAsLines = false)
      : path_(path), m_(m), end_(path.commands().size()),
        seamCommand_(seamsAsLines ? static_cast<unsigned>(agg::path_cmd_line_to) : kSeamCommand) {}

  // Narrows the source to the next figure; false after the last one.
  bool nextFigure() {
    const std::vector<PathCommand>& commands = path_.commands();
    first_ = byFigure_ ? end_ : 0;
    firstPoint_ = byFigure_ ? endPoint_ : 0;
    byFigure_ = true;
    if (first_ >= commands.size()) return false;
    end_ = first_;
    endPoint_ = firstPoint_;
    do {
      endPoint_ += pointsOf(commands[end_]);
      ++end_;
    } while (end_ < commands.size() && commands[end_] != PathCommand::Move);
    return true;
  }

  // The figure's ends in device space when it is one straight line.
  bool isOneLine(Vec2* a, Vec2* b) const {
    const std::vector<PathCommand>& commands = path_.commands();
    if (end_ - first_ != 2 || commands[first_] != PathCommand::Move || commands[first_ + 1] != PathCommand::Line)
      return false;
    *a = toDeviceSpace(m_, path_.points()[firstPoint_]);
    *b = toDeviceSpace(m_, path_.points()[firstPoint_ + 1]);
    return true;
  }

  void rewind(unsigned) {
    command_ = first_;
    point_ = firstPoint_;
    curvePointsLeft_ = 0;
  }

  unsigned vertex(double* x, double* y) {
    if (curvePointsLeft_ > 0) {
      --curvePointsLeft_;
      return emit(curveCommand_, x, y);
    }
    const std::vector<PathCommand>& commands = path_.commands();
    if (command_ >= end_) return agg::path_cmd_stop;
    switch (commands[command_++]) {
      case PathCommand::Move:
        return emit(agg::path_cmd_move_to, x, y);
      case PathCommand::Line:
        return emit(agg::path_cmd_line_to, x, y);
      case PathCommand::Seam:
        return emit(seamCommand_, x, y);
      case PathCommand::Quad:
        curveCommand_ = agg::path_cmd_curve3;
        curvePointsLeft_ = 1;
        return emit(curveCommand_, x, y);
      case PathCommand::Cubic:
        curveCommand_ = agg::path_cmd_curve4;
        curvePointsLeft_ = 2;
        return emit(curveCommand_, x, y);
      case PathCommand::Close:
        break;
    }
    *x = 0.0;
    *y = 0.0;
    return static_cast<unsigned>(agg::path_cmd_end_poly) | static_cast<unsigned>(agg::path_flags_close);
  }

 private:
  unsigned emit(unsigned cmd, double* x, double* y) {
    const Vec2 d = toDeviceSpace(m_, path_.points()[point_++]);
    *x = d.x;
    *y = d.y;
    return cmd;
  }

  const Path& path_;
  Matrix2D m_;
  // The commands read: all, or one figure's; and where its points begin and end.
  bool byFigure_ = false;
  std::size_t first_ = 0;
  std::size_t end_ = 0;
  std::size_t firstPoint_ = 0;
  std::size_t endPoint_ = 0;
  std::size_t command_ = 0;
  std::size_t point_ = 0;
  unsigned seamCommand_;
  unsigned curveCommand_ = agg::path_cmd_stop;
  int curvePointsLeft_ = 0;
};

// Hands the lines of a flattened vertex source to a rasteriser (moveTo, lineTo, seamTo,
// closeFigure).
template <class VertexSource, class Raster>
void addLines(VertexSource& source, Raster& r) {
  source.rewind(0);
  double x = 0.0;
  double y = 0.0;
  for (unsigned cmd = source.vertex(&x, &y); !agg::is_stop(cmd); cmd = source.vertex(&x, &y)) {
    if (cmd == kSeamCommand) {
      r.seamTo(x, y);
    } else if (agg::is_move_to(cmd)) {
      r.moveTo(x, y);
    } else if (agg::is_vertex(cmd)) {
      r.lineTo(x, y);
    } else if (agg::is_close(cmd)) {
      r.closeFigure();
    }
  }
}

inline agg::line_cap_e aggCap(StrokeCap cap) {
  switch (cap) {
    case StrokeCap::Round:
      return agg::round_cap;
    case StrokeCap::Square:
      return agg::square_cap;
    case StrokeCap::Butt:
      break;
  }
  return agg::butt_cap;
}

inline agg::line_join_e aggJoin(StrokeJoin join) {
  switch (join) {
    case StrokeJoin::Round:
      return agg::round_join;
    case StrokeJoin::Bevel:
      return agg::bevel_join;
    case StrokeJoin::Miter:
      break;
  }
  // A miter beyond the limit becomes a bevel, as in Cairo, rather than a cut-off miter.
  return agg::miter_join_revert;
}

// How far an inner join's meeting point may lie from the corner, in half pen widths.
inline constexpr double kInnerMiterLimit = 2.0;

// Curves are cut into lines that stray at most 0.1 px from them, Cairo's default tolerance.
inline constexpr double kCurveApproximationScale = 5.0;

using PenStroke = agg::conv_stroke<agg::conv_curve<DevicePath>>;

inline void setPen(PenStroke* stroke, const SolidStroke& pen) {
  stroke->width(pen.widthPx);
  stroke->line_cap(aggCap(pen.cap));
  stroke->line_join(aggJoin(pen.join));
  stroke->miter_limit(pen.miterLimit);
  // An inner join meets at the point where the two sides cross while that lies within the pen's
  // width of the corner; beyond AGG's default reach it would loop back over the line instead, and
  // the loop's windings add up where the sum meets the outline's edge.
  stroke->inner_miter_limit(kInnerMiterLimit);
}

}  // namespace ot

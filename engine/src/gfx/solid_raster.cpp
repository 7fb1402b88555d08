#include "gfx/solid_raster.hpp"

#include <agg_basics.h>
#include <agg_conv_curve.h>
#include <agg_conv_stroke.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "gfx/coverage_plane.hpp"
#include "gfx/coverage_raster.hpp"
#include "gfx/device_space.hpp"
#include "gfx/thin_lines.hpp"

namespace ot {

namespace {

// A seam as the vertex source hands it on: a command no AGG stage here gives a meaning to, which
// conv_curve passes through unchanged.
constexpr unsigned kSeamCommand = agg::path_cmd_ubspline;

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

// The rasteriser's buffers stay with the thread, so that a frame does not allocate them again
// for every path.
CoverageRaster& raster() {
  thread_local CoverageRaster r;
  return r;
}

// The coverage plane of strokes drawn figure by figure and of adjoining fills, kept like the rasteriser.
CoveragePlane& plane() {
  thread_local CoveragePlane p;
  return p;
}

ThinLines& thinLines() {
  thread_local ThinLines lines;
  return lines;
}

bool isEmpty(const PixelClip& clip) { return clip.x1 <= clip.x0 || clip.y1 <= clip.y0; }

// Hands the lines of a flattened vertex source to the rasteriser.
template <class VertexSource>
void addLines(VertexSource& source, CoverageRaster& r) {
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

agg::line_cap_e aggCap(StrokeCap cap) {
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

agg::line_join_e aggJoin(StrokeJoin join) {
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
constexpr double kInnerMiterLimit = 2.0;

// Curves are cut into lines that stray at most 0.1 px from them, Cairo's default tolerance.
constexpr double kCurveApproximationScale = 5.0;

// Hands a path's figures to the rasteriser as a fill's edges.
void addFill(const Path& path, const Matrix2D& m, CoverageRaster& r) {
  DevicePath source(path, m);
  agg::conv_curve<DevicePath> curves(source);
  curves.approximation_scale(kCurveApproximationScale);
  addLines(curves, r);
}

using PenStroke = agg::conv_stroke<agg::conv_curve<DevicePath>>;

void setPen(PenStroke* stroke, const SolidStroke& pen) {
  stroke->width(pen.widthPx);
  stroke->line_cap(aggCap(pen.cap));
  stroke->line_join(aggJoin(pen.join));
  stroke->miter_limit(pen.miterLimit);
  // An inner join meets at the point where the two sides cross while that lies within the pen's
  // width of the corner; beyond AGG's default reach it would loop back over the line instead, and
  // the loop's windings add up where the sum meets the outline's edge.
  stroke->inner_miter_limit(kInnerMiterLimit);
}

}  // namespace

void fillSolid(const PixelTarget& target, const PixelClip& clip, const Path& path, const Matrix2D& m,
               uint32_t premultiplied, FillRule rule) {
  if (!target.data || isEmpty(clip) || path.isEmpty() || (premultiplied >> 24) == 0) return;
  CoverageRaster& r = raster();
  r.reset(clip, !path.figuresDisjoint());
  addFill(path, m, r);
  r.paint(target, premultiplied, rule);
}

void fillSolidAdjoining(const PixelTarget& target, const PixelClip& clip, const std::vector<const Path*>& paths,
                        const Matrix2D& m, const std::vector<uint32_t>& premultiplied, FillRule rule) {
  if (!target.data || isEmpty(clip) || paths.size() != premultiplied.size()) return;
  CoverageRaster& r = raster();
  // The ground keeps what the paths' coverages leave, added path by path: their windings are not
  // summed across paths, so neighbours wound either way still cover their border in full.
  CoveragePlane& covered = plane();
  covered.reset(clip);
  for (const Path* path : paths) {
    r.reset(clip, !path->figuresDisjoint());
    addFill(*path, m, r);
    r.paintSum(&covered, rule);
  }
  covered.erase(target);
  for (std::size_t i = 0; i < paths.size(); ++i) {
    r.reset(clip, !paths[i]->figuresDisjoint());
    addFill(*paths[i], m, r);
    r.paintAdd(target, premultiplied[i], rule);
  }
}

void strokeSolid(const PixelTarget& target, const PixelClip& clip, const Path& path, const Matrix2D& m,
                 uint32_t premultiplied, const SolidStroke& pen, const std::vector<CoverageBytes>& cuts) {
  if (!target.data || isEmpty(clip) || path.isEmpty() || (premultiplied >> 24) == 0 || !(pen.widthPx > 0.0)) return;
  CoverageRaster& r = raster();
  DevicePath source(path, m, true);
  agg::conv_curve<DevicePath> curves(source);
  curves.approximation_scale(kCurveApproximationScale);
  PenStroke stroke(curves);
  setPen(&stroke, pen);
  if (path.strokeCoverageByFigure()) {
    // One figure's outline overlaps itself only at its own joins, so its windings are summed;
    // in the plane, figures cover a pixel as if independently of one another.
    CoveragePlane& covered = plane();
    covered.reset(clip);
    ThinLines& lines = thinLines();
    lines.reset(clip, 0.5 * pen.widthPx);
    Vec2 a, b;
    while (source.nextFigure()) {
      if (pen.cap == StrokeCap::Butt && source.isOneLine(&a, &b)) {
        lines.add(a, b);
        continue;
      }
      r.reset(clip, false);
      addLines(stroke, r);
      r.paintCoverToo(&covered, FillRule::NonZero);
    }
    // Lines of an opaque colour go straight into the pixels; what else is in the plane covers
    // them as it would have in the plane.
    if ((premultiplied >> 24) == 0xFFu) {
      lines.paint(target, premultiplied);
    } else {
      lines.coverToo(&covered);
    }
    covered.paint(target, premultiplied);
    return;
  }
  // The outline of the whole stroke is filled at once with the non-zero rule, so where segments
  // overlap at a join each pixel is still covered only once. Its windings are summed unless the
  // path asks for more: where lines meet, or outlines fold at sharp inner joins, resolving them
  // would cost more than the fraction of coverage it gives a few edge pixels.
  r.reset(clip, path.strokeOverlapsResolved());
  addLines(stroke, r);
  if (cuts.empty()) {
    r.paint(target, premultiplied, FillRule::NonZero);
  } else {
    r.paintCut(target, premultiplied, FillRule::NonZero, cuts);
  }
}

}  // namespace ot

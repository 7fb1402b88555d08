#include "gfx/solid_raster.hpp"

#include <agg_basics.h>
#include <agg_conv_curve.h>
#include <agg_conv_stroke.h>
#include <agg_pixfmt_rgba.h>
#include <agg_rasterizer_scanline_aa.h>
#include <agg_renderer_base.h>
#include <agg_renderer_scanline.h>
#include <agg_rendering_buffer.h>
#include <agg_scanline_p.h>

#include <vector>

#include "gfx/device_space.hpp"

namespace ot {

namespace {

// Cairo's ARGB32 is a native-endian 32-bit word; on a little-endian machine its bytes lie in
// the order B, G, R, A.
static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "pixel byte order assumes little endian");
using PixelFormat = agg::pixfmt_bgra32_pre;
using BaseRenderer = agg::renderer_base<PixelFormat>;

// The path's commands as the rasteriser reads them, each point mapped into device space.
class DevicePath {
 public:
  DevicePath(const Path& path, const Matrix2D& m) : path_(path), m_(m) {}

  void rewind(unsigned) {
    command_ = 0;
    point_ = 0;
    curvePointsLeft_ = 0;
  }

  unsigned vertex(double* x, double* y) {
    if (curvePointsLeft_ > 0) {
      --curvePointsLeft_;
      return emit(curveCommand_, x, y);
    }
    const std::vector<PathCommand>& commands = path_.commands();
    if (command_ >= commands.size()) return agg::path_cmd_stop;
    switch (commands[command_++]) {
      case PathCommand::Move:
        return emit(agg::path_cmd_move_to, x, y);
      case PathCommand::Line:
        return emit(agg::path_cmd_line_to, x, y);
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
  std::size_t command_ = 0;
  std::size_t point_ = 0;
  unsigned curveCommand_ = agg::path_cmd_stop;
  int curvePointsLeft_ = 0;
};

// The rasteriser's cell blocks and the scanline stay with the thread, so that a frame does not
// allocate them again for every path.
struct Workspace {
  agg::rasterizer_scanline_aa<> rasterizer;
  agg::scanline_p8 scanline;
};

Workspace& workspace() {
  thread_local Workspace w;
  return w;
}

bool isEmpty(const PixelClip& clip) { return clip.x1 <= clip.x0 || clip.y1 <= clip.y0; }

void prepare(agg::rasterizer_scanline_aa<>& ras, const PixelClip& clip, FillRule rule) {
  ras.reset();
  // Clipping in the rasteriser keeps edges far outside the image from costing cells.
  ras.clip_box(clip.x0, clip.y0, clip.x1, clip.y1);
  ras.filling_rule(rule == FillRule::EvenOdd ? agg::fill_even_odd : agg::fill_non_zero);
}

void render(const PixelTarget& target, const PixelClip& clip, uint32_t premultiplied, Workspace& w) {
  agg::rendering_buffer buffer(target.data, static_cast<unsigned>(target.width),
                               static_cast<unsigned>(target.height), target.stride);
  PixelFormat pixels(buffer);
  BaseRenderer base(pixels);
  base.clip_box(clip.x0, clip.y0, clip.x1 - 1, clip.y1 - 1);
  agg::renderer_scanline_aa_solid<BaseRenderer> renderer(base);
  renderer.color(agg::rgba8(static_cast<agg::int8u>(premultiplied >> 16), static_cast<agg::int8u>(premultiplied >> 8),
                            static_cast<agg::int8u>(premultiplied), static_cast<agg::int8u>(premultiplied >> 24)));
  agg::render_scanlines(w.rasterizer, w.scanline, renderer);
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

// Curves are cut into lines that stray at most 0.1 px from them, Cairo's default tolerance.
constexpr double kCurveApproximationScale = 5.0;

}  // namespace

void fillSolid(const PixelTarget& target, const PixelClip& clip, const Path& path, const Matrix2D& m,
               uint32_t premultiplied, FillRule rule) {
  if (!target.data || isEmpty(clip) || path.isEmpty() || (premultiplied >> 24) == 0) return;
  Workspace& w = workspace();
  prepare(w.rasterizer, clip, rule);
  DevicePath source(path, m);
  agg::conv_curve<DevicePath> curves(source);
  curves.approximation_scale(kCurveApproximationScale);
  w.rasterizer.add_path(curves);
  render(target, clip, premultiplied, w);
}

void strokeSolid(const PixelTarget& target, const PixelClip& clip, const Path& path, const Matrix2D& m,
                 uint32_t premultiplied, const SolidStroke& pen) {
  if (!target.data || isEmpty(clip) || path.isEmpty() || (premultiplied >> 24) == 0 || !(pen.widthPx > 0.0)) return;
  Workspace& w = workspace();
  // The outline of the whole stroke is filled at once with the non-zero rule, so where segments
  // overlap at a join each pixel is still covered only once.
  prepare(w.rasterizer, clip, FillRule::NonZero);
  DevicePath source(path, m);
  agg::conv_curve<DevicePath> curves(source);
  curves.approximation_scale(kCurveApproximationScale);
  agg::conv_stroke<agg::conv_curve<DevicePath>> stroke(curves);
  stroke.width(pen.widthPx);
  stroke.line_cap(aggCap(pen.cap));
  stroke.line_join(aggJoin(pen.join));
  stroke.miter_limit(pen.miterLimit);
  w.rasterizer.add_path(stroke);
  render(target, clip, premultiplied, w);
}

}  // namespace ot

#include "ot/context.hpp"

#include <algorithm>
#include <cmath>

#include "gfx/cairo_path.hpp"
#include "gfx/coverage_layers.hpp"
#include "gfx/dense_stroke.hpp"
#include "gfx/device_space.hpp"
#include "gfx/glyph_mask_drawing.hpp"
#include "gfx/glyph_masks.hpp"
#include "gfx/image_impl.hpp"
#include "gfx/pixel_ops.hpp"
#include "gfx/scratch_image.hpp"
#include "gfx/solid_raster.hpp"
#include "ot/font.hpp"
#include "ot/gradient.hpp"
#include "ot/path.hpp"
#include "ot/rgba.hpp"

namespace ot {

namespace {

constexpr double kMaxStrokeWidth = 1e6;
// Cairo builds the edge lists of a fill all at once, tens of megabytes for a detailed world map,
// and hands them back to the system after every fill. A path with more commands than this is
// filled in bands of whole pixel rows instead, each band with only the figures that reach it.
constexpr std::size_t kCommandsPerBand = 16384;

// One figure of a path: its commands and points, and the rows it spans on the device.
struct FigureSpan {
  std::size_t firstCommand = 0;
  std::size_t endCommand = 0;
  std::size_t firstPoint = 0;
  double top = 0.0;
  double bottom = 0.0;
};

struct Style {
  bool isGradient = false;
  uint32_t argb = 0xFF000000u;
  Gradient gradient;
  const Image* image = nullptr;  // colours pixel by pixel, its corner at (imageX, imageY)
  double imageX = 0.0;
  double imageY = 0.0;
};

// The clip in device pixels while it is a rectangle of whole pixels; anything else leaves the
// drawing to Cairo's own clip.
struct DeviceClip {
  bool isPixelBox = true;
  PixelClip box;
};

struct State {
  Matrix2D matrix;
  DeviceClip clip;
  double alpha = 1.0;
  CompOp op = CompOp::SrcOver;
  FillRule rule = FillRule::NonZero;
  double strokeWidth = 1.0;
  StrokeCap cap = StrokeCap::Butt;
  StrokeJoin join = StrokeJoin::Miter;
  double miterLimit = 4.0;
  std::vector<double> dashes;
  double dashOffset = 0.0;
  Style fill;
  Style stroke;
};

cairo_operator_t cairoOperator(CompOp op) {
  switch (op) {
    case CompOp::SrcCopy:
      return CAIRO_OPERATOR_SOURCE;
    case CompOp::Plus:
      return CAIRO_OPERATOR_ADD;
    case CompOp::DstIn:
      // Cairo's DEST_IN also clears everything outside the shape. DEST_OUT with the source alpha
      // inverted gives the same inside and leaves the outside alone: d·(1 − c·(1 − a)).
      return CAIRO_OPERATOR_DEST_OUT;
    case CompOp::SrcOver:
      break;
  }
  return CAIRO_OPERATOR_OVER;
}

double channel(uint32_t argb, int shift) { return static_cast<double>((argb >> shift) & 0xFFu) / 255.0; }

// Within this of a whole pixel a clip edge counts as pixel aligned (Cairo's own fixed point
// would round it there too).
constexpr double kPixelAlignTolerance = 1.0 / 1024.0;

bool isWholePixel(double v) { return std::abs(v - std::round(v)) <= kPixelAlignTolerance; }

// A stroke whose line crosses each pixel row of the clip this many times on average is drawn as
// the union of its legs.
constexpr double kDenseLineCrossings = 32.0;

// The device rows the path's points step across, one after another, counted up to `enough`.
double rowsCrossed(const Path& path, const Matrix2D& m, double enough) {
  const std::vector<Vec2>& points = path.points();
  const std::vector<PathCommand>& commands = path.commands();
  double rows = 0.0;
  double lastY = 0.0;
  std::size_t point = 0;
  for (std::size_t c = 0; c < commands.size() && rows <= enough; ++c) {
    for (std::size_t k = 0; k < pointsOf(commands[c]); ++k, ++point) {
      const double y = toDeviceSpace(m, points[point]).y;
      if (commands[c] != PathCommand::Move) rows += std::abs(y - lastY);
      lastY = y;
    }
  }
  return rows;
}

// True when the transform keeps angles, so that a round pen stays round in device space.
bool keepsAngles(const Matrix2D& m) {
  const double scaleX = m.a * m.a + m.b * m.b;
  const double scaleY = m.c * m.c + m.d * m.d;
  const double tolerance = 1e-9 * std::max(scaleX, scaleY);
  return std::abs(scaleX - scaleY) <= tolerance && std::abs(m.a * m.c + m.b * m.d) <= tolerance;
}

// Applies the global alpha (and the inversion that DstIn needs) to a source alpha.
double effectiveAlpha(double a, double globalAlpha, bool invert) {
  const double v = a * globalAlpha;
  return invert ? 1.0 - v : v;
}

// The image as a pattern with the global alpha applied, its corner at (x, y) in user space and its
// edge going on beyond it; null when it cannot be had.
cairo_pattern_t* imagePattern(const Image& image, double x, double y, double globalAlpha) {
  cairo_surface_t* surface = surfaceOf(image);
  if (!surface || !std::isfinite(x) || !std::isfinite(y)) return nullptr;
  cairo_surface_t* faded = nullptr;
  if (globalAlpha < 1.0) {
    faded = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, image.width(), image.height());
    cairo_t* cr = cairo_create(faded);
    cairo_set_source_surface(cr, surface, 0.0, 0.0);
    cairo_paint_with_alpha(cr, globalAlpha);
    cairo_destroy(cr);
  }
  cairo_pattern_t* p = cairo_pattern_create_for_surface(faded ? faded : surface);
  if (faded) cairo_surface_destroy(faded);
  cairo_matrix_t m;
  cairo_matrix_init_translate(&m, -x, -y);
  cairo_pattern_set_matrix(p, &m);
  cairo_pattern_set_extend(p, CAIRO_EXTEND_PAD);
  cairo_pattern_set_filter(p, CAIRO_FILTER_NEAREST);
  if (cairo_pattern_status(p) != CAIRO_STATUS_SUCCESS) {
    cairo_pattern_destroy(p);
    return nullptr;
  }
  return p;
}

// A Cairo pattern for the style, or null when it cannot be drawn (the caller then draws nothing).
cairo_pattern_t* makePattern(const Style& style, double globalAlpha, bool invert) {
  if (style.image) return invert ? nullptr : imagePattern(*style.image, style.imageX, style.imageY, globalAlpha);
  if (!style.isGradient) {
    return cairo_pattern_create_rgba(channel(style.argb, 16), channel(style.argb, 8), channel(style.argb, 0),
                                     effectiveAlpha(channel(style.argb, 24), globalAlpha, invert));
  }
  const Gradient& g = style.gradient;
  const double* v = g.values();
  const int count = g.kind() == Gradient::Kind::Linear ? 4 : 5;
  for (int i = 0; i < count; ++i) {
    if (!std::isfinite(v[i])) return nullptr;
  }
  Matrix2D inverse;
  if (!g.transform().inverted(&inverse)) return nullptr;
  cairo_pattern_t* p = g.kind() == Gradient::Kind::Linear
                           ? cairo_pattern_create_linear(v[0], v[1], v[2], v[3])
                           : cairo_pattern_create_radial(v[2], v[3], 0.0, v[0], v[1], std::max(v[4], 0.0));
  for (const Gradient::Stop& s : g.stops()) {
    cairo_pattern_add_color_stop_rgba(p, s.offset, channel(s.argb, 16), channel(s.argb, 8), channel(s.argb, 0),
                                      effectiveAlpha(channel(s.argb, 24), globalAlpha, invert));
  }
  cairo_pattern_set_extend(p, CAIRO_EXTEND_PAD);
  // A Cairo pattern matrix maps user space into pattern space: the inverse of our transform.
  const cairo_matrix_t m{inverse.a, inverse.b, inverse.c, inverse.d, inverse.tx, inverse.ty};
  cairo_pattern_set_matrix(p, &m);
  if (cairo_pattern_status(p) != CAIRO_STATUS_SUCCESS) {
    cairo_pattern_destroy(p);
    return nullptr;
  }
  return p;
}

}  // namespace

struct Context::Impl {
  Image* target = nullptr;
  cairo_t* cr = nullptr;
  int width = 0;
  int height = 0;
  State state;
  std::vector<State> saved;

  // A transform that cannot be inverted draws nothing; Cairo would refuse it for good.
  bool canDraw() const {
    if (!cr) return false;
    const double det = state.matrix.determinant();
    return state.matrix.isFinite() && std::isfinite(det) && det != 0.0;
  }

  void setCairoMatrix() {
    const Matrix2D& m = state.matrix;
    const cairo_matrix_t cm{m.a, m.b, m.c, m.d, m.tx, m.ty};
    cairo_set_matrix(cr, &cm);
  }

  Vec2 toDevice(Vec2 p) const { return toDeviceSpace(state.matrix, p); }

  // Solid colours drawn source-over inside a whole-pixel clip go to the solid rasteriser.
  bool drawsSolid(const Style& style) const {
    return !style.isGradient && !style.image && state.op == CompOp::SrcOver && state.clip.isPixelBox;
  }

  // The target's pixels, with Cairo's pending drawing finished; pair with pixelsWritten().
  PixelTarget pixelsForWriting() const {
    cairo_surface_t* surface = surfaceOf(*target);
    cairo_surface_flush(surface);
    return PixelTarget{cairo_image_surface_get_data(surface), width, height, cairo_image_surface_get_stride(surface)};
  }

  void pixelsWritten() const { cairo_surface_mark_dirty(surfaceOf(*target)); }

  void narrowClip(double x, double y, double w, double h) {
    DeviceClip& clip = state.clip;
    if (!clip.isPixelBox) return;
    const Matrix2D& m = state.matrix;
    const Vec2 p0 = toDevice({x, y});
    const Vec2 p1 = toDevice({x + w, y + h});
    if (m.b != 0.0 || m.c != 0.0 || !isWholePixel(p0.x) || !isWholePixel(p0.y) || !isWholePixel(p1.x) ||
        !isWholePixel(p1.y)) {
      clip.isPixelBox = false;
      return;
    }
    const auto whole = [](double v) { return static_cast<int>(std::round(v)); };
    clip.box.x0 = std::max(clip.box.x0, whole(std::min(p0.x, p1.x)));
    clip.box.y0 = std::max(clip.box.y0, whole(std::min(p0.y, p1.y)));
    clip.box.x1 = std::min(clip.box.x1, whole(std::max(p0.x, p1.x)));
    clip.box.y1 = std::min(clip.box.y1, whole(std::max(p0.y, p1.y)));
  }

  // Hands the path to Cairo in device space, so that the pull-in of far points happens where
  // the limit applies. Quadratic curves become the equal cubic ones.
  void feedPath(const Path& path) {
    cairo_identity_matrix(cr);
    cairo_new_path(cr);
    feedCommands(path, 0, path.commands().size(), 0);
  }

  void feedCommands(const Path& path, std::size_t first, std::size_t end, std::size_t point) {
    feedCairoPath(cr, path, first, end, point, state.matrix);
  }

  // Sets operator and source for the given style; false when nothing can be drawn with it.
  bool setSource(const Style& style) {
    const bool invert = state.op == CompOp::DstIn;
    cairo_pattern_t* p = makePattern(style, state.alpha, invert);
    if (!p) return false;
    // The pattern is tied to the user space in effect now.
    setCairoMatrix();
    cairo_set_source(cr, p);
    cairo_pattern_destroy(p);
    cairo_set_operator(cr, cairoOperator(state.op));
    return true;
  }

  // The figures of the path with the device rows each one spans (control points included).
  void findFigures(const Path& path, std::vector<FigureSpan>* figures) const {
    figures->clear();
    const std::vector<Vec2>& pts = path.points();
    const std::vector<PathCommand>& commands = path.commands();
    std::size_t point = 0;
    for (std::size_t c = 0; c < commands.size(); ++c) {
      if (commands[c] == PathCommand::Move || figures->empty()) {
        if (!figures->empty()) figures->back().endCommand = c;
        const double y = toDevice(pts[point]).y;
        figures->push_back(FigureSpan{c, commands.size(), point, y, y});
      }
      for (std::size_t k = 0; k < pointsOf(commands[c]); ++k, ++point) {
        const double y = toDevice(pts[point]).y;
        figures->back().top = std::min(figures->back().top, y);
        figures->back().bottom = std::max(figures->back().bottom, y);
      }
    }
  }

  // A bounded operator leaves pixels outside the shape alone, so the shape may be drawn in parts.
  // DstIn is one here: it is drawn as DEST_OUT, which leaves the outside alone.
  bool isBounded() const {
    return state.op == CompOp::SrcOver || state.op == CompOp::Plus || state.op == CompOp::DstIn;
  }

  void fillInBands(const Path& path, const Style& style, FillRule rule) {
    thread_local std::vector<FigureSpan> figures;
    findFigures(path, &figures);
    const std::size_t bands = std::min<std::size_t>(path.commandCount() / kCommandsPerBand + 1, static_cast<std::size_t>(height));
    const int rows = static_cast<int>((height + bands - 1) / bands);
    for (int top = 0; top < height; top += rows) {
      const int bottom = std::min(top + rows, height);
      cairo_save(cr);
      cairo_identity_matrix(cr);
      cairo_new_path(cr);
      cairo_rectangle(cr, 0, top, width, bottom - top);
      cairo_clip(cr);
      bool any = false;
      for (const FigureSpan& f : figures) {
        if (f.bottom <= top || f.top >= bottom) continue;
        feedCommands(path, f.firstCommand, f.endCommand, f.firstPoint);
        any = true;
      }
      if (any && setSource(style)) {
        cairo_set_fill_rule(cr, rule == FillRule::EvenOdd ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING);
        cairo_fill(cr);
      }
      cairo_new_path(cr);
      cairo_restore(cr);
    }
  }

  void fill(const Path& path, const Style& style, FillRule rule, bool isText = false) {
    if (!canDraw() || path.isEmpty()) return;
    // Text keeps Cairo's look.
    if (!isText && drawsSolid(style)) {
      fillSolid(pixelsForWriting(), state.clip.box, path, state.matrix, premultipliedColour(style.argb, state.alpha), rule);
      pixelsWritten();
      return;
    }
    if (path.commandCount() > kCommandsPerBand && isBounded() && width > 0 && height > 0) {
      fillInBands(path, style, rule);
      return;
    }
    feedPath(path);
    if (!setSource(style)) {
      cairo_new_path(cr);
      return;
    }
    cairo_set_fill_rule(cr, rule == FillRule::EvenOdd ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING);
    cairo_fill(cr);
  }

  // Butt caps only: Cairo draws a dot for a figure of zero length under round and square caps.
  bool strokesSolid(const Style& style) const {
    return drawsSolid(style) && state.dashes.empty() && state.cap == StrokeCap::Butt && keepsAngles(state.matrix);
  }

  // Cairo keeps the edges crossing a pixel row sorted by insertion on each of its sub-rows, so a
  // line that crosses the rows many times over (a zigzag across the frame) costs it the square of
  // its points, and a scan converter of its outline still pays for every row each leg crosses.
  // Such a round-capped line is drawn as the union of its legs' round pens, whose cost grows with
  // its legs and the pixels not yet fully covered; every other keeps Cairo's look.
  bool strokesDenseLine(const Path& path, const Style& style) const {
    return drawsSolid(style) && state.dashes.empty() && state.cap == StrokeCap::Round && keepsAngles(state.matrix) &&
           crossesRowsDensely(path);
  }

  bool crossesRowsDensely(const Path& path) const {
    const double rows = static_cast<double>(state.clip.box.y1 - state.clip.box.y0);
    return rows > 0.0 && rowsCrossed(path, state.matrix, kDenseLineCrossings * rows) > kDenseLineCrossings * rows;
  }

  // A width in user units as device pixels, under a matrix that keeps angles.
  double deviceWidth(double width) const { return width * std::sqrt(std::abs(state.matrix.determinant())); }

  // A dense line's pens share one measure of its pixels' distances; any other line is stroked pen
  // by pen.
  void strokePens(const Path& path, const std::vector<PathPen>& pens) {
    if (!canDraw() || path.isEmpty() || pens.empty()) return;
    if (strokesDenseLine(path, Style{false, pens.front().argb, {}})) {
      std::vector<DensePen> dense;
      dense.reserve(pens.size());
      for (const PathPen& pen : pens) {
        if (std::isfinite(pen.width))
          dense.push_back(DensePen{premultipliedColour(pen.argb, state.alpha),
                                   deviceWidth(std::clamp(pen.width, 0.0, kMaxStrokeWidth))});
      }
      strokeDense(pixelsForWriting(), state.clip.box, path, state.matrix, dense);
      pixelsWritten();
      return;
    }
    const double kept = state.strokeWidth;
    for (const PathPen& pen : pens) {
      if (!std::isfinite(pen.width)) continue;
      state.strokeWidth = std::clamp(pen.width, 0.0, kMaxStrokeWidth);
      stroke(path, Style{false, pen.argb, {}});
    }
    state.strokeWidth = kept;
  }

  void stroke(const Path& path, const Style& style, bool isText = false) {
    if (!canDraw() || path.isEmpty() || state.strokeWidth <= 0.0) return;
    if (!isText && strokesSolid(style)) {
      const SolidStroke pen{deviceWidth(state.strokeWidth), state.cap, state.join, state.miterLimit};
      strokeSolid(pixelsForWriting(), state.clip.box, path, state.matrix, premultipliedColour(style.argb, state.alpha),
                  pen);
      pixelsWritten();
      return;
    }
    if (!isText && strokesDenseLine(path, style)) {
      strokeDense(pixelsForWriting(), state.clip.box, path, state.matrix,
                  {DensePen{premultipliedColour(style.argb, state.alpha), deviceWidth(state.strokeWidth)}});
      pixelsWritten();
      return;
    }
    feedPath(path);
    if (!setSource(style)) {
      cairo_new_path(cr);
      return;
    }
    // Width, caps, joins and dashes are taken in the user space now in effect.
    cairo_set_line_width(cr, state.strokeWidth);
    cairo_set_line_cap(cr, state.cap == StrokeCap::Round    ? CAIRO_LINE_CAP_ROUND
                           : state.cap == StrokeCap::Square ? CAIRO_LINE_CAP_SQUARE
                                                            : CAIRO_LINE_CAP_BUTT);
    cairo_set_line_join(cr, cairoJoin(state.join));
    cairo_set_miter_limit(cr, state.miterLimit);
    cairo_set_dash(cr, state.dashes.empty() ? nullptr : state.dashes.data(), static_cast<int>(state.dashes.size()),
                   state.dashOffset);
    cairo_stroke(cr);
  }

  // A stroke cut by fills goes straight to the target when the layer it stands for would be a
  // solid stroke drawn source-over, unchanged, onto every pixel.
  bool cutsWithoutLayer(const Path& path) const {
    const DeviceClip& clip = state.clip;
    return strokesSolid(state.stroke) && state.alpha == 1.0 && !path.strokeCoverageByFigure() && clip.isPixelBox &&
           clip.box.x0 == 0 && clip.box.y0 == 0 && clip.box.x1 == width && clip.box.y1 == height;
  }

  // The cut's coverage of each pixel as Cairo gives it to a DstIn fill, in one byte per pixel.
  void coverCut(const CutFill& cut, const CoverageLayer& layer) const {
    Impl cover;
    cover.cr = cairo_create(layer.surface);
    cover.width = width;
    cover.height = height;
    cover.state.matrix = state.matrix;
    cover.state.clip.box = PixelClip{0, 0, width, height};
    // Opaque source-over onto nothing leaves the coverage; Cairo scan converts as for any fill.
    if (cairo_status(cover.cr) == CAIRO_STATUS_SUCCESS) cover.fill(*cut.path, Style{false, 0xFF000000u, {}}, cut.rule, true);
    cairo_destroy(cover.cr);
    cairo_surface_flush(layer.surface);
  }

  // False when the coverage layers cannot be had; nothing is drawn then.
  bool strokeCutWithoutLayer(const Path& path, const std::vector<CutFill>& cuts) {
    thread_local std::vector<CoverageBytes> bytes;
    bytes.clear();
    CoverageLayers& layers = coverageLayers();
    for (std::size_t i = 0; i < cuts.size(); ++i) {
      bool isFilled = false;
      const CoverageLayer* layer = layers.take(i, width, height, cuts[i], state.matrix, &isFilled);
      if (!layer) return false;
      if (!isFilled) coverCut(cuts[i], *layer);
      bytes.push_back(CoverageBytes{layer->data(), layer->stride()});
    }
    const SolidStroke pen{state.strokeWidth * std::sqrt(std::abs(state.matrix.determinant())), state.cap, state.join,
                          state.miterLimit};
    strokeSolid(pixelsForWriting(), state.clip.box, path, state.matrix, premultipliedColour(state.stroke.argb, 1.0),
                pen, bytes);
    pixelsWritten();
    return true;
  }

  // The engine's own glyph masks take a solid colour, or an image set at whole pixels at full
  // opacity, drawn source-over inside a whole-pixel clip; under a transform that only moves.
  bool masksOwnSource(const Style& style, MaskSource* source) const {
    if (style.isGradient || state.op != CompOp::SrcOver || !state.clip.isPixelBox) return false;
    if (!style.image) {
      source->premultiplied = premultipliedColour(style.argb, state.alpha);
      return true;
    }
    const double ix = style.imageX + state.matrix.tx;
    const double iy = style.imageY + state.matrix.ty;
    if (state.alpha != 1.0 || !isWholePixel(ix) || !isWholePixel(iy) || std::abs(ix) > kFarPx || std::abs(iy) > kFarPx)
      return false;
    source->image = style.image;
    source->imageX = std::llround(ix);
    source->imageY = std::llround(iy);
    return true;
  }

  // The run drawn from the glyph masks of its font (filled, or the pen around them), where the
  // transform only moves it; false when the masks cannot be had and the outlines must be drawn.
  bool showGlyphMasks(double x, double y, const Font& font, const GlyphRun& run, const HaloPen* pen,
                      const Style& style) {
    const Matrix2D& m = state.matrix;
    if (!cr || m.a != 1.0 || m.b != 0.0 || m.c != 0.0 || m.d != 1.0 || !std::isfinite(m.tx) || !std::isfinite(m.ty))
      return false;
    if (run.glyphs.empty()) return true;
    MaskSource source;
    if (masksOwnSource(style, &source)) {
      const bool drawn =
          paintGlyphMasks(pixelsForWriting(), state.clip.box, font, run, clampFar(x + m.tx), clampFar(y + m.ty), pen, source);
      pixelsWritten();
      return drawn;
    }
    cairo_scaled_font_t* masks = glyphMaskFont(font, pen);
    if (!masks) return false;
    thread_local std::vector<cairo_glyph_t> glyphs;
    maskGlyphs(run, clampFar(x + m.tx), clampFar(y + m.ty), &glyphs);
    if (setSource(style)) {
      // The source is tied to the user space; the glyphs stand in device pixels.
      cairo_identity_matrix(cr);
      cairo_set_scaled_font(cr, masks);
      cairo_show_glyphs(cr, glyphs.data(), static_cast<int>(glyphs.size()));
    }
    cairo_scaled_font_destroy(masks);
    return true;
  }

  void paintAll(const Style& style) {
    if (!canDraw()) return;
    if (!setSource(style)) return;
    cairo_paint(cr);
  }
};

Context::Context(Image& target) : impl_(std::make_unique<Impl>()) {
  impl_->target = &target;
  cairo_surface_t* surface = surfaceOf(target);
  if (!surface) return;
  cairo_t* cr = cairo_create(surface);
  if (cairo_status(cr) != CAIRO_STATUS_SUCCESS) {
    cairo_destroy(cr);
    return;
  }
  impl_->cr = cr;
  impl_->width = target.width();
  impl_->height = target.height();
  impl_->state.clip.box = PixelClip{0, 0, impl_->width, impl_->height};
}

Context::~Context() { end(); }

void Context::end() {
  if (!impl_->cr) return;
  cairo_destroy(impl_->cr);
  impl_->cr = nullptr;
  impl_->saved.clear();
  if (cairo_surface_t* surface = surfaceOf(*impl_->target)) cairo_surface_flush(surface);
}

bool Context::isActive() const { return impl_->cr != nullptr; }
int Context::targetWidth() const { return impl_->width; }
int Context::targetHeight() const { return impl_->height; }

void Context::save() {
  if (!impl_->cr) return;
  impl_->saved.push_back(impl_->state);
  cairo_save(impl_->cr);
}

void Context::restore() {
  // Cairo enters a lasting error state on a restore without a save.
  if (!impl_->cr || impl_->saved.empty()) return;
  impl_->state = std::move(impl_->saved.back());
  impl_->saved.pop_back();
  cairo_restore(impl_->cr);
}

void Context::setTransform(const Matrix2D& m) {
  if (m.isFinite()) impl_->state.matrix = m;
}
const Matrix2D& Context::transform() const { return impl_->state.matrix; }
void Context::resetTransform() { impl_->state.matrix = Matrix2D{}; }

void Context::translate(double dx, double dy) {
  if (std::isfinite(dx) && std::isfinite(dy)) impl_->state.matrix.translate(dx, dy);
}

void Context::rotate(double radians) {
  if (std::isfinite(radians)) impl_->state.matrix.rotate(radians);
}

void Context::scale(double sx, double sy) {
  if (std::isfinite(sx) && std::isfinite(sy)) impl_->state.matrix.scale(sx, sy);
}

void Context::setGlobalAlpha(double alpha) {
  if (!std::isnan(alpha)) impl_->state.alpha = std::clamp(alpha, 0.0, 1.0);
}
double Context::globalAlpha() const { return impl_->state.alpha; }
void Context::setCompOp(CompOp op) { impl_->state.op = op; }
CompOp Context::compOp() const { return impl_->state.op; }
void Context::setFillRule(FillRule rule) { impl_->state.rule = rule; }
FillRule Context::fillRule() const { return impl_->state.rule; }

void Context::clipToRect(double x, double y, double w, double h) {
  if (!impl_->canDraw() || !std::isfinite(x) || !std::isfinite(y) || !std::isfinite(w) || !std::isfinite(h)) return;
  Path rect;
  rect.addRect(x, y, std::max(w, 0.0), std::max(h, 0.0));
  impl_->feedPath(rect);
  cairo_clip(impl_->cr);
  impl_->narrowClip(x, y, std::max(w, 0.0), std::max(h, 0.0));
}

void Context::setStrokeWidth(double width) {
  if (std::isfinite(width)) impl_->state.strokeWidth = std::clamp(width, 0.0, kMaxStrokeWidth);
}
double Context::strokeWidth() const { return impl_->state.strokeWidth; }
void Context::setStrokeCaps(StrokeCap cap) { impl_->state.cap = cap; }
void Context::setStrokeJoin(StrokeJoin join) { impl_->state.join = join; }

void Context::setStrokeMiterLimit(double limit) {
  if (std::isfinite(limit)) impl_->state.miterLimit = std::max(limit, 1.0);
}

void Context::setStrokeDashes(const std::vector<double>& dashes, double offset) {
  // Cairo refuses negative dashes and an all-zero pattern for good; such a pattern means solid.
  double sum = 0.0;
  for (double d : dashes) {
    if (!std::isfinite(d) || d < 0.0) return;
    sum += d;
  }
  if (!std::isfinite(offset)) return;
  if (sum <= 0.0 || !std::isfinite(sum)) {
    impl_->state.dashes.clear();
    impl_->state.dashOffset = 0.0;
    return;
  }
  impl_->state.dashes = dashes;
  impl_->state.dashOffset = offset;
}

void Context::setFillStyle(uint32_t argb) { impl_->state.fill = Style{false, argb, {}}; }
void Context::setFillStyle(const Rgba& colour) { setFillStyle(toBl(colour)); }
void Context::setFillStyle(const Gradient& gradient) { impl_->state.fill = Style{true, 0, gradient}; }
void Context::setStrokeStyle(uint32_t argb) { impl_->state.stroke = Style{false, argb, {}}; }
void Context::setStrokeStyle(const Rgba& colour) { setStrokeStyle(toBl(colour)); }
void Context::setStrokeStyle(const Gradient& gradient) { impl_->state.stroke = Style{true, 0, gradient}; }

void Context::setStrokeStyle(const Image& image, double x, double y) {
  impl_->state.stroke = Style{false, 0, {}, &image, x, y};
}

void Context::fillAll() { impl_->paintAll(impl_->state.fill); }

void Context::clearAll() {
  if (!impl_->cr) return;
  cairo_save(impl_->cr);
  cairo_set_operator(impl_->cr, CAIRO_OPERATOR_CLEAR);
  cairo_paint(impl_->cr);
  cairo_restore(impl_->cr);
}

void Context::fillPath(const Path& path) { impl_->fill(path, impl_->state.fill, impl_->state.rule); }
void Context::fillPath(const Path& path, uint32_t argb) { impl_->fill(path, Style{false, argb, {}}, impl_->state.rule); }
void Context::strokePath(const Path& path) { impl_->stroke(path, impl_->state.stroke); }
void Context::strokePath(const Path& path, uint32_t argb) { impl_->stroke(path, Style{false, argb, {}}); }
bool Context::isDenseLine(const Path& path) const { return impl_->canDraw() && impl_->crossesRowsDensely(path); }
void Context::strokePathPens(const Path& path, const std::vector<PathPen>& pens) { impl_->strokePens(path, pens); }

void Context::fillAdjoining(const std::vector<const Path*>& paths, const std::vector<uint32_t>& argb) {
  Impl& d = *impl_;
  if (paths.size() != argb.size() || !d.canDraw()) return;
  std::vector<uint32_t> colours;
  colours.reserve(argb.size());
  for (uint32_t c : argb) colours.push_back(premultipliedColour(c, d.state.alpha));
  const bool opaque = std::all_of(colours.begin(), colours.end(), [](uint32_t c) { return (c >> 24) == 0xFFu; });
  if (paths.size() < 2 || !opaque || !d.drawsSolid(Style{false, 0xFF000000u, {}})) {
    for (std::size_t i = 0; i < paths.size(); ++i) fillPath(*paths[i], argb[i]);
    return;
  }
  fillSolidAdjoining(d.pixelsForWriting(), d.state.clip.box, paths, d.state.matrix, colours, d.state.rule);
  d.pixelsWritten();
}

void Context::fillRect(double x, double y, double w, double h) {
  Path p;
  p.addRect(x, y, w, h);
  fillPath(p);
}

void Context::fillCircle(double cx, double cy, double r) {
  Path p;
  p.addCircle(cx, cy, r);
  fillPath(p);
}

void Context::strokePathCut(const Path& path, const std::vector<CutFill>& cuts) {
  Impl& d = *impl_;
  if (!d.canDraw() || path.isEmpty() || d.state.strokeWidth <= 0.0) return;
  for (const CutFill& cut : cuts) {
    if (!cut.path) return;
  }
  if (d.cutsWithoutLayer(path) && d.strokeCutWithoutLayer(path, cuts)) return;
  ScratchImage layer(d.width, d.height);
  if (layer.isEmpty()) return;
  {
    Context onLayer(layer.image());
    State& s = onLayer.impl_->state;
    const PixelClip whole = s.clip.box;
    s = d.state;
    s.clip = DeviceClip{true, whole};
    s.op = CompOp::SrcOver;
    s.alpha = 1.0;
    onLayer.strokePath(path);
    onLayer.setCompOp(CompOp::DstIn);
    for (const CutFill& cut : cuts) {
      onLayer.setFillRule(cut.rule);
      onLayer.fillPath(*cut.path, 0x00000000u);
    }
  }
  save();
  resetTransform();
  blitImage(0.0, 0.0, layer.image());
  restore();
}

void Context::blitImage(double x, double y, const Image& src) {
  cairo_surface_t* surface = surfaceOf(src);
  if (!impl_->canDraw() || !surface || &src == impl_->target || !std::isfinite(x) || !std::isfinite(y)) return;
  cairo_t* cr = impl_->cr;
  Path rect;
  rect.addRect(x, y, src.width(), src.height());
  cairo_save(cr);
  // Clipping to the image's own rectangle keeps every operator to the blitted area.
  impl_->feedPath(rect);
  cairo_clip(cr);
  impl_->setCairoMatrix();
  cairo_set_source_surface(cr, surface, x, y);
  cairo_set_operator(cr, impl_->state.op == CompOp::DstIn ? CAIRO_OPERATOR_DEST_IN : cairoOperator(impl_->state.op));
  cairo_paint_with_alpha(cr, impl_->state.alpha);
  cairo_restore(cr);
}

void Context::fillText(double x, double y, const Font& font, std::string_view utf8) {
  GlyphRun run;
  if (font.shape(utf8, &run)) fillGlyphRun(x, y, font, run);
}

void Context::strokeText(double x, double y, const Font& font, std::string_view utf8) {
  GlyphRun run;
  if (font.shape(utf8, &run)) strokeGlyphRun(x, y, font, run);
}

void Context::fillGlyphRun(double x, double y, const Font& font, const GlyphRun& run) {
  if (impl_->showGlyphMasks(x, y, font, run, nullptr, impl_->state.fill)) return;
  Path outlines;
  font.appendOutlines(run, x, y, &outlines);
  // Glyph outlines are made for the non-zero rule, whatever the context's rule.
  impl_->fill(outlines, impl_->state.fill, FillRule::NonZero, true);
}

void Context::strokeGlyphRun(double x, double y, const Font& font, const GlyphRun& run) {
  Impl& d = *impl_;
  if (d.state.strokeWidth <= 0.0) return;
  // Glyph outlines are closed, so caps never show.
  const HaloPen pen{d.state.strokeWidth, d.state.join, d.state.miterLimit};
  if (d.state.dashes.empty() && d.showGlyphMasks(x, y, font, run, &pen, d.state.stroke)) return;
  Path outlines;
  font.appendOutlines(run, x, y, &outlines);
  d.stroke(outlines, d.state.stroke, true);
}

}  // namespace ot

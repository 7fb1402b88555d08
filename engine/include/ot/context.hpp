#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "ot/geometry2d.hpp"

namespace ot {

class Font;
class Gradient;
class Image;
class Path;
struct GlyphRun;
struct Rgba;

enum class CompOp : uint8_t {
  SrcOver,  // the default
  SrcCopy,  // replaces what lies under the shape
  Plus,     // additive, saturating
  DstIn,    // keeps the destination where the source is opaque; only inside the shape
};

enum class FillRule : uint8_t { NonZero, EvenOdd };
enum class StrokeCap : uint8_t { Butt, Round, Square };
enum class StrokeJoin : uint8_t { Miter, Round, Bevel };

// One of several strokes of the same path (see Context::strokePathPens): a width in user units and
// a 32-bit non-premultiplied colour (0xAARRGGBB).
struct PathPen {
  double width = 1.0;
  uint32_t argb = 0;
};

// A shape whose fill is taken away from a stroke (see Context::strokePathCut).
struct CutFill {
  const Path* path = nullptr;
  FillRule rule = FillRule::NonZero;
};

// A drawing context on one image, open from construction until end() or destruction. It draws
// synchronously on the calling thread. While it is open, the image's pixels must not be read or
// written directly.
//
// Defaults: source-over, non-zero, global alpha 1, identity transform, no clip, black fill and
// stroke, stroke width 1, butt caps, miter joins with miter limit 4, no dashes.
//
// Non-finite arguments are ignored (a transform, width, alpha or position that is not finite
// leaves the state as it was, or draws nothing), and coordinates far outside the image are
// pulled in before they reach the rasteriser, so no input can break the context.
class Context {
 public:
  explicit Context(Image& target);
  ~Context();
  Context(const Context&) = delete;
  Context& operator=(const Context&) = delete;

  // Ends drawing; later calls do nothing. Needed before the image's pixels are touched while the
  // context object still lives.
  void end();
  bool isActive() const;
  int targetWidth() const;
  int targetHeight() const;

  // State: save() stores everything below and the clip; restore() without a save does nothing.
  void save();
  void restore();

  void setTransform(const Matrix2D& m);
  const Matrix2D& transform() const;
  void resetTransform();
  void translate(double dx, double dy);
  void rotate(double radians);
  void scale(double sx, double sy);

  void setGlobalAlpha(double alpha);  // clamped to 0..1
  double globalAlpha() const;
  void setCompOp(CompOp op);
  CompOp compOp() const;
  void setFillRule(FillRule rule);
  FillRule fillRule() const;

  // Narrows the clip to the rectangle (in user space) until the matching restore().
  void clipToRect(double x, double y, double w, double h);

  void setStrokeWidth(double width);
  double strokeWidth() const;
  void setStrokeCaps(StrokeCap cap);
  void setStrokeJoin(StrokeJoin join);
  void setStrokeMiterLimit(double limit);
  // Dash lengths in user units; an empty list draws solid lines.
  void setStrokeDashes(const std::vector<double>& dashes, double offset);

  // Styles: a 32-bit non-premultiplied colour (0xAARRGGBB), an ot::Rgba, or a gradient.
  void setFillStyle(uint32_t argb);
  void setFillStyle(const Rgba& colour);
  void setFillStyle(const Gradient& gradient);
  void setStrokeStyle(uint32_t argb);
  void setStrokeStyle(const Rgba& colour);
  void setStrokeStyle(const Gradient& gradient);
  // A stroke whose colour comes pixel by pixel from a premultiplied image, its top left corner at
  // (x, y) in the user space in effect when drawing, its edge pixels going on beyond it. The image
  // must live until the stroking is done. Under DstIn such a stroke draws nothing.
  void setStrokeStyle(const Image& image, double x, double y);

  // Fills every pixel of the clip with the fill style; clearAll makes them transparent whatever
  // the operator.
  void fillAll();
  void clearAll();
  void fillPath(const Path& path);
  void fillPath(const Path& path, uint32_t argb);
  void strokePath(const Path& path);
  void strokePath(const Path& path, uint32_t argb);
  // Strokes the path once per pen, one after another, as strokePath with each pen's width and
  // colour would; the stroke width in effect is kept. A line crossing the rows many times over
  // (see strokePath) measures its pixels' distances once for all pens.
  void strokePathPens(const Path& path, const std::vector<PathPen>& pens);
  // Whether the path, under the transform and clip in effect, crosses the pixel rows so many times
  // over that a solid stroke with round caps takes the way of such lines, whose cost grows with
  // the path's legs and the pixels not yet covered rather than with the rows each leg crosses.
  bool isDenseLine(const Path& path) const;
  // Fills paths that tile a region, each in its colour (0xAARRGGBB, one per path): they may share
  // edges but must not overlap. Where two meet inside a pixel they share it, so what lies under
  // them shows only as far as none covers it, not between neighbours. With a colour that is not
  // opaque, a gradient-free operator other than source-over or a clip not on whole pixels, the
  // paths are filled one after another instead.
  void fillAdjoining(const std::vector<const Path*>& paths, const std::vector<uint32_t>& argb);
  void fillRect(double x, double y, double w, double h);
  void fillCircle(double cx, double cy, double r);

  // Strokes the path in the stroke style onto a transparent layer the size of the target, takes
  // each fill away from that layer as a DstIn fill in a transparent colour would (every channel
  // times what the shape leaves of the pixel), then draws the layer with the operator, global
  // alpha and clip. A solid stroke drawn source-over on the whole target needs no layer.
  void strokePathCut(const Path& path, const std::vector<CutFill>& cuts);

  // Draws src with its top-left corner at (x, y), with the operator and global alpha.
  void blitImage(double x, double y, const Image& src);

  // Text at a baseline start point, in the fill or stroke style.
  void fillText(double x, double y, const Font& font, std::string_view utf8);
  void strokeText(double x, double y, const Font& font, std::string_view utf8);
  void fillGlyphRun(double x, double y, const Font& font, const GlyphRun& run);
  void strokeGlyphRun(double x, double y, const Font& font, const GlyphRun& run);

  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
};

}  // namespace ot

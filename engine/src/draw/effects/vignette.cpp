#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "draw/frame_steps.hpp"
#include "ot/context.hpp"
#include "ot/gradient.hpp"
#include "ot/image.hpp"
#include "ot/rgba.hpp"
#include "ot/style.hpp"
#include "ot/view.hpp"

namespace ot {

namespace {

// What the vignette's pixels depend on: the frame and the style, never the camera.
struct VignetteKey {
  int width = 0, height = 0;
  int viewWidth = 0, viewHeight = 0;
  int32_t shape = 0;
  double length = 0, angle = 0, amount = 0, width01 = 0, softness = 0;
  double r = 0, g = 0, b = 0, a = 0;

  bool operator==(const VignetteKey&) const = default;
};

void paintVignette(Context& ctx, const MapStyle& style, const View& view) {
  const double cx = view.width / 2.0;
  const double cy = view.height / 2.0;
  Gradient g = Gradient::radial(cx, cy, std::sqrt(cx * cx + cy * cy));
  if (style.vignetteShape == 1) {
    // An ellipse about the centre whose long axis points along the angle (clockwise on screen).
    const double length = std::clamp(style.vignetteLength, 0.2, 8.0);
    Matrix2D m;
    m.translate(cx, cy);
    m.rotate(style.vignetteAngle * std::numbers::pi / 180.0);
    m.scale(length, 1.0 / std::sqrt(length));
    m.translate(-cx, -cy);
    g.setTransform(m);
  }
  const double a = std::clamp(style.vignetteAmount, 0.0, 1.0) * std::clamp(style.vignetteColour.a, 0.0, 1.0);
  const double w = std::min(std::clamp(style.vignetteWidth, 0.0, 1.0), 0.95);
  const double h = 1.0 - std::clamp(style.vignetteSoftness, 0.0, 1.0);
  const double inner = w + h * (1.0 - w) * 0.8;
  auto withAlpha = [&](double alpha) {
    Rgba c = style.vignetteColour;
    c.a = alpha;
    return toBl(c);
  };
  g.addStop(0.0, withAlpha(0.0));
  g.addStop(inner, withAlpha(0.0));
  g.addStop(inner + (1.0 - inner) / 2.0, withAlpha(0.3 * a));
  g.addStop(1.0, withAlpha(a));
  ctx.setFillStyle(g);
  ctx.fillAll();
}

// Rows are looked at in bands of this many; within a band, columns that hold no ink in any of
// its rows over at least kGapColumns are left out of the blit.
constexpr int kBandRows = 32;
constexpr int kGapColumns = 64;

// Above this share of the frame in ink rectangles, the layer is blitted whole.
constexpr double kMostInk = 0.4;

struct InkRect {
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

// Rectangles that hold every pixel of the image that is not fully transparent: blitting a
// transparent pixel source-over leaves the frame as it is, and a vignette is clear in the middle.
void findInk(const Image& image, std::vector<InkRect>* rects) {
  rects->clear();
  const int w = image.width();
  std::vector<char> inked(static_cast<std::size_t>(w));
  for (int top = 0; top < image.height(); top += kBandRows) {
    const int bottom = std::min(top + kBandRows, image.height());
    std::fill(inked.begin(), inked.end(), 0);
    for (int y = top; y < bottom; ++y) {
      const uint32_t* row = image.row(y);
      for (int x = 0; x < w; ++x) inked[static_cast<std::size_t>(x)] |= row[x] != 0;
    }
    int x = 0;
    while (x < w) {
      while (x < w && !inked[static_cast<std::size_t>(x)]) ++x;
      if (x == w) break;
      const int start = x;
      int end = x;
      while (x < w) {
        if (inked[static_cast<std::size_t>(x)]) {
          end = ++x;
        } else if (x - end >= kGapColumns) {
          break;
        } else {
          ++x;
        }
      }
      rects->push_back(InkRect{start, top, end, bottom});
    }
  }
}

}  // namespace

void drawVignette(Context& ctx, const MapStyle& style, const View& view) {
  if (!style.vignette || !(style.vignetteAmount > 0.0)) return;
  // The gradient costs a square root and a colour lookup per pixel; drawn once onto a clear
  // image it is the same pixels, laid over every following frame of the same size and style.
  thread_local Image kept;
  thread_local VignetteKey keptKey;
  thread_local std::vector<InkRect> ink;
  const VignetteKey key{ctx.targetWidth(),      ctx.targetHeight(),    view.width,
                        view.height,            style.vignetteShape,   style.vignetteLength,
                        style.vignetteAngle,    style.vignetteAmount,  style.vignetteWidth,
                        style.vignetteSoftness, style.vignetteColour.r,
                        style.vignetteColour.g, style.vignetteColour.b, style.vignetteColour.a};
  if (kept.isEmpty() || key != keptKey) {
    keptKey = VignetteKey{};
    if (!kept.create(key.width, key.height)) {
      paintVignette(ctx, style, view);
      return;
    }
    {
      Context layer(kept);
      paintVignette(layer, style, view);
    }
    findInk(kept, &ink);
    keptKey = key;
  }
  // Each rectangle costs a blit of its own: where the ink covers much of the frame, one blit of
  // the whole layer is cheaper.
  double inkArea = 0.0;
  for (const InkRect& r : ink) inkArea += static_cast<double>(r.x1 - r.x0) * (r.y1 - r.y0);
  if (ctx.compOp() != CompOp::SrcOver || inkArea > kMostInk * key.width * key.height) {
    ctx.blitImage(0, 0, kept);
    return;
  }
  for (const InkRect& r : ink) {
    ctx.save();
    ctx.clipToRect(r.x0, r.y0, r.x1 - r.x0, r.y1 - r.y0);
    ctx.blitImage(0, 0, kept);
    ctx.restore();
  }
}

}  // namespace ot

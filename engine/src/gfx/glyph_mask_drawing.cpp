#include "gfx/glyph_mask_drawing.hpp"

#include <algorithm>
#include <bit>
#include <cstring>
#include <unordered_map>

#include "gfx/agg_device_path.hpp"
#include "gfx/font_impl.hpp"
#include "gfx/glyph_mask_cache.hpp"
#include "gfx/pixel_ops.hpp"

namespace ot {

namespace {

GlyphMaskRaster& maskRaster() {
  thread_local GlyphMaskRaster r;
  return r;
}

GlyphMaskKey maskKey(const Font::Impl& f, const HaloPen* pen, uint32_t glyph, int phase) {
  const FontKey font = fontKey(f);
  GlyphMaskKey key;
  key.face = font.face;
  key.sizeBits = font.sizeBits;
  key.weightBits = font.weightBits;
  key.glyph = glyph;
  key.phase = phase;
  if (pen) {
    key.isHalo = true;
    key.penWidthBits = std::bit_cast<uint64_t>(pen->widthPx);
    key.penJoin = static_cast<int>(pen->join);
    key.miterLimitBits = std::bit_cast<uint64_t>(pen->miterLimit);
  }
  return key;
}

// Hands the path's figures, or its pen's outline along them, to the sink.
template <class Sink>
void addMaskFigures(const Path& path, const HaloPen* pen, Sink& sink) {
  DevicePath source(path, Matrix2D{}, pen != nullptr);
  agg::conv_curve<DevicePath> curves(source);
  curves.approximation_scale(kCurveApproximationScale);
  if (pen) {
    PenStroke stroke(curves);
    setPen(&stroke, SolidStroke{pen->widthPx, StrokeCap::Butt, pen->join, pen->miterLimit});
    // Round joins of a glyph-sized pen keep to the curves' tolerance.
    stroke.approximation_scale(kCurveApproximationScale);
    addLines(stroke, sink);
  } else {
    addLines(curves, sink);
  }
}

// Records the lines handed to it, as a raster of FigureLines takes them, in a path.
struct PathRecorder {
  Path& path;
  void moveTo(double x, double y) { path.moveTo(x, y); }
  void lineTo(double x, double y) { path.lineTo(x, y); }
  void seamTo(double x, double y) { path.seamTo(x, y); }
  void closeFigure() { path.close(); }
};

// The glyph's figures at the font's size and the pen, flattened (and stroked, for a halo) with its
// origin at (0, 0), kept per thread: a run places the same letters at many parts of a pixel, and
// each part moves these rather than flattening and stroking the outline again. A frame of names
// over a continent brings a few hundred glyphs of a hundred commands or so; what is kept is
// dropped whole beyond 65,536 commands.
const Path& keptFigures(const Font::Impl& f, const HaloPen* pen, uint32_t glyph) {
  constexpr std::size_t kMostKeptCommands = std::size_t{1} << 16;
  thread_local std::unordered_map<GlyphMaskKey, Path, GlyphMaskKeyHash> kept;
  thread_local std::size_t keptCommands = 0;
  const GlyphMaskKey key = maskKey(f, pen, glyph, 0);
  if (const auto found = kept.find(key); found != kept.end()) return found->second;
  thread_local Path outline;
  outline.clear();
  appendGlyphOutline(f.font, glyph, 0.0, 0.0, f.k, &outline);
  Path figures;
  PathRecorder recorder{figures};
  addMaskFigures(outline, pen, recorder);
  if (keptCommands + figures.commandCount() > kMostKeptCommands) {
    kept.clear();
    keptCommands = 0;
  }
  keptCommands += figures.commandCount();
  return kept.emplace(key, std::move(figures)).first->second;
}

// Hands the flattened figures, moved by (dx, dy), to the raster: they hold lines only.
void addMovedLines(const Path& figures, double dx, double dy, GlyphMaskRaster& r) {
  const std::vector<Vec2>& points = figures.points();
  std::size_t next = 0;
  for (const PathCommand command : figures.commands()) {
    if (command == PathCommand::Close) {
      r.closeFigure();
      continue;
    }
    const Vec2 p = points[next];
    next += pointsOf(command);
    if (command == PathCommand::Move) {
      r.moveTo(p.x + dx, p.y + dy);
    } else if (command == PathCommand::Seam) {
      r.seamTo(p.x + dx, p.y + dy);
    } else {
      r.lineTo(p.x + dx, p.y + dy);
    }
  }
}

}  // namespace

void rasteriseMask(const Path& path, const HaloPen* pen, GlyphMask* mask) {
  GlyphMaskRaster& r = maskRaster();
  r.reset();
  addMaskFigures(path, pen, r);
  r.rasterise(mask);
}

std::shared_ptr<const GlyphMask> keptGlyphMask(const Font& font, const HaloPen* pen, uint32_t glyph, int phase) {
  const Font::Impl* f = font.impl();
  if (!f || !f->font) return nullptr;
  GlyphMaskCache& cache = glyphMaskCache();
  const GlyphMaskKey key = maskKey(*f, pen, glyph, phase);
  if (auto kept = cache.find(key)) return kept;
  GlyphMaskRaster& r = maskRaster();
  r.reset();
  addMovedLines(keptFigures(*f, pen, glyph), double(phase % kPhasesX) / kPhasesX, double(phase / kPhasesX) / kPhasesY,
                r);
  auto mask = std::make_shared<GlyphMask>();
  r.rasterise(mask.get());
  return cache.keep(key, std::move(mask));
}

void paintMask(const PixelTarget& target, const PixelClip& clip, const GlyphMask& mask, long long x, long long y,
               const MaskSource& source) {
  const long long x0 = std::max<long long>(x, clip.x0);
  const long long x1 = std::min<long long>(x + mask.width, clip.x1);
  const long long y0 = std::max<long long>(y, clip.y0);
  const long long y1 = std::min<long long>(y + mask.height, clip.y1);
  if (x0 >= x1 || y0 >= y1) return;
  const bool opaque = (source.premultiplied >> 24) == 0xFFu;
  for (long long py = y0; py < y1; ++py) {
    uint32_t* row = rowOf(target, static_cast<int>(py), 0);
    const uint8_t* cover = mask.coverage.data() + static_cast<std::size_t>(py - y) * mask.width;
    if (!source.image) {
      long long px = x0;
      for (; px + 4 <= x1; px += 4) {
        uint32_t four;
        std::memcpy(&four, cover + (px - x), sizeof four);
        if (four == 0) continue;
        if (four == 0xFFFFFFFFu && opaque) {
          fillPixels(row + px, 4, source.premultiplied);
          continue;
        }
        coverFourPixels(row + px, source.premultiplied, four);
      }
      for (; px < x1; ++px) {
        if (const uint32_t a = cover[px - x]; a != 0) coverPixel(row + px, source.premultiplied, opaque, a);
      }
      continue;
    }
    const Image& image = *source.image;
    const uint32_t* tones = image.row(static_cast<int>(std::clamp<long long>(py - source.imageY, 0, image.height() - 1)));
    for (long long px = x0; px < x1; ++px) {
      const uint32_t a = cover[px - x];
      const uint32_t tone = tones[std::clamp<long long>(px - source.imageX, 0, image.width() - 1)];
      if (a != 0 && tone != 0) coverPixel(row + px, tone, (tone >> 24) == 0xFFu, a);
    }
  }
}

bool paintGlyphMasks(const PixelTarget& target, const PixelClip& clip, const Font& font, const GlyphRun& run, double x,
                     double y, const HaloPen* pen, const MaskSource& source) {
  if (!font.impl() || !font.impl()->font) return false;
  if (source.image ? source.image->isEmpty() : (source.premultiplied >> 24) == 0) return true;
  struct Placed {
    std::shared_ptr<const GlyphMask> mask;
    long long x, y;  // its top left pixel
  };
  thread_local std::vector<Placed> placed;
  placed.clear();
  long long x0 = clip.x1, y0 = clip.y1, x1 = clip.x0, y1 = clip.y0;
  for (const GlyphPlacement& g : run.glyphs) {
    const MaskPlacement p = placeMaskGlyph(x + g.x, y + g.y);
    std::shared_ptr<const GlyphMask> mask = keptGlyphMask(font, pen, g.glyph, p.phase);
    if (!mask) return false;
    if (mask->width == 0) continue;
    const long long left = static_cast<long long>(p.wholeX) + mask->left;
    const long long top = static_cast<long long>(p.wholeY) + mask->top;
    x0 = std::min(x0, std::max<long long>(left, clip.x0));
    y0 = std::min(y0, std::max<long long>(top, clip.y0));
    x1 = std::max(x1, std::min<long long>(left + mask->width, clip.x1));
    y1 = std::max(y1, std::min<long long>(top + mask->height, clip.y1));
    placed.push_back(Placed{std::move(mask), left, top});
  }
  if (x0 >= x1 || y0 >= y1) return true;
  // Neighbouring glyphs (and their halos above all) overlap at their edges: their coverages are
  // added, up to full, into one mask of the run that is then painted once, so that no seam of
  // doubled colour shows where they meet.
  thread_local GlyphMask whole;
  whole.width = static_cast<int>(x1 - x0);
  whole.height = static_cast<int>(y1 - y0);
  whole.coverage.assign(static_cast<std::size_t>(whole.width) * whole.height, 0);
  for (const Placed& g : placed) {
    const long long gx0 = std::max(g.x, x0), gx1 = std::min(g.x + g.mask->width, x1);
    const long long gy0 = std::max(g.y, y0), gy1 = std::min(g.y + g.mask->height, y1);
    for (long long py = gy0; py < gy1; ++py) {
      const uint8_t* from = g.mask->coverage.data() + static_cast<std::size_t>(py - g.y) * g.mask->width;
      uint8_t* to = whole.coverage.data() + static_cast<std::size_t>(py - y0) * whole.width;
      for (long long px = gx0; px < gx1; ++px)
        to[px - x0] = static_cast<uint8_t>(std::min(255, to[px - x0] + from[px - g.x]));
    }
  }
  paintMask(target, clip, whole, x0, y0, source);
  return true;
}

}  // namespace ot

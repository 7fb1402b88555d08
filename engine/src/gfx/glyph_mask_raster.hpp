#pragma once

#include <cstdint>
#include <vector>

#include "gfx/figure_lines.hpp"

namespace ot {

// One glyph's coverage, a byte a pixel, and where its top left pixel lies from the glyph's origin.
struct GlyphMask {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
  std::vector<uint8_t> coverage;  // rows of `width` bytes, 0 … 255

  uint8_t at(int x, int y) const { return coverage[static_cast<std::size_t>(y) * width + x]; }
};

// Scan converts the lines of a glyph-sized figure set into exact pixel coverage under the
// non-zero rule. The shapes are a few pixels across, so a whole bitmap of accumulators costs
// less than the bands, overlap groups and clipping a frame-sized rasteriser needs: each line adds
// its signed area to the cells of its rows, a running sum along a row gives the winding-weighted
// coverage, and its size clamped to one is the coverage where windings reach beyond one (the
// overlapping contours of a variable font, a pen's outline crossing itself at a join).
class GlyphMaskRaster : public FigureLines<GlyphMaskRaster> {
 public:
  // Forgets earlier lines.
  void reset();

  // Figures come as moveTo, lineTo, seamTo and closeFigure (see FigureLines).

  // The coverage of the figures (closed here where still open), in the smallest box of whole
  // pixels around them; empty without area.
  void rasterise(GlyphMask* mask);

 private:
  friend class FigureLines<GlyphMaskRaster>;

  struct Line {
    double x0, y0, x1, y1;
  };

  void addFigureLine(double xa, double ya, double xb, double yb);
  void accumulateLine(const Line& line, double left, double top, int stride);

  std::vector<Line> lines_;
  std::vector<float> cells_;
};

}  // namespace ot

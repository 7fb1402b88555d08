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

// Scan converts the lines of a glyph-sized figure set into pixel coverage under the non-zero rule.
// The shapes are a few pixels across, so a whole bitmap of accumulators costs less than the bands
// and clipping a frame-sized rasteriser needs: each line adds its signed area to the cells of its
// rows, and a running sum along a row gives each pixel's exact coverage while the windings within
// it stay within one of nought. Rows where they reach further (the overlapping contours of a
// variable font, a pen's outline folding over itself at a join) next to uncovered parts of the
// same pixel are found by probing a few lines across each row, and only those rows are covered
// instead span by span on many lines across, where the winding is not nought, exact along each
// line.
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
  // A line as the sample lines see it: top to bottom, x at its top and its slope; the rows it
  // lies in, and the probe and sample lines it crosses, each from the first to one past the last.
  struct Edge {
    float top, bottom, xTop, dxdy, direction;
    int rows[2];
    int probes[2];
    int samples[2];
  };
  struct Crossing {
    float x;
    float direction;  // +1 downwards, −1 upwards
  };

  // Lines across each row probed for windings beyond one, and those that cover such a row.
  static constexpr int kProbesPerRow = 4;
  static constexpr int kSamplesPerRow = 8;

  static void sortCrossings(Crossing* line, int count);
  void addFigureLine(double xa, double ya, double xb, double yb);
  float* rowCells(int row) { return &cells_[static_cast<std::size_t>(row) * (width_ + 2)]; }
  void accumulateLine(const Line& line, const Edge& edge);
  // The lines of each row, as indices into edges_ in their order.
  void listRowEdges();
  // The crossings of one probe line of the row, left to right where gatherCrossings puts that
  // line's; their count.
  int gatherProbe(int row, int probe);
  // The crossings of the row's perRow lines, each line's left to right from
  // crossings_[k * rowRoom_] on, lineCrossings_[k] of them.
  template <int perRow>
  void gatherCrossings(int row);
  void flagOverlappingRows();
  void resolveFlaggedRows();

  std::vector<Line> lines_;  // in the box's pixels once rasterising
  std::vector<Edge> edges_;
  int width_ = 0;
  int height_ = 0;
  std::vector<float> cells_;
  std::vector<uint8_t> rowFlagged_;
  std::vector<uint32_t> rowEdgesFrom_;  // per row, and one past the last
  std::vector<uint32_t> rowEdges_;
  // Per column of a row, in difference form: probe spans outside every figure, and covered twice
  // (one spare column beyond a span's last).
  std::vector<int> outside_;
  std::vector<int> twice_;
  std::vector<Crossing> crossings_;
  std::size_t rowRoom_ = 0;
  int lineCrossings_[kSamplesPerRow] = {};
};

}  // namespace ot

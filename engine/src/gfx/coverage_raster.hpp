#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "gfx/solid_raster.hpp"

namespace ot {

// Scan converts polygons (lines in device space) into exact pixel coverage and paints a solid
// premultiplied colour source-over with it. Each edge adds its signed area to a row of
// accumulators, and a running sum along the row gives every pixel's winding-weighted coverage:
// no cells to sort, which is where a cell-list converter spends most of its time on long,
// finely divided outlines. Rows are handled in bands, so the accumulators stay small.
//
// The sum is the pixel's coverage only while the windings within the pixel take two neighbouring
// values. Where figures may overlap, each row's pieces are kept as well: groups of pieces that
// share columns and may hold more windings are computed exactly, strip by strip between the
// heights where a piece starts, ends or crosses another.
class CoverageRaster {
 public:
  // Forgets earlier edges; later edges are clipped to `clip`. Without `figuresMayOverlap` the
  // caller promises that no two figures overlap and none overlaps itself.
  void reset(const PixelClip& clip, bool figuresMayOverlap = true);

  void moveTo(double x, double y);
  void lineTo(double x, double y);
  // Moves the pen without an edge: a seam's edge and its twin run the other way cancel.
  void seamTo(double x, double y);
  // Closes the current figure back to its start (figures are also closed by moveTo and paint).
  void closeFigure();

  void paint(const PixelTarget& target, uint32_t premultiplied, FillRule rule);

 private:
  struct Edge {
    float x0, y0, x1, y1;  // y0 < y1, both within one band
    float direction;       // +1 downwards, −1 upwards in the figure; 0 for a level edge
  };

  // A line's part within one row, for the exact coverage.
  struct RowPiece {
    float xTop, xBottom;  // x at the piece's top and bottom, relative to the clip's left side
    float top, bottom;    // within the row, 0 … 1
    int first, last;      // the columns it lies in, as the accumulators count them
    int direction;        // +1 downwards, −1 upwards in the figure; 0 for a level edge
  };

  void addClippedInY(double xa, double ya, double xb, double yb);
  void addEdge(double xa, double ya, double xb, double yb);
  void addLevelEdge(double xa, double xb, double y);
  void addLevelPiece(const Edge& e);
  void accumulate(const Edge& e);
  void addRowPiece(int row, double xa, double xb, double yTop, double yBottom, int direction);
  static bool pairIsSimple(const RowPiece& p, const RowPiece& q);
  void collectEnds(const RowPiece* pieces, int count);
  void orderPiecesAt(const RowPiece* pieces, int count, float mid);
  template <class F>
  bool forEachStrip(const RowPiece* pieces, int count, F f);
  bool groupIsSimple(const RowPiece* pieces, int count, int windingBefore, FillRule rule);
  void resolveOverlaps(int local, FillRule rule);
  void computeExactly(const RowPiece* pieces, int count, int windingBefore, FillRule rule, int local);
  void paintRow(const PixelTarget& target, int y, uint32_t premultiplied, FillRule rule);

  PixelClip clip_;
  double startX_ = 0.0, startY_ = 0.0, lastX_ = 0.0, lastY_ = 0.0;
  bool hasFigure_ = false;
  // Edges by band of rows, each within its band; x relative to the clip's left side.
  std::vector<std::vector<Edge>> bandEdges_;
  int bands_ = 0;
  // Accumulators of the band's rows (two spare columns on the right), which columns of each row
  // hold any, and each row's touched column range.
  std::vector<float> cells_;
  std::vector<uint64_t> touched_;
  int wordsPerRow_ = 0;
  std::vector<int> rowMin_;
  std::vector<int> rowMax_;
  int stride_ = 0;
  bool mayOverlap_ = true;
  // Per row of the band: its pieces, the columns computed exactly and their coverage.
  std::vector<std::vector<RowPiece>> rowPieces_;
  std::vector<uint64_t> exactColumns_;
  std::vector<uint8_t> exactRows_;
  std::vector<uint8_t> exactAlpha_;
  // Scratch of the exact computation.
  std::vector<float> heights_;
  std::vector<std::pair<float, int>> order_;
  std::vector<float> exactCells_;
  int bandTop_ = 0;
  int bandBottom_ = 0;
};

}  // namespace ot

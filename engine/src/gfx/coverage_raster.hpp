#pragma once

#include <cstdint>
#include <vector>

#include "gfx/coverage_plane.hpp"
#include "gfx/figure_lines.hpp"
#include "gfx/overlap_resolver.hpp"
#include "gfx/row_area.hpp"
#include "gfx/solid_raster.hpp"

namespace ot {

// Scan converts polygons (lines in device space) into exact pixel coverage and paints a solid
// premultiplied colour source-over with it. Each edge adds its signed area to a row of
// accumulators, and a running sum along the row gives every pixel's winding-weighted coverage:
// no cells to sort, which is where a cell-list converter spends most of its time on long,
// finely divided outlines. Rows are handled in bands, so the accumulators stay small.
//
// The sum is the pixel's coverage only while the windings within the pixel take two neighbouring
// values. Where figures may overlap, each row's pieces are kept as well, and each group of pieces
// that share columns has its cells corrected to the coverage the fill rule gives.
class CoverageRaster : public FigureLines<CoverageRaster> {
 public:
  // Forgets earlier edges; later edges are clipped to `clip`. Without `figuresMayOverlap` the
  // caller promises that no two figures overlap and none overlaps itself.
  void reset(const PixelClip& clip, bool figuresMayOverlap = true);

  // Figures come as moveTo, lineTo, seamTo and closeFigure (see FigureLines); paint closes the last.

  // Source-over of the colour with each pixel's coverage.
  void paint(const PixelTarget& target, uint32_t premultiplied, FillRule rule);
  // The same with each pixel's source first scaled by what every cut leaves uncovered, cut after
  // cut, channel × (255 − cover) / 255 rounded: the source-over of a layer that held the paint
  // and had the cuts taken away, without the layer.
  void paintCut(const PixelTarget& target, uint32_t premultiplied, FillRule rule, const std::vector<CoverageBytes>& cuts);
  // The colour times each pixel's coverage added to what lies there, saturating: after the ground
  // under them is erased, figures that only touch share a pixel without it showing between them.
  void paintAdd(const PixelTarget& target, uint32_t premultiplied, FillRule rule);
  // Each pixel of the plane is covered by the figures too, as CoveragePlane::coverToo says.
  void paintCoverToo(CoveragePlane* plane, FillRule rule);
  // Each pixel of the plane gains the figures' coverage, up to full.
  void paintSum(CoveragePlane* plane, FillRule rule);

 private:
  friend class FigureLines<CoverageRaster>;

  struct Edge {
    float x0, y0, x1, y1;  // y0 < y1, both within one band
    float direction;       // +1 downwards, −1 upwards in the figure; 0 for a level edge
  };

  void addFigureLine(double xa, double ya, double xb, double yb);
  void addEdge(double xa, double ya, double xb, double yb);
  void addLevelEdge(double xa, double xb, double y);
  void addLevelPiece(const Edge& e);
  void accumulate(const Edge& e);
  void addRowPiece(int row, double xa, double xb, double yTop, double yBottom, int direction);
  void keepPiece(int local, const RowPiece& piece);
  void resolveGroupAt(int* firstPiece, int c, float* cells, float sum, double* windingSum, FillRule rule);
  // Hands every run of equal coverage to `run(y, from, to, alpha)`, columns relative to the
  // clip's left side, alpha 1 … 255.
  template <class Run>
  void paintRuns(FillRule rule, const Run& run);
  template <class Run>
  void paintRow(int y, FillRule rule, const Run& run);

  PixelClip clip_;
  // Edges by band of rows, each within its band; x relative to the clip's left side.
  std::vector<std::vector<Edge>> bandEdges_;
  int bands_ = 0;
  // The bands holding edges: [firstBand_, lastBand_], empty when first > last.
  int firstBand_ = 0;
  int lastBand_ = -1;
  // Accumulators of the band's rows (two spare columns on the right), which columns of each row
  // hold any, and each row's touched column range.
  std::vector<float> cells_;
  std::vector<uint64_t> touched_;
  int wordsPerRow_ = 0;
  std::vector<int> rowMin_;
  std::vector<int> rowMax_;
  // The band's rows (from its top) that hold any accumulators.
  ColumnSpan touchedRows_{0, -1};
  int stride_ = 0;
  bool mayOverlap_ = true;
  // The band's pieces where figures may overlap: per cell the first piece starting in its column,
  // per piece the next one starting there.
  std::vector<RowPiece> pieces_;
  std::vector<int> nextPiece_;
  std::vector<int> firstPiece_;
  std::vector<uint32_t> group_;
  OverlapResolver resolver_;
  int bandTop_ = 0;
  int bandBottom_ = 0;
};

}  // namespace ot

#pragma once

#include <cstdint>
#include <vector>

#include "gfx/coverage_plane.hpp"
#include "gfx/solid_raster.hpp"
#include "ot/geometry2d.hpp"

namespace ot {

// Straight butt-capped lines of one pen, each covering a plane as if independently of the others
// (CoveragePlane::coverToo). A line's outline is a rectangle, crossed by at most four edges in any
// row, so its exact coverage is found row by row in a few cells of its own and goes straight into
// the plane, or for an opaque colour into the pixels: a mesh's hundreds of thousands of short
// lines then cost the pixels they touch, not a scan converter's setup and second walk each. Lines
// are drawn band of rows by band of rows, so that the rows they cover stay in the cache.
class ThinLines {
 public:
  // Forgets earlier lines; lines are drawn into `clip` with a pen of the given half width.
  void reset(const PixelClip& clip, double halfWidth);
  // A line from a to b in device space; one that covers no pixel of the clip is dropped.
  void add(Vec2 a, Vec2 b);
  // Covers the plane with every line added and forgets them.
  void coverToo(CoveragePlane* plane);
  // Source-over of an opaque premultiplied colour with every line added, one after another (as
  // if they covered a plane painted with the colour), and forgets them.
  void paint(const PixelTarget& target, uint32_t opaque);

 private:
  struct Line {
    Vec2 corners[4];  // the outline
    int firstRow, endRow;  // its rows inside the clip
    bool withinColumns;    // whether it lies within the clip's columns
  };
  struct Edge {
    double x0, y0, x1, y1;  // y0 < y1
    double dxdy;
    double direction;  // +1 downwards, −1 upwards in the outline
  };
  struct Piece {
    double xTop, xBottom, height;  // height signed by the edge's direction
  };

  template <class Sink>
  void coverAll(const Sink& sink);
  // Covers the sink with the line's rows [firstRow, endRow).
  template <class Sink>
  void coverRows(const Line& line, int firstRow, int endRow, const Sink& sink);
  // The edge's part within row [row, row + 1], cut where it crosses a side of the clip.
  void addPieces(const Edge& e, int row);
  void addPiece(double xTop, double yTop, double xBottom, double yBottom, double direction);

  PixelClip clip_;
  double halfWidth_ = 0.5;
  std::vector<Line> lines_;
  // The lines (their indices) by the band of rows they begin in, and where each band's begin.
  std::vector<uint32_t> byBand_;
  std::vector<int> bandStarts_;
  // The lines still covering rows of the band at hand.
  std::vector<uint32_t> active_;
  Piece pieces_[12];
  int pieceCount_ = 0;
  // One row's cells, empty between rows.
  std::vector<float> cells_;
};

}  // namespace ot

#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "gfx/row_area.hpp"

namespace ot {

// Resolves a large group of pieces, one whose lines cross many times within a few pixels, column
// by column. A column holding at most one piece keeps the cells' sum, which is its coverage there.
// In any other the coverage follows from the boundary of the inside within the column, with the
// windings along its left side carried over from the pieces in the columns before.
class ColumnResolver {
 public:
  // As OverlapResolver::resolve.
  void resolve(const PieceGroup& group, FillRule rule, float* cells);

 private:
  // A piece's part within one column, top to bottom; a level edge has top == bottom.
  struct Part {
    float xTop, top, xBottom, bottom;
    int direction;  // 0 for a level edge, and for a part too flat to tell apart from one
    float slope;    // dx / dy; 0 for a level edge

    float xAt(float y) const { return xTop + (y - top) * slope; }
  };
  // Going down a column's left side, the winding changes by `delta` at height `y`.
  struct Change {
    float y;
    int delta;
  };

  void cutIntoColumns(const RowPiece& p, int firstColumn, int lastColumn);
  float coverageOf(int column, const Part* parts, int count, int windingBefore, FillRule rule);
  float sampledCoverageOf(int column, const Part* parts, int count, int windingBefore, FillRule rule);
  int windingAlongLeftSide(float y, int windingBefore) const;
  static std::pair<int, int> samplesOf(const Part& p);
  void carryOver(const Part* parts, int count);

  std::vector<Part> cut_;         // parts in the order cut
  std::vector<int> cutColumn_;    // and their columns, from the group's first
  std::vector<Part> parts_;       // parts by column
  std::vector<int> columnStart_;  // where each column's parts begin in parts_
  std::vector<int> place_;
  // Down the current column's left side: the winding just below the row's top, beyond the one
  // left of the group, and the changes further down, by height, none zero.
  int windingAtTop_ = 0;
  std::vector<Change> changes_;
  std::vector<Change> incoming_;
  std::vector<Change> merged_;
  std::vector<float> cuts_;       // heights where a part is cut within the column
};

}  // namespace ot

#pragma once

#include <cstdint>
#include <vector>

#include "gfx/column_resolver.hpp"
#include "gfx/row_area.hpp"

namespace ot {

// Where a fill's figures overlap, the running sum of a row's cells is each pixel's winding-weighted
// coverage, not the coverage the fill rule gives. For a group of pieces that share columns with no
// other piece of the row, the resolver adds to the cells what turns the sum within the group's
// columns into that coverage (or its negative: the paint takes the magnitude), and takes it away
// again after the group, so that the sum runs on unchanged to its right.
class OverlapResolver {
 public:
  // Only the cells of the group's columns and of the one after change.
  void resolve(const PieceGroup& group, FillRule rule, float* cells);

 private:
  void resolveFromBoundary(const PieceGroup& group, FillRule rule, float* cells);

  // A stretch of a piece between the heights where others cross it, and how the fill rule's
  // inside changes across it from left to right (−1, 0 or +1).
  struct Stretch {
    int piece;
    float from, to;
    int side;
  };

  std::vector<uint64_t> cuts_;  // piece index above, crossing height's bits below
  std::vector<Stretch> stretches_;
  ColumnResolver columns_;
};

}  // namespace ot

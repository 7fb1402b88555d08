#pragma once

#include <algorithm>
#include <cstdint>

#include "ot/context.hpp"

namespace ot {

// The row of accumulators the coverage scan converter works on: each cell holds the change of
// coverage from the column before, so a running sum along the row gives every pixel's coverage.

// Below this width a line piece within one row counts as upright.
inline constexpr double kUprightWidth = 1e-6;

// A line's part within one row of pixels.
struct RowPiece {
  float xTop, xBottom;  // x at the piece's top and bottom, in the row's columns
  float top, bottom;    // within the row, 0 … 1
  int first, last;      // the columns it lies in, as the accumulators count them
  int direction;        // +1 downwards, −1 upwards in the figure; 0 for a level edge
};

struct ColumnSpan {
  int first;
  int last;
};

// Pieces of a row that share columns with no other piece of it.
struct PieceGroup {
  const RowPiece* pieces;
  const uint32_t* order;  // the group's pieces among `pieces`
  int count;
  ColumnSpan columns;     // the columns they lie in
  int windingBefore;      // left of the group, the same at every height of the row
  float sumBefore;        // the cells' running sum there
};

inline bool isInside(int winding, FillRule rule) { return rule == FillRule::EvenOdd ? (winding & 1) != 0 : winding != 0; }

// The part of column [c, c + 1] right of a line running from x0 to x1 (x0 < x1), integrated
// over the line's run: ∫ (c + 1 − clamp(u, c, c + 1)) du from x0 to x1 is rightOf(x1) − rightOf(x0).
inline double rightOf(double u, double c) {
  const double t = u - c;
  if (t <= 0.0) return t;
  if (t < 1.0) return t - 0.5 * t * t;
  return 0.5;
}

// Adds d times the part of each column right of the line from xa (at the top) to xb (at the
// bottom), one row high, to the cells in difference form. The line lies within the columns
// returned; the cell after the last one takes the rest of d.
inline ColumnSpan spreadArea(float* cells, double xa, double xb, double d) {
  const double x0 = std::min(xa, xb);
  const double x1 = std::max(xa, xb);
  int c0 = static_cast<int>(x0);
  int c1 = static_cast<int>(x1);
  double before = 0.0;  // the part right of the line in the column before
  if (c0 == c1 || x1 - x0 < kUprightWidth) {
    // Within one column the part right of the line is linear in x: its mean is taken at the
    // middle of the piece.
    const double mid = 0.5 * (x0 + x1);
    c0 = c1 = static_cast<int>(mid);
    before = c0 + 1.0 - mid;
    cells[c0] += static_cast<float>(d * before);
  } else {
    const double perRun = 1.0 / (x1 - x0);
    for (int c = c0; c <= c1; ++c) {
      const double right = (rightOf(x1, c) - rightOf(x0, c)) * perRun;
      cells[c] += static_cast<float>(d * (right - before));
      before = right;
    }
  }
  cells[c1 + 1] += static_cast<float>(d * (1.0 - before));
  return ColumnSpan{c0, c1};
}

// Sets the bits of columns [first, last].
inline void markTouched(uint64_t* words, int first, int last) {
  const int w0 = first >> 6;
  const int w1 = last >> 6;
  const uint64_t head = ~uint64_t{0} << (first & 63);
  const uint64_t tail = ~uint64_t{0} >> (63 - (last & 63));
  if (w0 == w1) {
    words[w0] |= head & tail;
    return;
  }
  words[w0] |= head;
  for (int w = w0 + 1; w < w1; ++w) words[w] = ~uint64_t{0};
  words[w1] |= tail;
}

}  // namespace ot

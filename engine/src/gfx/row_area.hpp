#pragma once

#include <algorithm>
#include <cstdint>

#include "ot/context.hpp"

namespace ot {

// The row of accumulators the coverage scan converter works on: each cell holds the change of
// coverage from the column before, so a running sum along the row gives every pixel's coverage.

// Below this width a line piece within one row counts as upright.
inline constexpr double kUprightWidth = 1e-6;

// Without SSE4.1 std::floor and std::ceil are library calls; a line's rows need them often.
inline int floorOf(double v) {
  const int t = static_cast<int>(v);
  return t - (t > v);
}
inline int ceilOf(double v) {
  const int t = static_cast<int>(v);
  return t + (t < v);
}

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
    // The part of column c right of the line is (R(x1 − c) − R(x0 − c)) / run, where
    // R(t) = ∫ (1 − clamp(u, 0, 1)) du is t below 0, t − t² / 2 up to 1 and 1 / 2 beyond. x1 lies
    // beyond every column but the last and x0 before every column but the first, so between
    // them the part grows by 1 / run a column and their cells all take the same step.
    const double perRun = 1.0 / (x1 - x0);
    const double t0 = x0 - c0;
    const double t1 = x1 - c1;
    const double first = (0.5 - (t0 - 0.5 * t0 * t0)) * perRun;
    cells[c0] += static_cast<float>(d * first);
    before = first;
    if (c1 > c0 + 1) {
      const double second = (1.5 - t0) * perRun;
      cells[c0 + 1] += static_cast<float>(d * (second - first));
      const float step = static_cast<float>(d * perRun);
      for (int c = c0 + 2; c < c1; ++c) cells[c] += step;
      before = (c1 - c0 - 0.5 - t0) * perRun;
    }
    const double last = (t1 - 0.5 * t1 * t1 + (c1 - c0) - t0) * perRun;
    cells[c1] += static_cast<float>(d * (last - before));
    before = last;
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

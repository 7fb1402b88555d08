#pragma once

#include <cstdint>
#include <vector>

namespace ot {

// A straight piece of a line from a to b, in pixels.
struct LinePiece {
  double ax, ay, bx, by;
};

// Columns first … last of a row.
struct CoreSpan {
  int row;
  int first;
  int last;
};

// Rows from … to; none when to < from.
struct RowRange {
  int from = 0;
  int to = -1;
};

// Where a crowded line surely covers pixels: spans of rows whose centres lie within `core` of one
// of its pieces, found without meeting each piece row by row. The pieces are taken in order of
// where they cross the rows; two neighbours whose crossings lie within twice the core of each other
// at the first and last of the rows both cross do so at every row between (they are straight
// there), so along a chain of such neighbours every centre of a row between the first and last
// crossing on it lies within the core of a crossing, which lies on its piece.
class CoreSpans {
 public:
  // The spans within rows [top, bottom) and columns [0, width); they may overlap. Pieces that
  // stand alone give none: those are left to be measured.
  const std::vector<CoreSpan>& find(const std::vector<LinePiece>& pieces, int top, int bottom, int width,
                                    double core, double reach);

  // Per piece of the last find, rows where every centre it reaches, within `reach` across its
  // line, lies in the spans: there it adds nothing.
  const std::vector<RowRange>& quietRows() const { return quiet_; }
  // Pieces of the last find at the edges of its chains that are not quiet, from each edge inwards:
  // the pixels beside a chain take their nearest distance from its outermost pieces, and once
  // those are measured the pieces within come nearer to none of them.
  const std::vector<uint32_t>& edgePieces() const { return edges_; }

 private:
  // A piece as it crosses rows: where its line crosses the first of them, how far along a row it
  // moves per row, and its first and last row.
  struct Crossing {
    float x;
    float slope;
    int32_t from;
    int32_t to;
    uint32_t piece;
  };
  void collect(const std::vector<LinePiece>& pieces, int top, int bottom, double reach);
  void putInOrder();
  void followChains();
  void addRun(const Crossing* run, int count, int way);
  void markQuiet(uint32_t piece, int from, int to);

  int width_ = 0;
  double core_ = 0.0;
  std::vector<Crossing> crossings_;
  // Per piece, how far across a row its reach spreads from where its line crosses the row.
  std::vector<float> halfReach_;
  std::vector<RowRange> quiet_;
  std::vector<uint32_t> edges_;
  std::vector<CoreSpan> spans_;
  // Room for putting crossings in order.
  std::vector<uint32_t> steps_;
  std::vector<uint32_t> stepStarts_;
  std::vector<Crossing> ordered_;
};

}  // namespace ot

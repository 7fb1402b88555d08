#include "ot/label_placement.hpp"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <numeric>

#include "draw/text/cover_counts.hpp"
#include "ot/view.hpp"

namespace ot {

namespace {

bool overlapsAny(const Box& box, const std::vector<Box>& boxes) {
  return std::any_of(boxes.begin(), boxes.end(), [&](const Box& b) { return isUsableBox(b) && overlaps(box, b); });
}

// The distinct moves along one axis in increasing order, each with the first place it was listed
// at: equal moves lead to equal boxes, and of equally short moves the first listed wins.
struct Moves {
  std::vector<double> value;
  std::vector<size_t> first;
};

Moves distinctMoves(const std::vector<double>& listed) {
  std::vector<size_t> order(listed.size());
  std::iota(order.begin(), order.end(), size_t{0});
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return listed[a] < listed[b]; });
  Moves moves;
  for (size_t i : order) {
    if (!moves.value.empty() && moves.value.back() == listed[i]) continue;
    moves.value.push_back(listed[i]);
    moves.first.push_back(i);
  }
  return moves;
}

// The moves along one axis under which the moved side [lo + d, hi + d] overlaps [otherLo, otherHi],
// as the range first .. last - 1 of `moves`. Computed the way the moved box is, so no rounding
// tells the two apart.
std::pair<size_t, size_t> overlappingMoves(const Moves& moves, double lo, double hi, double otherLo, double otherHi) {
  const auto begin = moves.value.begin();
  const auto first = std::partition_point(begin, moves.value.end(), [&](double d) { return !(otherLo < hi + d); });
  const auto last = std::partition_point(begin, moves.value.end(), [&](double d) { return lo + d < otherHi; });
  return {static_cast<size_t>(first - begin), static_cast<size_t>(std::max(first, last) - begin)};
}

}  // namespace

// Every listed x move is paired with every listed y move. Rather than test each pair against each
// box, the columns (x moves) are swept in order while the boxes they run into mark the y moves they
// rule out; each column then takes its shortest free y move on either side of 0. That keeps the
// result of trying the pairs in listed order, shortest first and the first listed of equals, at
// n log n in the boxes.
Vec2 labelOffsetAroundBoxes(const Box& box, const std::vector<Box>& obstacles, const View& view, double margin,
                            const std::vector<Box>& placed, double minMargin) {
  if (!overlapsAny(box, obstacles)) return {0.0, 0.0};
  const double m = std::max(margin, 0.0);
  const double f = std::max(m, minMargin);
  std::vector<double> dxs{0.0};
  std::vector<double> dys{0.0};
  std::vector<const Box*> blocking;
  auto collect = [&](const std::vector<Box>& boxes) {
    for (const Box& b : boxes) {
      if (!isUsableBox(b)) continue;
      dxs.push_back(b.x0 - m - box.x1);
      dxs.push_back(b.x1 + m - box.x0);
      dys.push_back(b.y0 - m - box.y1);
      dys.push_back(b.y1 + m - box.y0);
      blocking.push_back(&b);
    }
  };
  collect(obstacles);
  collect(placed);

  const double w = view.width;
  const double h = view.height;
  const Moves columns = distinctMoves(dxs);
  const Moves rows = distinctMoves(dys);

  // A y move that leaves the frame is ruled out for every column.
  std::vector<int> initial(rows.value.size(), 0);
  for (size_t r = 0; r < rows.value.size(); ++r) {
    const double dy = rows.value[r];
    initial[r] = box.y0 + dy < f || box.y1 + dy > h - f || !(dy * dy < std::numeric_limits<double>::infinity());
  }
  CoverCounts ruledOut(initial);

  // Each box rules out a block of columns × rows; it enters at its first column and leaves after its last.
  struct Block {
    size_t firstColumn, lastColumn, firstRow, lastRow;
  };
  std::vector<Block> blocks;
  for (const Box* b : blocking) {
    const auto [c0, c1] = overlappingMoves(columns, box.x0, box.x1, b->x0, b->x1);
    const auto [r0, r1] = overlappingMoves(rows, box.y0, box.y1, b->y0, b->y1);
    if (c0 < c1 && r0 < r1) blocks.push_back({c0, c1, r0, r1});
  }
  std::vector<size_t> entering(blocks.size());
  std::iota(entering.begin(), entering.end(), size_t{0});
  std::vector<size_t> leaving = entering;
  std::sort(entering.begin(), entering.end(),
            [&](size_t a, size_t b) { return blocks[a].firstColumn < blocks[b].firstColumn; });
  std::sort(leaving.begin(), leaving.end(),
            [&](size_t a, size_t b) { return blocks[a].lastColumn < blocks[b].lastColumn; });

  // Rows from here on move down (or not at all); those before it move up.
  const size_t zeroRow = static_cast<size_t>(
      std::partition_point(rows.value.begin(), rows.value.end(), [](double dy) { return dy < 0; }) -
      rows.value.begin());

  double best = std::numeric_limits<double>::infinity();
  size_t bestColumn = 0;
  size_t bestRow = 0;
  bool found = false;
  size_t nextIn = 0;
  size_t nextOut = 0;
  for (size_t c = 0; c < columns.value.size(); ++c) {
    for (; nextOut < leaving.size() && blocks[leaving[nextOut]].lastColumn <= c; ++nextOut)
      ruledOut.add(blocks[leaving[nextOut]].firstRow, blocks[leaving[nextOut]].lastRow, -1);
    for (; nextIn < entering.size() && blocks[entering[nextIn]].firstColumn <= c; ++nextIn) {
      const Block& b = blocks[entering[nextIn]];
      if (b.lastColumn > c) ruledOut.add(b.firstRow, b.lastRow, 1);
    }
    const double dx = columns.value[c];
    if (box.x0 + dx < f || box.x1 + dx > w - f) continue;
    // Along each side the distance only grows, so the first free row is the shortest; rows after it
    // may still tie it once rounded.
    auto consider = [&](size_t r) {
      const double d2 = dx * dx + rows.value[r] * rows.value[r];
      if (!(d2 < std::numeric_limits<double>::infinity())) return false;
      const bool listedFirst =
          std::pair(columns.first[c], rows.first[r]) < std::pair(columns.first[bestColumn], rows.first[bestRow]);
      if (d2 < best || (d2 == best && listedFirst)) {
        best = d2;
        bestColumn = c;
        bestRow = r;
        found = true;
        return true;
      }
      return d2 == best;
    };
    for (size_t r = ruledOut.firstFreeFrom(zeroRow); r < rows.value.size() && consider(r);
         r = ruledOut.firstFreeFrom(r + 1)) {
    }
    for (size_t r = ruledOut.lastFreeBefore(zeroRow); r < rows.value.size() && consider(r);
         r = ruledOut.lastFreeBefore(r)) {
    }
  }
  if (!found) return {0.0, 0.0};
  return {columns.value[bestColumn], rows.value[bestRow]};
}

}  // namespace ot

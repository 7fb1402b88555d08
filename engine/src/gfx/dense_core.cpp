#include "gfx/dense_core.hpp"

#include <algorithm>
#include <cmath>

#include "gfx/row_area.hpp"

namespace ot {

namespace {

// A chain's run of rows ends where a neighbour would leave it with fewer than this part (in
// quarters) of the rows it began with; the rows it loses are measured instead.
constexpr int kKeptRowsOf4 = 3;
// Crossings are put in order in steps of this part of a pixel, then each step's few by place.
constexpr double kOrderSteps = 8.0;
// What a crossing's place as a float may be off by, well within any core.
constexpr double kPlaceError = 1e-3;

// Where a piece's line crosses a row.
template <typename Crossing>
inline double placeAt(const Crossing& crossing, int row) {
  return crossing.x + static_cast<double>(crossing.slope) * (row - crossing.from);
}

template <typename Crossing>
inline double middleOf(const Crossing& crossing) {
  return placeAt(crossing, crossing.from + (crossing.to - crossing.from) / 2);
}

}  // namespace

const std::vector<CoreSpan>& CoreSpans::find(const std::vector<LinePiece>& pieces, int top, int bottom, int width,
                                             double core, double reach) {
  spans_.clear();
  edges_.clear();
  crossings_.clear();
  quiet_.assign(pieces.size(), RowRange{});
  halfReach_.resize(pieces.size());
  width_ = width;
  core_ = core - kPlaceError;
  if (bottom <= top || width <= 0 || !(core_ > 0.0)) return spans_;
  for (std::size_t index = 0; index < pieces.size(); ++index) {
    const LinePiece& piece = pieces[index];
    const double dy = piece.by - piece.ay;
    const int firstRow = std::max(top, ceilOf(std::min(piece.ay, piece.by) - 0.5));
    const int lastRow = std::min(bottom - 1, floorOf(std::max(piece.ay, piece.by) - 0.5));
    if (dy == 0.0 || firstRow > lastRow) continue;
    const double dx = piece.bx - piece.ax;
    const double slope = dx / dy;
    halfReach_[index] = static_cast<float>(reach * std::sqrt(dx * dx + dy * dy) / std::fabs(dy));
    const double x = piece.ax + (firstRow + 0.5 - piece.ay) * slope;
    crossings_.push_back(Crossing{static_cast<float>(x), static_cast<float>(slope), firstRow, lastRow,
                                  static_cast<uint32_t>(index)});
  }
  if (crossings_.size() < 2) return spans_;
  putInOrder();
  followChains();
  return spans_;
}

// By where each crossing lies halfway down its rows. A line that runs along its own way is in
// order already; any other is counted out into steps of a fraction of a pixel and each step's few
// are put in order, so the cost grows with the crossings however they lie.
void CoreSpans::putInOrder() {
  const std::size_t count = crossings_.size();
  bool inOrder = true;
  double lo = middleOf(crossings_[0]);
  double hi = lo;
  double previous = lo;
  for (std::size_t i = 1; i < count; ++i) {
    const double at = middleOf(crossings_[i]);
    inOrder = inOrder && previous <= at;
    previous = at;
    lo = std::min(lo, at);
    hi = std::max(hi, at);
  }
  if (inOrder) return;
  const int steps = std::max(1, static_cast<int>(std::min(static_cast<double>(count) * 2.0, (hi - lo) * kOrderSteps + 1.0)));
  const double perStep = hi > lo ? (steps - 1) / (hi - lo) : 0.0;
  steps_.resize(count);
  stepStarts_.assign(static_cast<std::size_t>(steps) + 1, 0);
  for (std::size_t i = 0; i < count; ++i) {
    steps_[i] = static_cast<uint32_t>(std::clamp(static_cast<int>((middleOf(crossings_[i]) - lo) * perStep), 0, steps - 1));
    ++stepStarts_[steps_[i] + 1];
  }
  for (int step = 0; step < steps; ++step) stepStarts_[step + 1] += stepStarts_[step];
  ordered_.resize(count);
  for (std::size_t i = 0; i < count; ++i) ordered_[stepStarts_[steps_[i]]++] = crossings_[i];
  // Each step's start has moved to the next one's.
  uint32_t start = 0;
  for (int step = 0; step < steps; ++step) {
    const uint32_t end = stepStarts_[step];
    if (end - start > 1)
      std::sort(ordered_.begin() + start, ordered_.begin() + end,
                [](const Crossing& l, const Crossing& r) { return middleOf(l) < middleOf(r); });
    start = end;
  }
  crossings_.swap(ordered_);
}

// Runs of neighbours close enough at each row the run keeps.
void CoreSpans::followChains() {
  const int count = static_cast<int>(crossings_.size());
  const Crossing* crossings = crossings_.data();
  const double gap = 2.0 * core_;
  const auto near = [gap](const Crossing& a, const Crossing& b, int row) {
    return std::fabs(placeAt(a, row) - placeAt(b, row)) <= gap;
  };
  int runFirst = 0;
  int from = crossings[0].from;
  int to = crossings[0].to;
  int rowsAtStart = to - from + 1;
  for (int i = 1; i < count; ++i) {
    const Crossing& a = crossings[i - 1];
    const Crossing& b = crossings[i];
    const int bothFrom = std::max(a.from, b.from);
    const int bothTo = std::min(a.to, b.to);
    const bool linked = bothFrom <= bothTo && near(a, b, bothFrom) && near(a, b, bothTo);
    if (linked) {
      const int keptFrom = std::max(from, b.from);
      const int keptTo = std::min(to, b.to);
      if (keptFrom <= keptTo && static_cast<int64_t>(keptTo - keptFrom + 1) * 4 >= static_cast<int64_t>(rowsAtStart) * kKeptRowsOf4) {
        from = keptFrom;
        to = keptTo;
        continue;
      }
    }
    if (i - 1 > runFirst) addRun(crossings + runFirst, i - runFirst, from, to);
    runFirst = linked ? i - 1 : i;
    from = linked ? bothFrom : b.from;
    to = linked ? bothTo : b.to;
    rowsAtStart = to - from + 1;
  }
  if (count - 1 > runFirst) addRun(crossings + runFirst, count - runFirst, from, to);
}

// Every centre between a run's first and last crossing, and within the core beyond them, at each
// of the rows from … to. Its pieces whose reach lies within that at the first and last row (and so
// at each between: the bounds are straight) are quiet there.
void CoreSpans::addRun(const Crossing* run, int count, int from, int to) {
  const Crossing& first = run[0];
  const Crossing& last = run[count - 1];
  for (int row = from; row <= to; ++row) {
    const double a = placeAt(first, row);
    const double b = placeAt(last, row);
    const int c0 = std::max(0, ceilOf(std::min(a, b) - core_ - 0.5));
    const int c1 = std::min(width_ - 1, floorOf(std::max(a, b) + core_ - 0.5));
    if (c0 <= c1) spans_.push_back(CoreSpan{row, c0, c1});
  }
  const double first0 = placeAt(first, from);
  const double first1 = placeAt(first, to);
  const double last0 = placeAt(last, from);
  const double last1 = placeAt(last, to);
  const bool firstLeft = first0 <= last0 && first1 <= last1;
  const bool firstRight = first0 >= last0 && first1 >= last1;
  if (!firstLeft && !firstRight) return;
  const double left0 = (firstLeft ? first0 : last0) - core_;
  const double left1 = (firstLeft ? first1 : last1) - core_;
  const double right0 = (firstLeft ? last0 : first0) + core_;
  const double right1 = (firstLeft ? last1 : first1) + core_;
  const auto quiet = [&](const Crossing& piece) {
    const double reach = halfReach_[piece.piece] + kPlaceError;
    const double at0 = placeAt(piece, from);
    const double at1 = placeAt(piece, to);
    return at0 - reach >= left0 && at1 - reach >= left1 && at0 + reach <= right0 && at1 + reach <= right1;
  };
  int inner = 0;
  while (inner < count && !quiet(run[inner])) edges_.push_back(run[inner++].piece);
  int outer = count - 1;
  while (outer >= inner && !quiet(run[outer])) edges_.push_back(run[outer--].piece);
  for (int i = inner; i <= outer; ++i) {
    if (quiet(run[i])) markQuiet(run[i].piece, from, to);
  }
}

// One range per piece: the longest it was quiet over.
void CoreSpans::markQuiet(uint32_t piece, int from, int to) {
  RowRange& quiet = quiet_[piece];
  if (quiet.to < quiet.from || to - from > quiet.to - quiet.from) quiet = RowRange{from, to};
}

}  // namespace ot

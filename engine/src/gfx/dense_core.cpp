#include "gfx/dense_core.hpp"

#include <algorithm>
#include <cmath>

#include "gfx/row_area.hpp"

namespace ot {

namespace {

// Crossings are put in order in steps of this part of a pixel, then each step's few by place.
constexpr double kOrderSteps = 8.0;
// What a crossing's place as a float may be off by, well within any core.
constexpr double kPlaceError = 1e-3;

// Where a piece's line crosses a row.
template <typename Crossing>
inline double placeAt(const Crossing& crossing, int row) {
  return crossing.x + static_cast<double>(crossing.slope) * (row - crossing.from);
}

}  // namespace

const std::vector<CoreSpan>& CoreSpans::find(const std::vector<LinePiece>& pieces, int top, int bottom, int width,
                                             double core, double reach) {
  spans_.clear();
  edges_.clear();
  quiet_.assign(pieces.size(), RowRange{});
  halfReach_.resize(pieces.size());
  width_ = width;
  core_ = core - kPlaceError;
  crossings_.clear();
  if (bottom <= top || width <= 0 || !(core_ > 0.0)) return spans_;
  collect(pieces, top, bottom, reach);
  if (crossings_.size() < 2) return spans_;
  putInOrder();
  followChains();
  return spans_;
}

// The pieces as they cross the rows.
void CoreSpans::collect(const std::vector<LinePiece>& pieces, int top, int bottom, double reach) {
  crossings_.clear();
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
}

// By where each piece's line crosses one row. A line that runs along its own way is in order
// already; any other is counted out into steps of a fraction of a pixel and each step's few are
// put in order, so the cost grows with the crossings however they lie.
void CoreSpans::putInOrder() {
  Crossing* crossings = crossings_.data();
  const std::size_t count = crossings_.size();
  // Pieces side by side are compared where their lines cross one row, the middle one of the
  // pieces' middle rows: at rows of their own the places of slanting pieces would differ by where
  // their rows end.
  steps_.resize(count);
  for (std::size_t i = 0; i < count; ++i)
    steps_[i] = static_cast<uint32_t>(crossings[i].from + (crossings[i].to - crossings[i].from) / 2);
  std::nth_element(steps_.begin(), steps_.begin() + static_cast<std::ptrdiff_t>(count / 2), steps_.end());
  const int row = static_cast<int>(steps_[count / 2]);
  const auto middleOf = [row](const Crossing& crossing) { return placeAt(crossing, row); };
  bool inOrder = true;
  double lo = middleOf(crossings[0]);
  double hi = lo;
  double previous = lo;
  for (std::size_t i = 1; i < count; ++i) {
    const double at = middleOf(crossings[i]);
    inOrder = inOrder && previous <= at;
    previous = at;
    lo = std::min(lo, at);
    hi = std::max(hi, at);
  }
  if (inOrder) return;
  const double fewest = std::min(static_cast<double>(count) * 2.0, (hi - lo) * kOrderSteps + 1.0);
  const int steps = std::max(1, static_cast<int>(fewest));
  const double perStep = hi > lo ? (steps - 1) / (hi - lo) : 0.0;
  steps_.resize(count);
  stepStarts_.assign(static_cast<std::size_t>(steps) + 1, 0);
  for (std::size_t i = 0; i < count; ++i) {
    const int step = static_cast<int>((middleOf(crossings[i]) - lo) * perStep);
    steps_[i] = static_cast<uint32_t>(std::clamp(step, 0, steps - 1));
    ++stepStarts_[steps_[i] + 1];
  }
  for (int step = 0; step < steps; ++step) stepStarts_[step + 1] += stepStarts_[step];
  ordered_.resize(count);
  for (std::size_t i = 0; i < count; ++i) ordered_[stepStarts_[steps_[i]]++] = crossings[i];
  // Each step's start has moved to the next one's.
  uint32_t start = 0;
  for (int step = 0; step < steps; ++step) {
    const uint32_t end = stepStarts_[step];
    if (end - start > 1)
      std::sort(ordered_.begin() + start, ordered_.begin() + end,
                [&middleOf](const Crossing& l, const Crossing& r) { return middleOf(l) < middleOf(r); });
    start = end;
  }
  std::copy(ordered_.begin(), ordered_.begin() + static_cast<std::ptrdiff_t>(count), crossings);
}

// Runs of neighbours that lie close enough at each row both cross. A run's pieces begin and end
// at rows that go one way along it (or stay), as the ends of a zigzag's legs do along its turns, so
// at each row those that cross it follow one another in the run.
void CoreSpans::followChains() {
  const int count = static_cast<int>(crossings_.size());
  const Crossing* crossings = crossings_.data();
  const double gap = 2.0 * core_;
  int runFirst = 0;
  // +1 when the run's rows go down along it, −1 when up, 0 while they stay.
  int way = 0;
  for (int i = 1; i < count; ++i) {
    const Crossing& a = crossings[i - 1];
    const Crossing& b = crossings[i];
    const int bothFrom = std::max(a.from, b.from);
    const int bothTo = std::min(a.to, b.to);
    const bool linked = bothFrom <= bothTo && std::fabs(placeAt(a, bothFrom) - placeAt(b, bothFrom)) <= gap &&
                        std::fabs(placeAt(a, bothTo) - placeAt(b, bothTo)) <= gap;
    const int down = (b.from > a.from || b.to > a.to) ? 1 : 0;
    const int up = (b.from < a.from || b.to < a.to) ? 1 : 0;
    const int step = down && !up ? 1 : up && !down ? -1 : down && up ? 2 : 0;
    if (linked && step != 2 && (step == 0 || way == 0 || step == way)) {
      if (step != 0) way = step;
      continue;
    }
    if (i - 1 > runFirst) addRun(crossings + runFirst, i - runFirst, way);
    runFirst = linked && step != 2 ? i - 1 : i;
    way = linked && step != 2 ? step : 0;
  }
  if (count - 1 > runFirst) addRun(crossings + runFirst, count - runFirst, way);
}

// At each row, every centre between the first and the last of the run's pieces that cross it, and
// within the core beyond them. Over the rows all of them cross, its pieces whose reach lies within
// that at the first and last of those rows (and so at each between: the bounds are straight) are
// quiet there.
void CoreSpans::addRun(const Crossing* run, int count, int way) {
  // Taken so that the rows go down along the run.
  const auto at = [&](int i) -> const Crossing& { return way < 0 ? run[count - 1 - i] : run[i]; };
  int first = 0;
  int last = 0;
  for (int row = at(0).from; row <= at(count - 1).to; ++row) {
    while (last + 1 < count && at(last + 1).from <= row) ++last;
    while (at(first).to < row) ++first;
    if (first >= last) continue;
    const double a = placeAt(at(first), row);
    const double b = placeAt(at(last), row);
    const int c0 = std::max(0, ceilOf(std::min(a, b) - core_ - 0.5));
    const int c1 = std::min(width_ - 1, floorOf(std::max(a, b) + core_ - 0.5));
    if (c0 <= c1) spans_.push_back(CoreSpan{row, c0, c1});
  }
  const int from = at(count - 1).from;
  const int to = at(0).to;
  if (from > to) return;
  const Crossing& head = run[0];
  const Crossing& tail = run[count - 1];
  const double head0 = placeAt(head, from);
  const double head1 = placeAt(head, to);
  const double tail0 = placeAt(tail, from);
  const double tail1 = placeAt(tail, to);
  const bool headLeft = head0 <= tail0 && head1 <= tail1;
  const bool headRight = head0 >= tail0 && head1 >= tail1;
  if (!headLeft && !headRight) return;
  const double left0 = (headLeft ? head0 : tail0) - core_;
  const double left1 = (headLeft ? head1 : tail1) - core_;
  const double right0 = (headLeft ? tail0 : head0) + core_;
  const double right1 = (headLeft ? tail1 : head1) + core_;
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

// One range per piece: rows that follow on it lengthen it, else the longest is kept.
void CoreSpans::markQuiet(uint32_t piece, int from, int to) {
  RowRange& quiet = quiet_[piece];
  if (quiet.to >= quiet.from && from == quiet.to + 1) {
    quiet.to = to;
  } else if (quiet.to < quiet.from || to - from > quiet.to - quiet.from) {
    quiet = RowRange{from, to};
  }
}

}  // namespace ot

#include "gfx/coverage_raster.hpp"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cwchar>

namespace ot {

namespace {

constexpr int kBandRows = 32;

// Below this width a line piece within one row counts as upright.
constexpr double kUprightWidth = 1e-6;

// Each 8-bit channel of a premultiplied pixel times a / 255, rounded.
inline uint32_t scalePixel(uint32_t p, uint32_t a) {
  uint32_t rb = (p & 0x00FF00FFu) * a + 0x00800080u;
  rb = ((rb + ((rb >> 8) & 0x00FF00FFu)) >> 8) & 0x00FF00FFu;
  uint32_t ag = ((p >> 8) & 0x00FF00FFu) * a + 0x00800080u;
  ag = (ag + ((ag >> 8) & 0x00FF00FFu)) & 0xFF00FF00u;
  return rb | ag;
}

// The part of column [c, c + 1] right of a line running from x0 to x1 (x0 < x1), integrated
// over the line's run: ∫ (c + 1 − clamp(u, c, c + 1)) du from x0 to x1 is rightOf(x1) − rightOf(x0).
inline double rightOf(double u, double c) {
  const double t = u - c;
  if (t <= 0.0) return t;
  if (t < 1.0) return t - 0.5 * t * t;
  return 0.5;
}

// The C library's wide-character fill is a vectorised 32-bit fill on this platform.
static_assert(sizeof(wchar_t) == sizeof(uint32_t), "pixel fill assumes a 32-bit wchar_t");

inline void fillPixels(uint32_t* p, int n, uint32_t value) {
  if (n > 0) std::wmemset(reinterpret_cast<wchar_t*>(p), static_cast<wchar_t>(value), static_cast<std::size_t>(n));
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

struct ColumnSpan {
  int first;
  int last;
};

// Adds d times the part of each column right of the line from x0 to x1 (one row high) to the
// cells, in difference form: a running sum over the columns gives the area. The line lies within
// the columns returned; the cell after the last one takes the rest of d.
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

inline bool isInside(int winding, FillRule rule) { return rule == FillRule::EvenOdd ? (winding & 1) != 0 : winding != 0; }

inline int alphaOf(float sum, FillRule rule) {
  float a = std::abs(sum);
  if (rule == FillRule::EvenOdd) {
    a = std::fmod(a, 2.0f);
    if (a > 1.0f) a = 2.0f - a;
  } else if (a > 1.0f) {
    a = 1.0f;
  }
  return static_cast<int>(a * 255.0f + 0.5f);
}

}  // namespace

void CoverageRaster::reset(const PixelClip& clip, bool figuresMayOverlap) {
  clip_ = clip;
  mayOverlap_ = figuresMayOverlap;
  for (std::vector<Edge>& edges : bandEdges_) edges.clear();
  bands_ = clip.y1 > clip.y0 ? (clip.y1 - clip.y0 + kBandRows - 1) / kBandRows : 0;
  if (bandEdges_.size() < static_cast<std::size_t>(bands_)) bandEdges_.resize(static_cast<std::size_t>(bands_));
  hasFigure_ = false;
}

void CoverageRaster::moveTo(double x, double y) {
  closeFigure();
  startX_ = lastX_ = x;
  startY_ = lastY_ = y;
  hasFigure_ = true;
}

void CoverageRaster::lineTo(double x, double y) {
  if (!hasFigure_) {
    moveTo(x, y);
    return;
  }
  addClippedInY(lastX_, lastY_, x, y);
  lastX_ = x;
  lastY_ = y;
}

void CoverageRaster::seamTo(double x, double y) {
  if (!hasFigure_) {
    moveTo(x, y);
    return;
  }
  lastX_ = x;
  lastY_ = y;
}

void CoverageRaster::closeFigure() {
  if (!hasFigure_) return;
  if (lastX_ != startX_ || lastY_ != startY_) addClippedInY(lastX_, lastY_, startX_, startY_);
  lastX_ = startX_;
  lastY_ = startY_;
}

// Level edges add no coverage, but where figures may overlap, one inside a row links the pieces
// at its ends: the windings change along it. Rows outside the clip are cut away.
void CoverageRaster::addClippedInY(double xa, double ya, double xb, double yb) {
  if (!std::isfinite(xa) || !std::isfinite(ya) || !std::isfinite(xb) || !std::isfinite(yb)) return;
  if (ya == yb) {
    if (mayOverlap_ && ya > clip_.y0 && ya < clip_.y1 && ya != std::floor(ya)) addLevelEdge(xa, xb, ya);
    return;
  }
  const double top = clip_.y0;
  const double bottom = clip_.y1;
  if ((ya <= top && yb <= top) || (ya >= bottom && yb >= bottom)) return;
  const double dxdy = (xb - xa) / (yb - ya);
  const auto xAt = [&](double y) { return xa + (y - ya) * dxdy; };
  double x0 = xa, y0 = ya, x1 = xb, y1 = yb;
  if (y0 < top) {
    x0 = xAt(top);
    y0 = top;
  } else if (y0 > bottom) {
    x0 = xAt(bottom);
    y0 = bottom;
  }
  if (y1 < top) {
    x1 = xAt(top);
    y1 = top;
  } else if (y1 > bottom) {
    x1 = xAt(bottom);
    y1 = bottom;
  }
  // Left of the clip an edge still covers everything right of it: it becomes an upright edge on
  // the clip's left side. Right of the clip it covers nothing inside: it moves to the right side.
  const double left = clip_.x0;
  const double right = clip_.x1;
  double cuts[2];
  int n = 0;
  for (double side : {left, right}) {
    if ((x0 < side && x1 > side) || (x0 > side && x1 < side)) cuts[n++] = y0 + (side - x0) / (x1 - x0) * (y1 - y0);
  }
  if (n == 2 && (cuts[0] - cuts[1]) * (y1 - y0) > 0) std::swap(cuts[0], cuts[1]);
  double px = x0, py = y0;
  for (int i = 0; i < n; ++i) {
    const double cx = x0 + (cuts[i] - y0) * (x1 - x0) / (y1 - y0);
    addEdge(std::clamp(px, left, right), py, std::clamp(cx, left, right), cuts[i]);
    px = cx;
    py = cuts[i];
  }
  addEdge(std::clamp(px, left, right), py, std::clamp(x1, left, right), y1);
}

// Edges go to the bands of rows they cross, cut at the band borders.
void CoverageRaster::addEdge(double xa, double ya, double xb, double yb) {
  if (ya == yb) return;
  const float direction = ya < yb ? 1.0f : -1.0f;
  if (ya > yb) {
    std::swap(xa, xb);
    std::swap(ya, yb);
  }
  xa -= clip_.x0;
  xb -= clip_.x0;
  const int top = clip_.y0;
  const int first = (static_cast<int>(ya) - top) / kBandRows;
  const int last = (static_cast<int>(std::ceil(yb)) - 1 - top) / kBandRows;
  if (first >= last) {
    bandEdges_[static_cast<std::size_t>(std::max(first, 0))].push_back(Edge{static_cast<float>(xa), static_cast<float>(ya),
                                                                            static_cast<float>(xb), static_cast<float>(yb), direction});
    return;
  }
  const double dxdy = (xb - xa) / (yb - ya);
  double x = xa;
  double y = ya;
  for (int b = first; b <= last; ++b) {
    const double bandBottom = std::min<double>(top + (b + 1) * kBandRows, yb);
    const double xNext = b == last ? xb : xa + (bandBottom - ya) * dxdy;
    if (bandBottom > y) {
      bandEdges_[static_cast<std::size_t>(b)].push_back(Edge{static_cast<float>(x), static_cast<float>(y),
                                                             static_cast<float>(xNext), static_cast<float>(bandBottom), direction});
    }
    x = xNext;
    y = bandBottom;
  }
}

void CoverageRaster::addLevelEdge(double xa, double xb, double y) {
  const double left = clip_.x0;
  const double right = clip_.x1;
  xa = std::clamp(xa, left, right) - left;
  xb = std::clamp(xb, left, right) - left;
  const int band = (static_cast<int>(y) - clip_.y0) / kBandRows;
  bandEdges_[static_cast<std::size_t>(band)].push_back(
      Edge{static_cast<float>(std::min(xa, xb)), static_cast<float>(y), static_cast<float>(std::max(xa, xb)), static_cast<float>(y), 0.0f});
}

void CoverageRaster::addRowPiece(int row, double xa, double xb, double yTop, double yBottom, int direction) {
  const double lastColumn = stride_ - 2;
  const auto inside = [lastColumn](double x) { return x > 0.0 ? (x < lastColumn ? x : lastColumn) : 0.0; };
  xa = inside(xa);
  xb = inside(xb);
  const int local = row - bandTop_;
  const ColumnSpan columns = spreadArea(&cells_[static_cast<std::size_t>(local) * stride_], xa, xb, (yBottom - yTop) * direction);
  int& lo = rowMin_[local];
  int& hi = rowMax_[local];
  lo = std::min(lo, columns.first);
  hi = std::max(hi, columns.last + 1);
  markTouched(&touched_[static_cast<std::size_t>(local) * wordsPerRow_], columns.first, columns.last + 1);
  if (mayOverlap_) {
    const float top = static_cast<float>(std::clamp(yTop - row, 0.0, 1.0));
    const float bottom = static_cast<float>(std::clamp(yBottom - row, 0.0, 1.0));
    // A piece too flat for float heights still links what lies at its ends, as a level edge does.
    const bool flat = !(bottom > top);
    rowPieces_[static_cast<std::size_t>(local)].push_back(RowPiece{static_cast<float>(xa), static_cast<float>(xb), top,
                                                                   flat ? top : bottom, columns.first, columns.last,
                                                                   flat ? 0 : direction});
  }
}

// A level edge only links the pieces at its ends into one group.
void CoverageRaster::addLevelPiece(const Edge& e) {
  const int row = static_cast<int>(e.y0);
  if (row < bandTop_ || row >= bandBottom_) return;
  const double lastColumn = stride_ - 2;
  const double x0 = std::min<double>(e.x0, lastColumn);
  const double x1 = std::min<double>(e.x1, lastColumn);
  const float y = static_cast<float>(std::clamp(e.y0 - row, 0.0f, 1.0f));
  rowPieces_[static_cast<std::size_t>(row - bandTop_)].push_back(
      RowPiece{static_cast<float>(x0), static_cast<float>(x1), y, y, static_cast<int>(x0), static_cast<int>(x1), 0});
}

void CoverageRaster::accumulate(const Edge& e) {
  if (e.direction == 0.0f) {
    addLevelPiece(e);
    return;
  }
  const double y0 = e.y0;
  const double y1 = e.y1;
  // Rounding to float may move an end onto the next band's first row: the rows stay in the band.
  const int firstRow = std::max(static_cast<int>(y0), bandTop_);
  const int endRow = std::min(static_cast<int>(std::ceil(y1)), bandBottom_);
  if (firstRow >= endRow) return;
  const int direction = e.direction > 0.0f ? 1 : -1;
  if (endRow - firstRow == 1) {
    addRowPiece(firstRow, e.x0, e.x1, y0, y1, direction);
    return;
  }
  const double dxdy = (static_cast<double>(e.x1) - e.x0) / (y1 - y0);
  double xa = e.x0;
  for (int row = firstRow; row < endRow; ++row) {
    const double yt = std::max<double>(y0, row);
    const double yb = std::min<double>(y1, row + 1.0);
    const double xb = row + 1 >= endRow ? static_cast<double>(e.x1) : e.x0 + (yb - y0) * dxdy;
    if (yt < yb) addRowPiece(row, xa, xb, yt, yb, direction);
    xa = xb;
  }
}

namespace {

// Below this height a strip between two events adds nothing worth computing.
constexpr float kThinStrip = 1e-6f;

// Groups of up to this many pieces are cut at every crossing; larger ones are sampled in rows,
// which leaves at most 1 / (2 × 32) of a pixel off where a piece runs level.
constexpr int kSmallGroup = 24;
constexpr int kSampledRows = 32;

inline float xAt(float xTop, float xBottom, float top, float bottom, float y) {
  return xTop + (y - top) / (bottom - top) * (xBottom - xTop);
}

}  // namespace

// Two pieces share no column with any other piece of the row: their sum is exact when each
// crosses the whole row and they neither cross nor run the same way (so the windings are w,
// w ± 1, w), or when they meet end to end, as one outline turning inside the row.
bool CoverageRaster::pairIsSimple(const RowPiece& p, const RowPiece& q) {
  if (p.direction == 0 || q.direction == 0) return false;
  const auto same = [](float xa, float ya, float xb, float yb) { return xa == xb && ya == yb; };
  const bool meet = p.direction == q.direction
                        ? same(p.xBottom, p.bottom, q.xTop, q.top) || same(p.xTop, p.top, q.xBottom, q.bottom)
                        : same(p.xTop, p.top, q.xTop, q.top) != same(p.xBottom, p.bottom, q.xBottom, q.bottom);
  if (meet) return true;
  const auto whole = [](const RowPiece& r) { return r.top == 0.0f && r.bottom == 1.0f; };
  if (!whole(p) || !whole(q) || p.direction == q.direction) return false;
  const float atTop = p.xTop - q.xTop;
  const float atBottom = p.xBottom - q.xBottom;
  return (atTop < 0.0f && atBottom < 0.0f) || (atTop > 0.0f && atBottom > 0.0f);
}

// The row's top and bottom and every piece's ends, unsorted.
void CoverageRaster::collectEnds(const RowPiece* pieces, int count) {
  heights_.assign({0.0f, 1.0f});
  for (int i = 0; i < count; ++i) {
    heights_.push_back(pieces[i].top);
    heights_.push_back(pieces[i].bottom);
  }
}

// The pieces crossing height `mid` of the row, left to right there.
void CoverageRaster::orderPiecesAt(const RowPiece* pieces, int count, float mid) {
  order_.clear();
  for (int i = 0; i < count; ++i) {
    const RowPiece& p = pieces[i];
    if (p.direction == 0 || p.top > mid || p.bottom <= mid) continue;
    order_.push_back({xAt(p.xTop, p.xBottom, p.top, p.bottom, mid), i});
  }
  std::sort(order_.begin(), order_.end());
}

// Calls f(top, bottom) for each strip between neighbouring heights_ that is not too thin, with
// order_ holding the pieces that cross it, until f returns false; false when it did.
template <class F>
bool CoverageRaster::forEachStrip(const RowPiece* pieces, int count, F f) {
  for (std::size_t h = 1; h < heights_.size(); ++h) {
    const float y0 = heights_[h - 1];
    const float y1 = heights_[h];
    if (!(y1 - y0 > kThinStrip)) continue;
    orderPiecesAt(pieces, count, 0.5f * (y0 + y1));
    if (!f(y0, y1)) return false;
  }
  return true;
}

// The sum is exact for a group when, between the heights where pieces start or end, the pieces
// keep their order (none crosses another) and the windings they part take two neighbouring
// values, or only values inside the non-zero rule.
bool CoverageRaster::groupIsSimple(const RowPiece* pieces, int count, int windingBefore, FillRule rule) {
  collectEnds(pieces, count);
  std::sort(heights_.begin(), heights_.end());
  int lowest = windingBefore;
  int highest = windingBefore;
  const bool ordered = forEachStrip(pieces, count, [&](float y0, float y1) {
    int winding = windingBefore;
    float lastTop = -1.0f;
    float lastBottom = -1.0f;
    for (const auto& [x, i] : order_) {
      const RowPiece& p = pieces[i];
      const float xTop = xAt(p.xTop, p.xBottom, p.top, p.bottom, y0);
      const float xBottom = xAt(p.xTop, p.xBottom, p.top, p.bottom, y1);
      if (xTop < lastTop || xBottom < lastBottom) return false;
      lastTop = xTop;
      lastBottom = xBottom;
      winding += p.direction;
      lowest = std::min(lowest, winding);
      highest = std::max(highest, winding);
    }
    return true;
  });
  return ordered && (highest - lowest <= 1 || (rule == FillRule::NonZero && (lowest > 0 || highest < 0)));
}

// Groups the row's pieces by shared columns, left to right, and computes exactly those groups
// whose sum may not be their coverage. Left of a group no piece crosses the row, so the winding
// there is the same at every height: the sum of the whole pieces before it.
void CoverageRaster::resolveOverlaps(int local, FillRule rule) {
  std::vector<RowPiece>& pieces = rowPieces_[static_cast<std::size_t>(local)];
  if (pieces.size() < 2) {
    pieces.clear();
    return;
  }
  std::sort(pieces.begin(), pieces.end(), [](const RowPiece& a, const RowPiece& b) { return a.first < b.first; });
  double windingSum = 0.0;
  const int count = static_cast<int>(pieces.size());
  for (int i = 0; i < count;) {
    int last = pieces[static_cast<std::size_t>(i)].last;
    int j = i + 1;
    while (j < count && pieces[static_cast<std::size_t>(j)].first <= last) {
      last = std::max(last, pieces[static_cast<std::size_t>(j)].last);
      ++j;
    }
    const RowPiece* group = &pieces[static_cast<std::size_t>(i)];
    const int size = j - i;
    const int windingBefore = static_cast<int>(std::lround(windingSum));
    const bool simple = size == 1 || (size == 2 ? pairIsSimple(group[0], group[1])
                                                : size <= kSmallGroup && groupIsSimple(group, size, windingBefore, rule));
    if (!simple) {
      computeExactly(group, size, windingBefore, rule, local);
    }
    for (int k = 0; k < size; ++k) windingSum += (group[k].bottom - group[k].top) * group[k].direction;
    i = j;
  }
  pieces.clear();
}

// The group's coverage from the windings themselves. A small group is cut into strips between
// the heights where a piece starts, ends or crosses another; within a strip the pieces keep their
// order, and each span inside the fill rule is a trapezoid whose area per column the accumulators'
// own difference form gives. A large group (an outline folded many times onto the clip's side)
// is sampled in rows instead, each span still exact in x.
void CoverageRaster::computeExactly(const RowPiece* pieces, int count, int windingBefore, FillRule rule, int local) {
  int firstColumn = pieces[0].first;
  int lastColumn = pieces[0].last;
  for (int i = 1; i < count; ++i) {
    firstColumn = std::min(firstColumn, pieces[i].first);
    lastColumn = std::max(lastColumn, pieces[i].last);
  }
  const int columns = lastColumn - firstColumn + 1;
  exactCells_.assign(static_cast<std::size_t>(columns) + 2, 0.0f);
  float* cells = exactCells_.data();
  const double left = firstColumn;
  const double right = lastColumn + 1;
  const bool small = count <= kSmallGroup;
  heights_.clear();
  if (small) {
    collectEnds(pieces, count);
    for (int i = 0; i < count; ++i) {
      const RowPiece& p = pieces[i];
      for (int k = i + 1; k < count; ++k) {
        const RowPiece& q = pieces[k];
        const float top = std::max(p.top, q.top);
        const float bottom = std::min(p.bottom, q.bottom);
        if (!(bottom - top > kThinStrip)) continue;
        const float atTop = xAt(p.xTop, p.xBottom, p.top, p.bottom, top) - xAt(q.xTop, q.xBottom, q.top, q.bottom, top);
        const float atBottom =
            xAt(p.xTop, p.xBottom, p.top, p.bottom, bottom) - xAt(q.xTop, q.xBottom, q.top, q.bottom, bottom);
        if ((atTop < 0.0f && atBottom > 0.0f) || (atTop > 0.0f && atBottom < 0.0f)) {
          heights_.push_back(top + (bottom - top) * (atTop / (atTop - atBottom)));
        }
      }
    }
    std::sort(heights_.begin(), heights_.end());
  } else {
    for (int i = 0; i <= kSampledRows; ++i) heights_.push_back(static_cast<float>(i) / kSampledRows);
  }
  forEachStrip(pieces, count, [&](float y0, float y1) {
    const double height = static_cast<double>(y1) - y0;
    int winding = windingBefore;
    double fromTop = left;
    double fromBottom = left;
    for (const auto& [x, i] : order_) {
      const RowPiece& p = pieces[i];
      // A sampled strip takes every piece as upright at its middle.
      const double xTop = small ? xAt(p.xTop, p.xBottom, p.top, p.bottom, y0) : x;
      const double xBottom = small ? xAt(p.xTop, p.xBottom, p.top, p.bottom, y1) : x;
      if (isInside(winding, rule)) {
        spreadArea(cells, fromTop - left, fromBottom - left, height);
        spreadArea(cells, xTop - left, xBottom - left, -height);
      }
      winding += p.direction;
      fromTop = xTop;
      fromBottom = xBottom;
    }
    if (isInside(winding, rule)) {
      spreadArea(cells, fromTop - left, fromBottom - left, height);
      spreadArea(cells, right - left, right - left, -height);
    }
    return true;
  });
  uint8_t* alpha = &exactAlpha_[static_cast<std::size_t>(local) * stride_];
  uint64_t* exact = &exactColumns_[static_cast<std::size_t>(local) * wordsPerRow_];
  float coverage = 0.0f;
  for (int c = 0; c < columns; ++c) {
    coverage += cells[c];
    alpha[firstColumn + c] = static_cast<uint8_t>(std::clamp(coverage, 0.0f, 1.0f) * 255.0f + 0.5f);
  }
  markTouched(exact, firstColumn, lastColumn);
  exactRows_[static_cast<std::size_t>(local)] = 1;
}

void CoverageRaster::paintRow(const PixelTarget& target, int y, uint32_t premultiplied, FillRule rule) {
  const int local = y - bandTop_;
  float* cells = &cells_[static_cast<std::size_t>(local) * stride_];
  uint64_t* touched = &touched_[static_cast<std::size_t>(local) * wordsPerRow_];
  const int width = clip_.x1 - clip_.x0;
  uint32_t* row = reinterpret_cast<uint32_t*>(target.data + static_cast<std::ptrdiff_t>(y) * target.stride) + clip_.x0;
  const bool opaque = (premultiplied >> 24) == 0xFFu;
  // Columns without edges of their own share the coverage of the touched column before them.
  const auto paintRun = [&](int from, int to, int a) {
    to = std::min(to, width);
    if (a == 0 || from >= to) return;
    if (a == 255 && opaque) {
      fillPixels(row + from, to - from, premultiplied);
      return;
    }
    const uint32_t source = a == 255 ? premultiplied : scalePixel(premultiplied, static_cast<uint32_t>(a));
    const uint32_t keep = 255u - (source >> 24);
    for (int x = from; x < to; ++x) row[x] = source + scalePixel(row[x], keep);
  };
  float sum = 0.0f;
  int runStart = -1;
  int a = 0;
  if (exactRows_.empty() || !exactRows_[static_cast<std::size_t>(local)]) {
    for (int w = rowMin_[local] >> 6; w <= rowMax_[local] >> 6; ++w) {
      uint64_t word = touched[w];
      touched[w] = 0;
      while (word != 0) {
        const int c = w * 64 + __builtin_ctzll(word);
        word &= word - 1;
        if (runStart >= 0) paintRun(runStart, c, a);
        sum += cells[c];
        cells[c] = 0.0f;
        a = alphaOf(sum, rule);
        runStart = c;
      }
    }
  } else {
    // Columns computed exactly take their own coverage; the sum runs on through them.
    exactRows_[static_cast<std::size_t>(local)] = 0;
    uint64_t* exact = &exactColumns_[static_cast<std::size_t>(local) * wordsPerRow_];
    const uint8_t* alpha = &exactAlpha_[static_cast<std::size_t>(local) * stride_];
    for (int w = rowMin_[local] >> 6; w <= rowMax_[local] >> 6; ++w) {
      uint64_t word = touched[w];
      const uint64_t exactWord = exact[w];
      touched[w] = 0;
      exact[w] = 0;
      while (word != 0) {
        const int bit = __builtin_ctzll(word);
        const int c = w * 64 + bit;
        word &= word - 1;
        if (runStart >= 0) paintRun(runStart, c, a);
        sum += cells[c];
        cells[c] = 0.0f;
        a = (exactWord >> bit) & 1u ? alpha[c] : alphaOf(sum, rule);
        runStart = c;
      }
    }
  }
  if (runStart >= 0) paintRun(runStart, runStart + 1, a);
}

void CoverageRaster::paint(const PixelTarget& target, uint32_t premultiplied, FillRule rule) {
  closeFigure();
  hasFigure_ = false;
  if (clip_.x1 <= clip_.x0 || clip_.y1 <= clip_.y0) return;
  stride_ = clip_.x1 - clip_.x0 + 2;
  const std::size_t cellCount = static_cast<std::size_t>(stride_) * kBandRows;
  if (cells_.size() < cellCount) cells_.assign(cellCount, 0.0f);
  wordsPerRow_ = (stride_ + 63) / 64;
  const std::size_t wordCount = static_cast<std::size_t>(wordsPerRow_) * kBandRows;
  if (touched_.size() < wordCount) touched_.assign(wordCount, 0);
  rowMin_.resize(kBandRows);
  rowMax_.resize(kBandRows);
  if (mayOverlap_) {
    rowPieces_.resize(kBandRows);
    if (exactColumns_.size() < wordCount) exactColumns_.assign(wordCount, 0);
    if (exactAlpha_.size() < cellCount) exactAlpha_.resize(cellCount);
    exactRows_.assign(kBandRows, 0);
  } else {
    exactRows_.clear();
  }
  for (int b = 0; b < bands_; ++b) {
    std::vector<Edge>& edges = bandEdges_[static_cast<std::size_t>(b)];
    if (edges.empty()) continue;
    bandTop_ = clip_.y0 + b * kBandRows;
    bandBottom_ = std::min(bandTop_ + kBandRows, clip_.y1);
    std::fill(rowMin_.begin(), rowMin_.end(), INT_MAX);
    std::fill(rowMax_.begin(), rowMax_.end(), -1);
    for (const Edge& e : edges) accumulate(e);
    edges.clear();
    if (mayOverlap_) {
      for (int y = bandTop_; y < bandBottom_; ++y) resolveOverlaps(y - bandTop_, rule);
    }
    for (int y = bandTop_; y < bandBottom_; ++y) {
      if (rowMin_[y - bandTop_] <= rowMax_[y - bandTop_]) paintRow(target, y, premultiplied, rule);
    }
  }
}

}  // namespace ot

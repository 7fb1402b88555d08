#include "gfx/coverage_raster.hpp"

#include <algorithm>
#include <climits>
#include <cmath>

#include "gfx/pixel_ops.hpp"

namespace ot {

namespace {

constexpr int kBandRows = 32;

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
  for (int b = firstBand_; b <= lastBand_; ++b) bandEdges_[static_cast<std::size_t>(b)].clear();
  bands_ = clip.y1 > clip.y0 ? (clip.y1 - clip.y0 + kBandRows - 1) / kBandRows : 0;
  if (bandEdges_.size() < static_cast<std::size_t>(bands_)) bandEdges_.resize(static_cast<std::size_t>(bands_));
  firstBand_ = bands_;
  lastBand_ = -1;
  forgetFigure();
}

// Level edges add no coverage, but where figures may overlap, one inside a row links the pieces
// at its ends: the windings change along it. Rows outside the clip are cut away.
void CoverageRaster::addFigureLine(double xa, double ya, double xb, double yb) {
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
  firstBand_ = std::min(firstBand_, std::max(first, 0));
  lastBand_ = std::max(lastBand_, std::max(first, last));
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
  firstBand_ = std::min(firstBand_, band);
  lastBand_ = std::max(lastBand_, band);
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
  touchedRows_.first = std::min(touchedRows_.first, local);
  touchedRows_.last = std::max(touchedRows_.last, local);
  lo = std::min(lo, columns.first);
  hi = std::max(hi, columns.last + 1);
  markTouched(&touched_[static_cast<std::size_t>(local) * wordsPerRow_], columns.first, columns.last + 1);
  if (mayOverlap_) {
    const float top = static_cast<float>(std::clamp(yTop - row, 0.0, 1.0));
    const float bottom = static_cast<float>(std::clamp(yBottom - row, 0.0, 1.0));
    // A piece too flat for float heights still links what lies at its ends, as a level edge does.
    const bool flat = !(bottom > top);
    keepPiece(local, RowPiece{static_cast<float>(xa), static_cast<float>(xb), top, flat ? top : bottom, columns.first,
                              columns.last, flat ? 0 : direction});
  }
}

// A level edge only links the pieces at its ends into one group. Its columns are marked, so
// that the paint comes across it.
void CoverageRaster::addLevelPiece(const Edge& e) {
  const int row = static_cast<int>(e.y0);
  if (row < bandTop_ || row >= bandBottom_) return;
  const double lastColumn = stride_ - 2;
  const double x0 = std::min<double>(e.x0, lastColumn);
  const double x1 = std::min<double>(e.x1, lastColumn);
  const float y = static_cast<float>(std::clamp(e.y0 - row, 0.0f, 1.0f));
  const int local = row - bandTop_;
  const int first = static_cast<int>(x0);
  const int last = static_cast<int>(x1);
  rowMin_[local] = std::min(rowMin_[local], first);
  rowMax_[local] = std::max(rowMax_[local], last + 1);
  touchedRows_.first = std::min(touchedRows_.first, local);
  touchedRows_.last = std::max(touchedRows_.last, local);
  markTouched(&touched_[static_cast<std::size_t>(local) * wordsPerRow_], first, last + 1);
  keepPiece(local, RowPiece{static_cast<float>(x0), static_cast<float>(x1), y, y, first, last, 0});
}

// Pieces are listed by the column they start in, so that the paint meets them in order.
void CoverageRaster::keepPiece(int local, const RowPiece& piece) {
  int& head = firstPiece_[static_cast<std::size_t>(local) * stride_ + static_cast<std::size_t>(piece.first)];
  nextPiece_.push_back(head);
  head = static_cast<int>(pieces_.size());
  pieces_.push_back(piece);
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

// Gathers the group of pieces that starts in column c: those sharing columns with it, one after
// another. Left of a group no piece crosses the row, so the winding there is the same at every
// height: the sum of the pieces before it, which `windingSum` carries on.
void CoverageRaster::resolveGroupAt(int* firstPiece, int c, float* cells, float sum, double* windingSum, FillRule rule) {
  group_.clear();
  double groupWinding = 0.0;
  int end = c;
  for (int column = c; column <= end; ++column) {
    for (int i = firstPiece[column]; i >= 0; i = nextPiece_[static_cast<std::size_t>(i)]) {
      const RowPiece& p = pieces_[static_cast<std::size_t>(i)];
      group_.push_back(static_cast<uint32_t>(i));
      end = std::max(end, p.last);
      groupWinding += (p.bottom - p.top) * p.direction;
    }
    firstPiece[column] = -1;
  }
  if (group_.size() > 1) {
    const PieceGroup group{pieces_.data(), group_.data(), static_cast<int>(group_.size()), ColumnSpan{c, end},
                           static_cast<int>(std::lround(*windingSum)), sum};
    resolver_.resolve(group, rule, cells);
  }
  *windingSum += groupWinding;
}

template <class Run>
void CoverageRaster::paintRow(int y, FillRule rule, const Run& run) {
  const int local = y - bandTop_;
  float* cells = &cells_[static_cast<std::size_t>(local) * stride_];
  uint64_t* touched = &touched_[static_cast<std::size_t>(local) * wordsPerRow_];
  const int width = clip_.x1 - clip_.x0;
  // Columns without edges of their own share the coverage of the touched column before them.
  const auto paintRun = [&](int from, int to, int a) {
    to = std::min(to, width);
    if (a != 0 && from < to) run(y, from, to, a);
  };
  float sum = 0.0f;
  int runStart = -1;
  int a = 0;
  // Where figures may overlap, each group of pieces has its cells corrected as the walk meets
  // its first column; the corrections stay within the group's columns and the one after.
  int* firstPiece = mayOverlap_ ? &firstPiece_[static_cast<std::size_t>(local) * stride_] : nullptr;
  double windingSum = 0.0;
  for (int w = rowMin_[local] >> 6; w <= rowMax_[local] >> 6; ++w) {
    uint64_t word = touched[w];
    touched[w] = 0;
    while (word != 0) {
      const int c = w * 64 + __builtin_ctzll(word);
      word &= word - 1;
      if (runStart >= 0) paintRun(runStart, c, a);
      if (firstPiece && firstPiece[c] >= 0) resolveGroupAt(firstPiece, c, cells, sum, &windingSum, rule);
      sum += cells[c];
      cells[c] = 0.0f;
      a = alphaOf(sum, rule);
      runStart = c;
    }
  }
  if (runStart >= 0) paintRun(runStart, runStart + 1, a);
  rowMin_[local] = INT_MAX;
  rowMax_[local] = -1;
}

template <class Run>
void CoverageRaster::paintRuns(FillRule rule, const Run& run) {
  closeFigure();
  forgetFigure();
  if (clip_.x1 <= clip_.x0 || clip_.y1 <= clip_.y0) return;
  stride_ = clip_.x1 - clip_.x0 + 2;
  const std::size_t cellCount = static_cast<std::size_t>(stride_) * kBandRows;
  if (cells_.size() < cellCount) cells_.assign(cellCount, 0.0f);
  wordsPerRow_ = (stride_ + 63) / 64;
  const std::size_t wordCount = static_cast<std::size_t>(wordsPerRow_) * kBandRows;
  if (touched_.size() < wordCount) touched_.assign(wordCount, 0);
  // Every row's range is left empty after its paint, so a band needs no clearing first.
  if (rowMin_.size() != static_cast<std::size_t>(kBandRows)) {
    rowMin_.assign(kBandRows, INT_MAX);
    rowMax_.assign(kBandRows, -1);
  }
  if (mayOverlap_ && firstPiece_.size() < cellCount) firstPiece_.assign(cellCount, -1);
  for (int b = firstBand_; b <= lastBand_; ++b) {
    std::vector<Edge>& edges = bandEdges_[static_cast<std::size_t>(b)];
    if (edges.empty()) continue;
    bandTop_ = clip_.y0 + b * kBandRows;
    bandBottom_ = std::min(bandTop_ + kBandRows, clip_.y1);
    touchedRows_ = ColumnSpan{kBandRows, -1};
    for (const Edge& e : edges) accumulate(e);
    edges.clear();
    for (int y = bandTop_ + touchedRows_.first; y <= bandTop_ + touchedRows_.last; ++y) {
      if (rowMin_[y - bandTop_] <= rowMax_[y - bandTop_]) paintRow(y, rule, run);
    }
    pieces_.clear();
    nextPiece_.clear();
  }
  firstBand_ = bands_;
  lastBand_ = -1;
}

void CoverageRaster::paint(const PixelTarget& target, uint32_t premultiplied, FillRule rule) {
  const bool opaque = (premultiplied >> 24) == 0xFFu;
  paintRuns(rule, [&](int y, int from, int to, int a) {
    uint32_t* row = rowOf(target, y, clip_.x0);
    if (a == 255 && opaque) {
      fillPixels(row + from, to - from, premultiplied);
      return;
    }
    const uint32_t source = a == 255 ? premultiplied : scalePixel(premultiplied, static_cast<uint32_t>(a));
    const uint32_t keep = 255u - (source >> 24);
    for (int x = from; x < to; ++x) row[x] = source + scalePixel(row[x], keep);
  });
}

void CoverageRaster::paintCut(const PixelTarget& target, uint32_t premultiplied, FillRule rule,
                              const std::vector<CoverageBytes>& cuts) {
  thread_local std::vector<const unsigned char*> cutRows;
  cutRows.resize(cuts.size());
  paintRuns(rule, [&](int y, int from, int to, int a) {
    uint32_t* row = rowOf(target, y, clip_.x0);
    for (std::size_t i = 0; i < cuts.size(); ++i) {
      cutRows[i] = cuts[i].data + static_cast<std::ptrdiff_t>(y) * cuts[i].stride + clip_.x0;
    }
    const uint32_t source = a == 255 ? premultiplied : scalePixel(premultiplied, static_cast<uint32_t>(a));
    for (int x = from; x < to; ++x) {
      uint32_t s = source;
      for (const unsigned char* cut : cutRows) {
        if (const uint32_t cover = cut[x]; cover != 0) s = scalePixel(s, 255u - cover);
      }
      if (s != 0) row[x] = s + scalePixel(row[x], 255u - (s >> 24));
    }
  });
}

void CoverageRaster::paintAdd(const PixelTarget& target, uint32_t premultiplied, FillRule rule) {
  paintRuns(rule, [&](int y, int from, int to, int a) {
    uint32_t* row = rowOf(target, y, clip_.x0);
    const uint32_t source = a == 255 ? premultiplied : scalePixel(premultiplied, static_cast<uint32_t>(a));
    for (int x = from; x < to; ++x) row[x] = addSaturated(row[x], source);
  });
}

void CoverageRaster::paintCoverToo(CoveragePlane* plane, FillRule rule) {
  paintRuns(rule, [&](int y, int from, int to, int a) { plane->coverToo(y, clip_.x0 + from, clip_.x0 + to, a); });
}

void CoverageRaster::paintSum(CoveragePlane* plane, FillRule rule) {
  paintRuns(rule, [&](int y, int from, int to, int a) { plane->add(y, clip_.x0 + from, clip_.x0 + to, a); });
}

}  // namespace ot

#include "gfx/thin_lines.hpp"

#include <algorithm>
#include <cmath>

#include <emmintrin.h>

#include "gfx/pixel_ops.hpp"
#include "gfx/row_area.hpp"

namespace ot {

namespace {

// 32 rows of a full-width plane stay within a core's second-level cache.
constexpr int kBandShift = 5;

// A running sum of cells as coverage 0 … 255; the outline lies on one side of every edge, so the
// sum never exceeds one but by rounding.
int alphaOf(float sum) { return static_cast<int>(std::min(std::abs(sum), 1.0f) * 255.0f + 0.5f); }

// Where the lines' coverage goes: a plane, or the pixels themselves for an opaque colour.
struct PlaneSink {
  CoveragePlane* plane;
  bool isSolid(int y, int x0, int x1) const { return plane->isSolid(y, x0, x1); }
  void coverRow(int y, int x0, int n, float* cells) const {
    uint8_t* v = plane->rowToCover(y, x0, x0 + n);
    float sum = 0.0f;
    for (int i = 0; i < n; ++i) {
      sum += cells[i];
      cells[i] = 0.0f;
      const int a = alphaOf(sum);
      if (a != 0) v[i] = CoveragePlane::coveredToo(v[i], a);
    }
  }
};

// Source-over of an opaque colour line by line keeps of the ground what each line leaves, as the
// plane does, and a pixel of the colour stays the colour: each channel's two rounded parts add
// up to it, as c · a / 255 never ends in one half.
struct PixelSink {
  PixelTarget target;
  uint32_t colour;
  // The colour times each coverage.
  uint32_t scaled[256];

  PixelSink(const PixelTarget& t, uint32_t c) : target(t), colour(c) {
    for (uint32_t a = 0; a < 256; ++a) scaled[a] = scalePixel(c, a);
  }
  bool isSolid(int y, int x0, int x1) const {
    const uint32_t* p = rowOf(target, y, 0);
    const __m128i four = _mm_set1_epi32(static_cast<int>(colour));
    int x = x0;
    for (; x + 4 <= x1; x += 4) {
      const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + x));
      if (_mm_movemask_epi8(_mm_cmpeq_epi32(v, four)) != 0xFFFF) return false;
    }
    for (; x < x1; ++x)
      if (p[x] != colour) return false;
    return true;
  }
  // Four pixels at a time: a running sum within the four cells, the colour's part looked up, the
  // ground's scaled in 16-bit lanes with the same rounding as scalePixel. Coverage 0 keeps a
  // pixel, coverage 255 gives the colour, so every pixel takes the same steps.
  void coverRow(int y, int x0, int n, float* cells) const {
    uint32_t* p = rowOf(target, y, x0);
    const __m128 one = _mm_set1_ps(1.0f);
    const __m128 full = _mm_set1_ps(255.0f);
    const __m128 half = _mm_set1_ps(0.5f);
    const __m128 magnitude = _mm_castsi128_ps(_mm_set1_epi32(0x7FFFFFFF));
    const __m128i zero = _mm_setzero_si128();
    const __m128i all = _mm_set1_epi32(255);
    __m128 carried = _mm_setzero_ps();
    int i = 0;
    for (; i + 4 <= n; i += 4) {
      __m128 sum = _mm_loadu_ps(cells + i);
      _mm_storeu_ps(cells + i, _mm_setzero_ps());
      sum = _mm_add_ps(sum, _mm_castsi128_ps(_mm_slli_si128(_mm_castps_si128(sum), 4)));
      sum = _mm_add_ps(sum, _mm_castsi128_ps(_mm_slli_si128(_mm_castps_si128(sum), 8)));
      sum = _mm_add_ps(sum, carried);
      carried = _mm_shuffle_ps(sum, sum, _MM_SHUFFLE(3, 3, 3, 3));
      const __m128 c = _mm_min_ps(_mm_and_ps(sum, magnitude), one);
      alignas(16) int32_t a[4];
      _mm_store_si128(reinterpret_cast<__m128i*>(a), _mm_cvttps_epi32(_mm_add_ps(_mm_mul_ps(c, full), half)));
      if ((a[0] | a[1] | a[2] | a[3]) == 0) continue;
      const __m128i keep32 = _mm_sub_epi32(all, _mm_load_si128(reinterpret_cast<const __m128i*>(a)));
      const __m128i keep16 = _mm_packs_epi32(keep32, keep32);
      const __m128i keepPairs = _mm_unpacklo_epi16(keep16, keep16);
      const __m128i ground = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
      const __m128i low = scaleLanes(_mm_unpacklo_epi8(ground, zero), _mm_unpacklo_epi32(keepPairs, keepPairs));
      const __m128i high = scaleLanes(_mm_unpackhi_epi8(ground, zero), _mm_unpackhi_epi32(keepPairs, keepPairs));
      const __m128i colourPart = _mm_set_epi32(static_cast<int>(scaled[a[3]]), static_cast<int>(scaled[a[2]]),
                                               static_cast<int>(scaled[a[1]]), static_cast<int>(scaled[a[0]]));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(p + i), _mm_add_epi8(_mm_packus_epi16(low, high), colourPart));
    }
    float sum = _mm_cvtss_f32(carried);
    for (; i < n; ++i) {
      sum += cells[i];
      cells[i] = 0.0f;
      const uint32_t a = static_cast<uint32_t>(alphaOf(sum));
      if (a != 0) p[i] = scaled[a] + scalePixel(p[i], 255u - a);
    }
  }
};

}  // namespace

void ThinLines::reset(const PixelClip& clip, double halfWidth) {
  clip_ = clip;
  halfWidth_ = halfWidth;
  lines_.clear();
  // A row's pieces lie within the clip's columns, one spare cell after them.
  const std::size_t columns = static_cast<std::size_t>(std::max(clip.x1 - clip.x0, 0)) + 3;
  if (cells_.size() < columns) cells_.assign(columns, 0.0f);
}

void ThinLines::add(Vec2 a, Vec2 b) {
  if (!std::isfinite(a.x) || !std::isfinite(a.y) || !std::isfinite(b.x) || !std::isfinite(b.y)) return;
  const double dx = b.x - a.x;
  const double dy = b.y - a.y;
  const double length = std::hypot(dx, dy);
  if (!(length > 0.0)) return;
  const double nx = -dy / length * halfWidth_;
  const double ny = dx / length * halfWidth_;
  Line line{{{a.x + nx, a.y + ny}, {b.x + nx, b.y + ny}, {b.x - nx, b.y - ny}, {a.x - nx, a.y - ny}}, 0, 0, false};
  double left = line.corners[0].x, right = left, top = line.corners[0].y, bottom = top;
  for (const Vec2& c : line.corners) {
    left = std::min(left, c.x);
    right = std::max(right, c.x);
    top = std::min(top, c.y);
    bottom = std::max(bottom, c.y);
  }
  if (right <= clip_.x0 || left >= clip_.x1 || bottom <= clip_.y0 || top >= clip_.y1) return;
  line.firstRow = std::max(floorOf(top), clip_.y0);
  line.endRow = std::min(ceilOf(bottom), clip_.y1);
  line.withinColumns = left >= clip_.x0 && right <= clip_.x1;
  if (line.firstRow < line.endRow) lines_.push_back(line);
}

void ThinLines::coverToo(CoveragePlane* plane) {
  PlaneSink sink{plane};
  coverAll(sink);
}

void ThinLines::paint(const PixelTarget& target, uint32_t opaque) {
  PixelSink sink{target, opaque};
  coverAll(sink);
}

template <class Sink>
void ThinLines::coverAll(const Sink& sink) {
  if (lines_.empty()) return;
  // The lines ordered by the band they begin in.
  const int bands = ((clip_.y1 - clip_.y0 - 1) >> kBandShift) + 1;
  const auto bandOf = [this](int row) { return (row - clip_.y0) >> kBandShift; };
  bandStarts_.assign(static_cast<std::size_t>(bands) + 1, 0);
  for (const Line& line : lines_) ++bandStarts_[static_cast<std::size_t>(bandOf(line.firstRow)) + 1];
  for (int b = 0; b < bands; ++b) bandStarts_[static_cast<std::size_t>(b) + 1] += bandStarts_[static_cast<std::size_t>(b)];
  byBand_.resize(lines_.size());
  std::vector<int> next(bandStarts_.begin(), bandStarts_.end() - 1);
  for (std::size_t i = 0; i < lines_.size(); ++i)
    byBand_[static_cast<std::size_t>(next[static_cast<std::size_t>(bandOf(lines_[i].firstRow))]++)] = static_cast<uint32_t>(i);
  // Each band covers the rows of the lines begun in it or before and not yet ended.
  active_.clear();
  for (int b = 0; b < bands; ++b) {
    const int bandTop = clip_.y0 + (b << kBandShift);
    const int bandEnd = std::min(bandTop + (1 << kBandShift), clip_.y1);
    active_.insert(active_.end(), byBand_.begin() + bandStarts_[static_cast<std::size_t>(b)],
                   byBand_.begin() + bandStarts_[static_cast<std::size_t>(b) + 1]);
    std::size_t kept = 0;
    for (const uint32_t i : active_) {
      const Line& line = lines_[i];
      coverRows(line, std::max(line.firstRow, bandTop), std::min(line.endRow, bandEnd), sink);
      if (line.endRow > bandEnd) active_[kept++] = i;
    }
    active_.resize(kept);
  }
  lines_.clear();
}

void ThinLines::addPiece(double xTop, double yTop, double xBottom, double yBottom, double direction) {
  const double left = clip_.x0;
  const double right = clip_.x1;
  pieces_[pieceCount_++] = Piece{std::clamp(xTop, left, right), std::clamp(xBottom, left, right), (yBottom - yTop) * direction};
}

// Left of the clip a piece still covers everything right of it, so it runs upright along the
// clip's left side; right of the clip it covers nothing inside and runs along the right side.
void ThinLines::addPieces(const Edge& e, int row) {
  const double yt = std::max<double>(e.y0, row);
  const double yb = std::min<double>(e.y1, row + 1.0);
  if (!(yt < yb)) return;
  const double xt = yt == e.y0 ? e.x0 : e.x0 + (yt - e.y0) * e.dxdy;
  const double xb = yb == e.y1 ? e.x1 : e.x0 + (yb - e.y0) * e.dxdy;
  double cuts[2];
  int n = 0;
  for (const double side : {static_cast<double>(clip_.x0), static_cast<double>(clip_.x1)}) {
    if ((xt < side && xb > side) || (xt > side && xb < side)) cuts[n++] = yt + (side - xt) / (xb - xt) * (yb - yt);
  }
  if (n == 2 && cuts[0] > cuts[1]) std::swap(cuts[0], cuts[1]);
  double px = xt, py = yt;
  for (int i = 0; i < n; ++i) {
    const double cx = xt + (cuts[i] - yt) / (yb - yt) * (xb - xt);
    addPiece(px, py, cx, cuts[i], e.direction);
    px = cx;
    py = cuts[i];
  }
  addPiece(px, py, xb, yb, e.direction);
}

template <class Sink>
void ThinLines::coverRows(const Line& line, int firstRow, int endRow, const Sink& sink) {
  // The outline's edges that are not level; level ones add no coverage.
  Edge edges[4];
  int edgeCount = 0;
  for (int i = 0; i < 4; ++i) {
    const Vec2& p = line.corners[i];
    const Vec2& q = line.corners[(i + 1) & 3];
    if (p.y == q.y) continue;
    const bool down = p.y < q.y;
    const Vec2& upper = down ? p : q;
    const Vec2& lower = down ? q : p;
    edges[edgeCount++] = Edge{upper.x, upper.y, lower.x, lower.y, (lower.x - upper.x) / (lower.y - upper.y), down ? 1.0 : -1.0};
  }
  // Between the second and third corner from the top, rows are crossed by the two edges that
  // span them and nothing else; inside the clip's columns their pieces need no cutting.
  double ys[4] = {line.corners[0].y, line.corners[1].y, line.corners[2].y, line.corners[3].y};
  std::sort(ys, ys + 4);
  const Edge* through[2] = {nullptr, nullptr};
  int throughCount = 0;
  for (int i = 0; i < edgeCount && throughCount < 2; ++i) {
    if (edges[i].y0 <= ys[1] && edges[i].y1 >= ys[2]) through[throughCount++] = &edges[i];
  }
  const bool direct = line.withinColumns && throughCount == 2;
  const int middleFirst = direct ? ceilOf(ys[1]) : 0;
  const int middleEnd = direct ? floorOf(ys[2]) : 0;
  float* cells = cells_.data();
  for (int row = firstRow; row < endRow; ++row) {
    if (row >= middleFirst && row < middleEnd) {
      for (int k = 0; k < 2; ++k) {
        const Edge& e = *through[k];
        const double xTop = e.x0 + (row - e.y0) * e.dxdy;
        pieces_[k] = Piece{xTop, xTop + e.dxdy, e.direction};
      }
      pieceCount_ = 2;
    } else {
      pieceCount_ = 0;
      for (int i = 0; i < edgeCount; ++i) addPieces(edges[i], row);
      if (pieceCount_ == 0) continue;
    }
    double lo = pieces_[0].xTop, hi = lo;
    for (int i = 0; i < pieceCount_; ++i) {
      const double a = pieces_[i].xTop;
      const double b = pieces_[i].xBottom;
      lo = a < lo ? a : lo;
      lo = b < lo ? b : lo;
      hi = a > hi ? a : hi;
      hi = b > hi ? b : hi;
    }
    // Pieces lie within the clip's columns, so lo is not negative: truncation is its floor.
    const int base = static_cast<int>(lo);
    const int count = static_cast<int>(hi) - base + 1;
    const int n = std::max(std::min(count, clip_.x1 - base), 0);
    // Where many lines meet, most have nothing left to cover: their pixels are solid already.
    if (n == 0 || sink.isSolid(row, base, base + n)) continue;
    for (int i = 0; i < pieceCount_; ++i) spreadArea(cells, pieces_[i].xTop - base, pieces_[i].xBottom - base, pieces_[i].height);
    // The running sum along the row is each pixel's coverage. The cells are left empty for the next row.
    sink.coverRow(row, base, n, cells);
    std::fill(cells + n, cells + count + 1, 0.0f);
  }
}

}  // namespace ot

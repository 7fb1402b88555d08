#include "ot/blur.hpp"

#include "draw/effects/blur_paths.hpp"

#include <algorithm>
#include <cstring>
#include <vector>

#if defined(__SSE2__)
#include <immintrin.h>
#endif

#include "gfx/scratch_image.hpp"
#include "ot/image.hpp"

namespace ot {

namespace {

// From 32768 on the weight ⌊65536 / (2r + 1)⌋ is 0 and every pixel would become transparent.
constexpr int32_t kMaxRadius = 32767;
constexpr int kTileColumns = 128;

uint32_t weightFor(int r) { return 65536u / static_cast<uint32_t>(2 * r + 1); }

// Channel sums of a run of pixels.
struct Sums {
  uint32_t a = 0, r = 0, g = 0, b = 0;

  void add(uint32_t p) {
    a += p >> 24;
    r += (p >> 16) & 0xFFu;
    g += (p >> 8) & 0xFFu;
    b += p & 0xFFu;
  }
  void remove(uint32_t p) {
    a -= p >> 24;
    r -= (p >> 16) & 0xFFu;
    g -= (p >> 8) & 0xFFu;
    b -= p & 0xFFu;
  }
  uint32_t mean(uint32_t q) const {
    return ((a * q) >> 16) << 24 | ((r * q) >> 16) << 16 | ((g * q) >> 16) << 8 | ((b * q) >> 16);
  }
};

// One box pass over n pixels spaced `step` words apart, from src into dst (which must not overlap):
// output i is the mean of inputs i − r … i + r with indices clamped to 0 … n − 1.
void boxPass(const uint32_t* src, uint32_t* dst, int n, int r, std::ptrdiff_t step) {
  const uint32_t q = weightFor(r);
  auto at = [&](long i) { return src[std::clamp<long>(i, 0, n - 1) * step]; };
  Sums sums;
  for (long k = -r; k <= r; ++k) sums.add(at(k));
  for (long i = 0; i < n; ++i) {
    dst[i * step] = sums.mean(q);
    sums.add(at(i + r + 1));
    sums.remove(at(i - r));
  }
}

// Vertical passes over a tile of `cols` columns stored row after row (row length cols): every
// column runs its own sliding window, row by row, so the walk stays inside the tile.
void columnPass(const uint32_t* src, uint32_t* dst, int cols, int rows, int r, std::vector<Sums>* sums) {
  const uint32_t q = weightFor(r);
  auto rowAt = [&](long y) { return src + std::clamp<long>(y, 0, rows - 1) * cols; };
  std::fill(sums->begin(), sums->begin() + cols, Sums{});
  for (long k = -r; k <= r; ++k) {
    const uint32_t* in = rowAt(k);
    for (int c = 0; c < cols; ++c) (*sums)[c].add(in[c]);
  }
  for (long y = 0; y < rows; ++y) {
    uint32_t* out = dst + y * cols;
    const uint32_t* enter = rowAt(y + r + 1);
    const uint32_t* leave = rowAt(y - r);
    for (int c = 0; c < cols; ++c) {
      Sums& s = (*sums)[c];
      out[c] = s.mean(q);
      s.add(enter[c]);
      s.remove(leave[c]);
    }
  }
}

// Which of the two halves of the blur to run: the passes along the rows, down the columns, or both.
enum class Along { RowsAndColumns, Rows, Columns };

bool alongRows(Along along) { return along != Along::Columns; }
bool alongColumns(Along along) { return along != Along::Rows; }

// Any radius, one pixel at a time.
void blurPixelAtATime(ImagePixels& px, const int radii[3], Along along) {
  const int w = px.width();
  const int h = px.height();
  std::vector<uint32_t> rowBuffer(static_cast<std::size_t>(w));
  for (int y = 0; y < h && alongRows(along); ++y) {
    uint32_t* row = px.row(y);
    boxPass(row, rowBuffer.data(), w, radii[0], 1);
    boxPass(rowBuffer.data(), row, w, radii[1], 1);
    boxPass(row, rowBuffer.data(), w, radii[2], 1);
    std::memcpy(row, rowBuffer.data(), sizeof(uint32_t) * w);
  }
  if (!alongColumns(along)) return;

  const int tile = std::min(w, kTileColumns);
  std::vector<uint32_t> a(static_cast<std::size_t>(tile) * h);
  std::vector<uint32_t> b(a.size());
  std::vector<Sums> sums(static_cast<std::size_t>(tile));
  for (int x0 = 0; x0 < w; x0 += tile) {
    const int cols = std::min(tile, w - x0);
    for (int y = 0; y < h; ++y) std::memcpy(&a[static_cast<std::size_t>(y) * cols], px.row(y) + x0, sizeof(uint32_t) * cols);
    for (int p = 0; p < 3; ++p) columnPass(p == 1 ? b.data() : a.data(), p == 1 ? a.data() : b.data(), cols, h, radii[p], &sums);
    for (int y = 0; y < h; ++y) std::memcpy(px.row(y) + x0, &b[static_cast<std::size_t>(y) * cols], sizeof(uint32_t) * cols);
  }
}

#if defined(__SSE2__)

// Up to this radius a window's channel sum, at most 255 × (2r + 1), fits 16 bits, and so does the
// weight: the running sums wrap modulo 2^16 on the way but end exact, and the high half of the
// 16 × 16 bit product is the mean. A vector holds two pixels.
constexpr int kMaxNarrowRadius = 128;
// Vectors of one line: 16 pixels, whether 16 rows side by side (passes along x) or 16 columns
// (passes down y). A line is 128 bytes, and the window's sums stay in registers.
constexpr int kLineVectors = 8;
constexpr int kLinePixels = 2 * kLineVectors;

using Line = __m128i[kLineVectors];
// Storage for lines, aligned for 256-bit loads: __m128i itself may not be a container's element
// type.
struct alignas(32) VectorSlot {
  uint16_t lane[16];
};

// One box pass down `lines` lines, each lane its own sliding window, edge lines repeated.
void narrowPass(const __m128i* src, __m128i* dst, int lines, int r) {
  const __m128i q = _mm_set1_epi16(static_cast<short>(weightFor(r)));
  auto lineAt = [&](long i) { return src + std::clamp<long>(i, 0, lines - 1) * kLineVectors; };
  Line s;
  for (__m128i& v : s) v = _mm_setzero_si128();
  for (long k = -r; k <= r; ++k) {
    const __m128i* in = lineAt(k);
    for (int v = 0; v < kLineVectors; ++v) s[v] = _mm_add_epi16(s[v], in[v]);
  }
  for (long i = 0; i < lines; ++i) {
    __m128i* out = dst + i * kLineVectors;
    const __m128i* enter = lineAt(i + r + 1);
    const __m128i* leave = lineAt(i - r);
    for (int v = 0; v < kLineVectors; ++v) {
      out[v] = _mm_mulhi_epu16(s[v], q);
      s[v] = _mm_sub_epi16(_mm_add_epi16(s[v], enter[v]), leave[v]);
    }
  }
}

#if defined(__x86_64__) && defined(__GNUC__)
#define OT_BLUR_WIDE_VECTORS 1
// The same pass on processors with 256-bit integer vectors: four pixels per step.
__attribute__((target("avx2"))) void narrowPassWide(const __m128i* src, __m128i* dst, int lines, int r) {
  constexpr int kWide = kLineVectors / 2;
  const __m256i q = _mm256_set1_epi16(static_cast<short>(weightFor(r)));
  auto lineAt = [&](long i) {
    return reinterpret_cast<const __m256i*>(src + std::clamp<long>(i, 0, lines - 1) * kLineVectors);
  };
  __m256i s[kWide];
  for (__m256i& v : s) v = _mm256_setzero_si256();
  for (long k = -r; k <= r; ++k) {
    const __m256i* in = lineAt(k);
    for (int v = 0; v < kWide; ++v) s[v] = _mm256_add_epi16(s[v], _mm256_load_si256(in + v));
  }
  for (long i = 0; i < lines; ++i) {
    __m256i* out = reinterpret_cast<__m256i*>(dst + i * kLineVectors);
    const __m256i* enter = lineAt(i + r + 1);
    const __m256i* leave = lineAt(i - r);
    for (int v = 0; v < kWide; ++v) {
      _mm256_store_si256(out + v, _mm256_mulhi_epu16(s[v], q));
      s[v] = _mm256_sub_epi16(_mm256_add_epi16(s[v], _mm256_load_si256(enter + v)), _mm256_load_si256(leave + v));
    }
  }
}

bool hasWideVectors() {
  static const bool wide = __builtin_cpu_supports("avx2");
  return wide;
}

// The same pass in 512-bit vectors: a line is two of them, eight pixels per step.
__attribute__((target("avx512bw"))) void narrowPassWidest(const __m128i* src, __m128i* dst, int lines, int r) {
  constexpr int kWidest = kLineVectors / 4;
  const __m512i q = _mm512_set1_epi16(static_cast<short>(weightFor(r)));
  auto lineAt = [&](long i) {
    return reinterpret_cast<const __m512i*>(src + std::clamp<long>(i, 0, lines - 1) * kLineVectors);
  };
  __m512i s[kWidest];
  for (__m512i& v : s) v = _mm512_setzero_si512();
  for (long k = -r; k <= r; ++k) {
    const __m512i* in = lineAt(k);
    for (int v = 0; v < kWidest; ++v) s[v] = _mm512_add_epi16(s[v], _mm512_loadu_si512(in + v));
  }
  for (long i = 0; i < lines; ++i) {
    __m512i* out = reinterpret_cast<__m512i*>(dst + i * kLineVectors);
    const __m512i* enter = lineAt(i + r + 1);
    const __m512i* leave = lineAt(i - r);
    for (int v = 0; v < kWidest; ++v) {
      _mm512_storeu_si512(out + v, _mm512_mulhi_epu16(s[v], q));
      s[v] = _mm512_sub_epi16(_mm512_add_epi16(s[v], _mm512_loadu_si512(enter + v)), _mm512_loadu_si512(leave + v));
    }
  }
  _mm256_zeroupper();
}

bool hasWidestVectors() {
  static const bool widest = __builtin_cpu_supports("avx512bw");
  return widest;
}
#endif

using NarrowPass = void (*)(const __m128i*, __m128i*, int, int);

// The three passes from a into b, through a again.
void narrowPasses(__m128i* a, __m128i* b, int lines, const int radii[3], NarrowPass pass) {
  pass(a, b, lines, radii[0]);
  pass(b, a, lines, radii[1]);
  pass(a, b, lines, radii[2]);
}

// Four pixels from x on, those past the row's end read as 0.
__m128i loadFour(const uint32_t* row, int x, int w) {
  if (x + 4 <= w) return _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + x));
  uint32_t part[4] = {0, 0, 0, 0};
  if (x < w) std::memcpy(part, row + x, sizeof(uint32_t) * static_cast<std::size_t>(w - x));
  return _mm_loadu_si128(reinterpret_cast<const __m128i*>(part));
}

void storeFour(uint32_t* row, int x, int w, __m128i v) {
  if (x + 4 <= w) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(row + x), v);
    return;
  }
  uint32_t part[4];
  _mm_storeu_si128(reinterpret_cast<__m128i*>(part), v);
  std::memcpy(row + x, part, sizeof(uint32_t) * static_cast<std::size_t>(w - x));
}

// Rows of four 32-bit pixels become columns.
void transpose(__m128i v[4]) {
  const __m128i t0 = _mm_unpacklo_epi32(v[0], v[1]);
  const __m128i t1 = _mm_unpacklo_epi32(v[2], v[3]);
  const __m128i t2 = _mm_unpackhi_epi32(v[0], v[1]);
  const __m128i t3 = _mm_unpackhi_epi32(v[2], v[3]);
  v[0] = _mm_unpacklo_epi64(t0, t1);
  v[1] = _mm_unpackhi_epi64(t0, t1);
  v[2] = _mm_unpacklo_epi64(t2, t3);
  v[3] = _mm_unpackhi_epi64(t2, t3);
}

// Columns x0 … x1 − 1 of rows y0 … y0 + 15 (the last one repeated past the image) become lines:
// line i holds pixel x0 + i of each row, two to a vector.
void gatherRows(ImagePixels& px, int y0, int x0, int x1, __m128i* lines) {
  const __m128i zero = _mm_setzero_si128();
  const uint32_t* rows[kLinePixels];
  for (int k = 0; k < kLinePixels; ++k) rows[k] = px.row(std::min(y0 + k, px.height() - 1));
  for (int x = x0; x < x1; x += 4) {
    for (int g = 0; g < kLinePixels / 4; ++g) {
      __m128i v[4];
      for (int k = 0; k < 4; ++k) v[k] = loadFour(rows[4 * g + k], x, px.width());
      transpose(v);
      for (int i = 0; i < 4 && x + i < x1; ++i) {
        __m128i* line = lines + static_cast<std::ptrdiff_t>(x - x0 + i) * kLineVectors;
        line[2 * g] = _mm_unpacklo_epi8(v[i], zero);
        line[2 * g + 1] = _mm_unpackhi_epi8(v[i], zero);
      }
    }
  }
}

void scatterRows(ImagePixels& px, int y0, int x0, int x1, const __m128i* lines) {
  const int rows = std::min(kLinePixels, px.height() - y0);
  for (int x = x0; x < x1; x += 4) {
    for (int g = 0; g < kLinePixels / 4 && 4 * g < rows; ++g) {
      __m128i v[4];
      for (int i = 0; i < 4; ++i) {
        const __m128i* line = lines + static_cast<std::ptrdiff_t>(std::min(x + i, x1 - 1) - x0) * kLineVectors;
        v[i] = _mm_packus_epi16(line[2 * g], line[2 * g + 1]);
      }
      transpose(v);
      for (int k = 0; k < 4 && 4 * g + k < rows; ++k) storeFour(px.row(y0 + 4 * g + k), x, x1, v[k]);
    }
  }
}

// Rows y0 … y1 − 1 of columns x0 … x0 + 15 (zeros past the image's edge) become lines, one a row.
void gatherColumns(ImagePixels& px, int x0, int y0, int y1, __m128i* lines) {
  const __m128i zero = _mm_setzero_si128();
  for (int y = y0; y < y1; ++y) {
    const uint32_t* row = px.row(y);
    __m128i* line = lines + static_cast<std::ptrdiff_t>(y - y0) * kLineVectors;
    for (int g = 0; g < kLinePixels / 4; ++g) {
      const __m128i v = loadFour(row, x0 + 4 * g, px.width());
      line[2 * g] = _mm_unpacklo_epi8(v, zero);
      line[2 * g + 1] = _mm_unpackhi_epi8(v, zero);
    }
  }
}

void scatterColumns(ImagePixels& px, int x0, int y0, int y1, const __m128i* lines) {
  for (int y = y0; y < y1; ++y) {
    uint32_t* row = px.row(y);
    const __m128i* line = lines + static_cast<std::ptrdiff_t>(y - y0) * kLineVectors;
    for (int g = 0; g < kLinePixels / 4 && x0 + 4 * g < px.width(); ++g)
      storeFour(row, x0 + 4 * g, px.width(), _mm_packus_epi16(line[2 * g], line[2 * g + 1]));
  }
}

// Calls blurPart(from, to) for the parts of a line of n pixels that can change: the stretches of
// pixels not transparent black, each widened by `reach` on both sides. Where two such stretches
// are further apart than twice the reach, no window of any pass spans the gap and the pixels
// around it stay 0 throughout, so each part blurs on its own (its edge pixels, repeated, are 0
// just as the pixels beyond them) to the same pixels as the whole line.
template <typename IsLit, typename BlurPart>
void forEachPart(int n, int reach, IsLit isLit, BlurPart blurPart) {
  int i = 0;
  while (i < n) {
    while (i < n && !isLit(i)) ++i;
    if (i == n) return;
    const int first = i;
    int last = i;
    for (int gap = 0; i < n && gap <= 2 * reach + 1; ++i) {
      if (isLit(i)) {
        last = i;
        gap = 0;
      } else {
        ++gap;
      }
    }
    blurPart(std::max(first - reach, 0), std::min(last + reach + 1, n));
    i = last + 1;
  }
}

// Sixteen rows at a time along x, then sixteen columns at a time down y, so every pass runs
// eight vectors of sliding windows side by side. Only the parts of each band that hold a pixel
// not transparent black, with the passes' reach around them, are blurred: sky beyond a tilted
// map, sea under a shadow, the dark between glowing lines.
// Rows skipFrom … skipTo − 1 need not come out blurred (an empty range: every row must). Their
// window reaches rows of the others only within `reach`, so bands of rows further inside are
// not blurred along x, and the columns are blurred above and below them separately: the edge
// repeated where a range stops inside the image changes only rows within reach of that edge.
void blurNarrow(ImagePixels& px, const int radii[3], NarrowPass pass, int skipFrom, int skipTo, Along along) {
  const int w = px.width();
  const int h = px.height();
  // A quarter megabyte each at 1080p: kept with the thread and only ever grown, as fresh memory
  // would be faulted in on every blur.
  thread_local std::vector<VectorSlot> slotsA;
  thread_local std::vector<VectorSlot> slotsB;
  thread_local std::vector<uint32_t> lit;
  // For each band of sixteen rows and each of sixteen columns, whether the row pass blurred any
  // of it: the column pass's parts are found from these instead of the pixels.
  thread_local std::vector<uint8_t> litBands;
  const std::size_t slots = static_cast<std::size_t>(std::max(w, h)) * sizeof(Line) / sizeof(VectorSlot);
  if (slotsA.size() < slots) {
    slotsA.resize(slots);
    slotsB.resize(slots);
  }
  if (lit.size() < static_cast<std::size_t>(w)) lit.resize(static_cast<std::size_t>(w));
  const int rowBands = (h + kLinePixels - 1) / kLinePixels;
  const int columnBands = (w + kLinePixels - 1) / kLinePixels;
  litBands.assign(static_cast<std::size_t>(rowBands) * columnBands, 0);
  __m128i* a = reinterpret_cast<__m128i*>(slotsA.data());
  __m128i* b = reinterpret_cast<__m128i*>(slotsB.data());
  const int reach = radii[0] + radii[1] + radii[2];
  // Rows upperEnd … lowerStart − 1 are read by no row that must come out blurred.
  int upperEnd = h;
  int lowerStart = h;
  if (skipFrom < skipTo && skipTo - skipFrom > 2 * reach) {
    upperEnd = std::clamp(skipFrom + reach, 0, h);
    lowerStart = std::clamp(skipTo - reach, upperEnd, h);
  }
  for (int y0 = 0; y0 < h; y0 += kLinePixels) {
    if (y0 >= upperEnd && y0 + kLinePixels <= lowerStart) continue;
    // Which columns of the band hold anything, four at a time; once every column does (a band
    // of opaque pixels), the rest of the band need not be looked at.
    std::fill(lit.begin(), lit.begin() + w, 0u);
    uint32_t* seen = lit.data();
    for (int y = y0; y < std::min(y0 + kLinePixels, h); ++y) {
      const uint32_t* row = px.row(y);
      __m128i empty = _mm_setzero_si128();
      int x = 0;
      for (; x + 4 <= w; x += 4) {
        __m128i* to = reinterpret_cast<__m128i*>(seen + x);
        const __m128i v = _mm_or_si128(_mm_loadu_si128(to), _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + x)));
        _mm_storeu_si128(to, v);
        empty = _mm_or_si128(empty, _mm_cmpeq_epi32(v, _mm_setzero_si128()));
      }
      bool gaps = _mm_movemask_epi8(empty) != 0;
      for (; x < w; ++x) {
        seen[x] |= row[x];
        gaps = gaps || seen[x] == 0;
      }
      if (!gaps) break;
    }
    uint8_t* bandRow = &litBands[static_cast<std::size_t>(y0 / kLinePixels) * columnBands];
    if (!alongRows(along)) {
      // The columns' parts are found from the pixels themselves.
      for (int x = 0; x < w; ++x) bandRow[x / kLinePixels] |= lit[static_cast<std::size_t>(x)] != 0 ? 1 : 0;
      continue;
    }
    forEachPart(w, reach, [&](int x) { return lit[static_cast<std::size_t>(x)] != 0; }, [&](int x0, int x1) {
      gatherRows(px, y0, x0, x1, a);
      narrowPasses(a, b, x1 - x0, radii, pass);
      scatterRows(px, y0, x0, x1, b);
      // Beyond the part the band stays clear.
      std::fill(bandRow + x0 / kLinePixels, bandRow + (x1 - 1) / kLinePixels + 1, uint8_t{1});
    });
  }
  if (!alongColumns(along)) return;
  const int ranges[2][2] = {{0, upperEnd}, {lowerStart, h}};
  for (int x0 = 0; x0 < w; x0 += kLinePixels) {
    const std::size_t band = static_cast<std::size_t>(x0 / kLinePixels);
    for (const auto& range : ranges) {
      const int top = range[0];
      auto isLit = [&](int i) {
        return litBands[static_cast<std::size_t>((top + i) / kLinePixels) * columnBands + band] != 0;
      };
      forEachPart(range[1] - top, reach, isLit, [&](int i0, int i1) {
        gatherColumns(px, x0, top + i0, top + i1, a);
        narrowPasses(a, b, i1 - i0, radii, pass);
        scatterColumns(px, x0, top + i0, top + i1, b);
      });
    }
  }
}

#endif

}  // namespace

int blurReach(int32_t radius) {
  if (radius < 1) return 0;
  const int r1 = std::min(radius, kMaxRadius);
  return r1 + (2 * r1 / 3 + 1) + (r1 / 2 + 1);
}

void blurImageAlong(Image& image, int32_t radius, BlurPath path) { blurImageOutsideRows(image, radius, 0, 0, path); }

namespace {

void blurHalves(ImagePixels& px, int32_t radius, int skipFrom, int skipTo, BlurPath path, Along along) {
  const int r1 = std::min(radius, kMaxRadius);
  const int radii[3] = {r1, 2 * r1 / 3 + 1, r1 / 2 + 1};
#if defined(__SSE2__)
  if (path != BlurPath::PixelAtATime && r1 <= kMaxNarrowRadius) {
    NarrowPass pass = narrowPass;
#if defined(OT_BLUR_WIDE_VECTORS)
    if ((path == BlurPath::Vectors256 || path == BlurPath::Vectors512) && hasWideVectors()) pass = narrowPassWide;
    if (path == BlurPath::Vectors512 && hasWidestVectors()) pass = narrowPassWidest;
#endif
    blurNarrow(px, radii, pass, skipFrom, skipTo, along);
    return;
  }
#endif
  blurPixelAtATime(px, radii, along);
}

}  // namespace

void blurImageOutsideRows(Image& image, int32_t radius, int skipFrom, int skipTo, BlurPath path) {
  if (radius < 1) return;
  ImagePixels px(image);
  if (!px.isValid() || px.width() < 1 || px.height() < 1) return;
  blurHalves(px, radius, skipFrom, skipTo, path, Along::RowsAndColumns);
}

namespace {

// Word x of packed row r: the alphas of pixel x in rows 4r … 4r + 3, from the low byte up (rows
// past the image read as 0).
void packFourRows(ImagePixels& px, int r, uint32_t* out) {
  const int w = px.width();
  static const uint32_t kNone[1] = {0};
  const uint32_t* in[4];
  bool inside[4];
  for (int k = 0; k < 4; ++k) {
    inside[k] = 4 * r + k < px.height();
    in[k] = inside[k] ? px.row(4 * r + k) : kNone;
  }
  auto at = [&](int k, int x) { return inside[k] ? in[k][x] : 0u; };
  int x = 0;
#if defined(__SSE2__)
  auto load = [&](int k, int from) {
    return inside[k] ? _mm_loadu_si128(reinterpret_cast<const __m128i*>(in[k] + from)) : _mm_setzero_si128();
  };
  for (; x + 4 <= w; x += 4) {
    __m128i v = _mm_srli_epi32(load(0, x), 24);
    v = _mm_or_si128(v, _mm_slli_epi32(_mm_srli_epi32(load(1, x), 24), 8));
    v = _mm_or_si128(v, _mm_slli_epi32(_mm_srli_epi32(load(2, x), 24), 16));
    v = _mm_or_si128(v, _mm_slli_epi32(_mm_srli_epi32(load(3, x), 24), 24));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x), v);
  }
#endif
  for (; x < w; ++x) out[x] = at(0, x) >> 24 | (at(1, x) >> 24) << 8 | (at(2, x) >> 24) << 16 | (at(3, x) >> 24) << 24;
}

// Byte k of each word of a packed row: the alphas of row 4r + k, one byte a pixel.
void unpackRowAlphas(const uint32_t* in, int w, int k, uint8_t* out) {
  int x = 0;
#if defined(__SSE2__)
  const __m128i byte = _mm_set1_epi32(0xFF);
  const int shift = 8 * k;
  auto part = [&](int from) {
    return _mm_and_si128(_mm_srl_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(in + from)),
                                       _mm_cvtsi32_si128(shift)),
                         byte);
  };
  for (; x + 16 <= w; x += 16) {
    const __m128i lo = _mm_packs_epi32(part(x), part(x + 4));
    const __m128i hi = _mm_packs_epi32(part(x + 8), part(x + 12));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x), _mm_packus_epi16(lo, hi));
  }
#endif
  for (; x < w; ++x) out[x] = static_cast<uint8_t>(in[x] >> (8 * k));
}

// Alphas, one byte a pixel, become pixels of that alpha and no colour.
void alphasToPixels(const uint8_t* in, int w, uint32_t* out) {
  int x = 0;
#if defined(__SSE2__)
  const __m128i zero = _mm_setzero_si128();
  for (; x + 16 <= w; x += 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + x));
    const __m128i lo = _mm_unpacklo_epi8(zero, v);
    const __m128i hi = _mm_unpackhi_epi8(zero, v);
    auto* to = reinterpret_cast<__m128i*>(out + x);
    _mm_storeu_si128(to, _mm_unpacklo_epi16(zero, lo));
    _mm_storeu_si128(to + 1, _mm_unpackhi_epi16(zero, lo));
    _mm_storeu_si128(to + 2, _mm_unpacklo_epi16(zero, hi));
    _mm_storeu_si128(to + 3, _mm_unpackhi_epi16(zero, hi));
  }
#endif
  for (; x < w; ++x) out[x] = static_cast<uint32_t>(in[x]) << 24;
}

}  // namespace

// Each channel is blurred on its own, so the alphas of four pixels can share a word: four rows'
// alphas side by side for the passes along the rows, four columns' for those down the columns
// (there the words are simply the row's alphas, a byte each). A quarter of the words, the same
// sums and means.
void blurAlphaOnly(Image& image, int32_t radius, BlurPath path) {
  if (radius < 1) return;
  ImagePixels px(image);
  if (!px.isValid() || px.width() < 1 || px.height() < 1) return;
  const int w = px.width();
  const int h = px.height();
  const int packedRows = (h + 3) / 4;
  const int packedColumns = (w + 3) / 4;
  ScratchImage rowsLease(w, packedRows, false);
  ScratchImage columnsLease(packedColumns, h, false);
  if (rowsLease.isEmpty() || columnsLease.isEmpty()) {
    blurHalves(px, radius, 0, 0, path, Along::RowsAndColumns);
    return;
  }
  ImagePixels rows(rowsLease.image());
  for (int r = 0; r < packedRows; ++r) packFourRows(px, r, rows.row(r));
  blurHalves(rows, radius, 0, 0, path, Along::Rows);
  ImagePixels columns(columnsLease.image());
  for (int y = 0; y < h; ++y) {
    auto* out = reinterpret_cast<uint8_t*>(columns.row(y));
    unpackRowAlphas(rows.row(y / 4), w, y % 4, out);
    std::fill(out + w, out + 4 * packedColumns, uint8_t{0});
  }
  blurHalves(columns, radius, 0, 0, path, Along::Columns);
  for (int y = 0; y < h; ++y) alphasToPixels(reinterpret_cast<const uint8_t*>(columns.row(y)), w, px.row(y));
}

void blurImage(Image& image, int32_t radius) { blurImageAlong(image, radius, BlurPath::Vectors512); }

}  // namespace ot

#include "ot/blur.hpp"

#include <algorithm>
#include <cstring>
#include <vector>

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

}  // namespace

void blurImage(Image& image, int32_t radius) {
  if (radius < 1) return;
  ImagePixels px(image);
  if (!px.isValid() || px.width() < 1 || px.height() < 1) return;
  const int r1 = std::min(radius, kMaxRadius);
  const int r2 = 2 * r1 / 3 + 1;
  const int r3 = r1 / 2 + 1;
  const int w = px.width();
  const int h = px.height();

  std::vector<uint32_t> rowBuffer(static_cast<std::size_t>(w));
  for (int y = 0; y < h; ++y) {
    uint32_t* row = px.row(y);
    boxPass(row, rowBuffer.data(), w, r1, 1);
    boxPass(rowBuffer.data(), row, w, r2, 1);
    boxPass(row, rowBuffer.data(), w, r3, 1);
    std::memcpy(row, rowBuffer.data(), sizeof(uint32_t) * w);
  }

  const int tile = std::min(w, kTileColumns);
  std::vector<uint32_t> a(static_cast<std::size_t>(tile) * h);
  std::vector<uint32_t> b(a.size());
  std::vector<Sums> sums(static_cast<std::size_t>(tile));
  for (int x0 = 0; x0 < w; x0 += tile) {
    const int cols = std::min(tile, w - x0);
    for (int y = 0; y < h; ++y) std::memcpy(&a[static_cast<std::size_t>(y) * cols], px.row(y) + x0, sizeof(uint32_t) * cols);
    columnPass(a.data(), b.data(), cols, h, r1, &sums);
    columnPass(b.data(), a.data(), cols, h, r2, &sums);
    columnPass(a.data(), b.data(), cols, h, r3, &sums);
    for (int y = 0; y < h; ++y) std::memcpy(px.row(y) + x0, &b[static_cast<std::size_t>(y) * cols], sizeof(uint32_t) * cols);
  }
}

}  // namespace ot

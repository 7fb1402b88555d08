#include "ot/text_ground.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <unordered_map>

#include "ot/contrast.hpp"
#include "ot/image.hpp"

namespace ot {

namespace {

constexpr double kGroundHaloGoal = 4.5;
// Lighter or darker than the plain ground by this much, a pixel belongs to something drawn on it.
constexpr double kLineContrast = 1.5;

// A premultiplied pixel as it shows over black.
Rgba overBlack(uint32_t argb) {
  return {((argb >> 16) & 0xFF) / 255.0, ((argb >> 8) & 0xFF) / 255.0, (argb & 0xFF) / 255.0, 1.0};
}

// The pixels of the image a box covers, as half-open ranges; false when it covers none.
bool pixelsOf(const Image& image, const Box& box, int* x0, int* y0, int* x1, int* y1) {
  if (image.isEmpty() || !(box.x0 < box.x1) || !(box.y0 < box.y1)) return false;
  *x0 = std::max(0, static_cast<int>(std::floor(std::max(box.x0, -1.0))));
  *y0 = std::max(0, static_cast<int>(std::floor(std::max(box.y0, -1.0))));
  *x1 = std::min(image.width(), static_cast<int>(std::ceil(std::min(box.x1, 1e6))));
  *y1 = std::min(image.height(), static_cast<int>(std::ceil(std::min(box.y1, 1e6))));
  return *x0 < *x1 && *y0 < *y1;
}

}  // namespace

Ground groundUnder(const Image& image, const Box& box, const Rgba& text) {
  Ground ground;
  int x0, y0, x1, y1;
  if (!pixelsOf(image, box, &x0, &y0, &x1, &y1)) return ground;
  // Each channel's share of the luminance, by byte, as relativeLuminance weighs it: a pixel's
  // luminance is then three lookups, summed in the same order, so every ratio comes out the same.
  static const std::array<std::array<double, 256>, 3> shares = [] {
    std::array<std::array<double, 256>, 3> table{};
    for (int v = 0; v < 256; ++v) {
      table[0][v] = relativeLuminance({v / 255.0, 0, 0, 1});
      table[1][v] = relativeLuminance({0, v / 255.0, 0, 1});
      table[2][v] = relativeLuminance({0, 0, v / 255.0, 1});
    }
    return table;
  }();
  const double textLuminance = relativeLuminance(text);
  // Equal pixels give equal ratios, so runs of one colour are measured once.
  uint32_t last = 0;
  uint32_t worst = 0;
  bool measured = false;
  const size_t rowBytes = static_cast<size_t>(x1 - x0) * sizeof(uint32_t);
  for (int y = y0; y < y1; ++y) {
    const uint32_t* row = image.row(y);
    // A row as the one above it holds nothing new; on plain ground most rows are.
    if (y > y0 && std::memcmp(row + x0, image.row(y - 1) + x0, rowBytes) == 0) continue;
    for (int x = x0; x < x1; ++x) {
      const uint32_t p = row[x];
      if (measured && p == last) continue;
      last = p;
      measured = true;
      const double l = shares[0][(p >> 16) & 0xFF] + shares[1][(p >> 8) & 0xFF] + shares[2][p & 0xFF];
      const double ratio = (std::max(l, textLuminance) + 0.05) / (std::min(l, textLuminance) + 0.05);
      if (ratio < ground.lowestRatio) {
        ground.lowestRatio = ratio;
        worst = p;
      }
    }
  }
  if (ground.lowestRatio < 22.0) ground.worst = overBlack(worst);
  return ground;
}

bool haloForGround(const Ground& ground, const Rgba& text, Rgba* halo) {
  // The edges of the letters blend into their ground, so a ground only just at the floor reads
  // below it there: the halo comes in below the goal of ordinary text and reaches it.
  if (!(ground.lowestRatio < kGroundHaloGoal)) return false;
  const Rgba backing = readableBacking(text, ground.worst, kGroundHaloGoal);
  *halo = {backing.r, backing.g, backing.b, std::clamp(text.a, 0.0, 1.0)};
  return true;
}

PlainGround plainGround(const Image& image, const Box& box) {
  PlainGround plain;
  int x0, y0, x1, y1;
  if (!pixelsOf(image, box, &x0, &y0, &x1, &y1)) return plain;
  std::unordered_map<uint32_t, int> counts;
  for (int y = y0; y < y1; ++y) {
    const uint32_t* row = image.row(y);
    for (int x = x0; x < x1; ++x) ++counts[row[x]];
  }
  const auto most = std::max_element(counts.begin(), counts.end(), [](const auto& a, const auto& b) {
    return a.second != b.second ? a.second < b.second : a.first > b.first;
  });
  plain.colour = overBlack(most->first);
  plain.found = true;
  plain.crossed = std::any_of(counts.begin(), counts.end(), [&](const auto& entry) {
    return contrastRatio(plain.colour, overBlack(entry.first)) >= kLineContrast;
  });
  return plain;
}

double groundHaloWidth(double sizeFactor) { return std::max(4.5 * sizeFactor, 3.0); }

}  // namespace ot

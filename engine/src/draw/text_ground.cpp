#include "ot/text_ground.hpp"

#include <algorithm>
#include <cmath>

#include "ot/contrast.hpp"
#include "ot/image.hpp"

namespace ot {

namespace {

constexpr double kGroundHaloGoal = 4.5;

// A premultiplied pixel as it shows over black.
Rgba overBlack(uint32_t argb) {
  return {((argb >> 16) & 0xFF) / 255.0, ((argb >> 8) & 0xFF) / 255.0, (argb & 0xFF) / 255.0, 1.0};
}

}  // namespace

Ground groundUnder(const Image& image, const Box& box, const Rgba& text) {
  Ground ground;
  if (image.isEmpty() || !(box.x0 < box.x1) || !(box.y0 < box.y1)) return ground;
  const int x0 = std::max(0, static_cast<int>(std::floor(std::max(box.x0, -1.0))));
  const int y0 = std::max(0, static_cast<int>(std::floor(std::max(box.y0, -1.0))));
  const int x1 = std::min(image.width(), static_cast<int>(std::ceil(std::min(box.x1, 1e6))));
  const int y1 = std::min(image.height(), static_cast<int>(std::ceil(std::min(box.y1, 1e6))));
  // Equal pixels give equal ratios, so runs of one colour are measured once.
  uint32_t last = 0;
  bool measured = false;
  for (int y = y0; y < y1; ++y) {
    const uint32_t* row = image.row(y);
    for (int x = x0; x < x1; ++x) {
      if (measured && row[x] == last) continue;
      last = row[x];
      measured = true;
      const Rgba colour = overBlack(row[x]);
      const double ratio = contrastRatio(text, colour);
      if (ratio < ground.lowestRatio) {
        ground.lowestRatio = ratio;
        ground.worst = colour;
      }
    }
  }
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

double groundHaloWidth(double sizeFactor) { return std::max(4.5 * sizeFactor, 3.0); }

}  // namespace ot

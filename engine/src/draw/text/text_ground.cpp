#include "ot/text_ground.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

#include "ot/contrast.hpp"
#include "ot/image.hpp"

namespace ot {

namespace {

constexpr double kGroundHaloGoal = 4.5;
// Lighter or darker than the plain ground by this much, a pixel belongs to something drawn on it.
constexpr double kLineContrast = 1.5;
// A colour filling this share of a text's box is an area the text stands on.
constexpr double kAreaShare = 0.2;

// A premultiplied pixel as it shows over black.
Rgba overBlack(uint32_t argb) {
  return {((argb >> 16) & 0xFF) / 255.0, ((argb >> 8) & 0xFF) / 255.0, (argb & 0xFF) / 255.0, 1.0};
}

// The colour as a premultiplied pixel of an image.
uint32_t premultiplied(const Rgba& c) {
  const double a = std::clamp(c.a, 0.0, 1.0);
  return channelToByte(a) << 24 | channelToByte(c.r * a) << 16 | channelToByte(c.g * a) << 8 | channelToByte(c.b * a);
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

namespace {

// Colours and how many pixels of each.
using ColourCounts = std::vector<std::pair<uint32_t, int>>;

// Each colour's entry in a list of counts, found through a table of open addressing that stays
// with the thread: a box over a gradient holds nearly as many colours as pixels.
class CountTable {
 public:
  void begin(ColourCounts* counts, size_t mostColours) {
    counts_ = counts;
    size_t size = 64;
    while (size < 2 * mostColours) size *= 2;
    if (entry_.size() < size) entry_.assign(size, kEmpty);
    mask_ = size - 1;
  }
  void add(uint32_t argb, int pixels) {
    size_t at = (argb * 0x9E3779B1u) & mask_;
    while (entry_[at] != kEmpty) {
      std::pair<uint32_t, int>& e = (*counts_)[entry_[at]];
      if (e.first == argb) {
        e.second += pixels;
        return;
      }
      at = (at + 1) & mask_;
    }
    entry_[at] = static_cast<uint32_t>(counts_->size());
    counts_->emplace_back(argb, pixels);
    used_.push_back(at);
  }
  // Empties the slots taken, so that the next box finds a clear table.
  void end() {
    for (size_t at : used_) entry_[at] = kEmpty;
    used_.clear();
  }

 private:
  static constexpr uint32_t kEmpty = UINT32_MAX;
  std::vector<uint32_t> entry_;
  std::vector<size_t> used_;
  size_t mask_ = 0;
  ColourCounts* counts_ = nullptr;
};

// How often each colour shows in the box, and how many pixels it holds, one entry a colour. Runs
// of one colour are counted at once, and a row as the one above it counts as that row again: on
// plain ground most rows are one run, and most rows are as the one above.
int colourCounts(const Image& image, const Box& box, ColourCounts* counts) {
  counts->clear();
  int x0, y0, x1, y1;
  if (!pixelsOf(image, box, &x0, &y0, &x1, &y1)) return 0;
  // Reached once here: each use of a thread's own object from a shared library costs a call.
  thread_local std::vector<std::pair<uint32_t, int>> threadRuns;
  thread_local CountTable threadTable;
  std::vector<std::pair<uint32_t, int>>& runs = threadRuns;
  CountTable& table = threadTable;
  table.begin(counts, static_cast<size_t>(x1 - x0) * (y1 - y0));
  runs.clear();
  int repeats = 0;
  const auto countRuns = [&] {
    for (const auto& [argb, length] : runs) table.add(argb, length * repeats);
  };
  const size_t rowBytes = static_cast<size_t>(x1 - x0) * sizeof(uint32_t);
  for (int y = y0; y < y1; ++y) {
    const uint32_t* row = image.row(y);
    if (y > y0 && std::memcmp(row + x0, image.row(y - 1) + x0, rowBytes) == 0) {
      ++repeats;
      continue;
    }
    countRuns();
    runs.clear();
    repeats = 1;
    for (int x = x0; x < x1;) {
      int end = x + 1;
      while (end < x1 && row[end] == row[x]) ++end;
      runs.emplace_back(row[x], end - x);
      x = end;
    }
  }
  countRuns();
  table.end();
  return (x1 - x0) * (y1 - y0);
}

// The colour most pixels show; the lower value among equals, so that the choice is the same in
// any order.
uint32_t mostShown(const ColourCounts& counts) {
  return std::max_element(counts.begin(), counts.end(), [](const auto& a, const auto& b) {
           return a.second != b.second ? a.second < b.second : a.first > b.first;
         })->first;
}

bool crossedOn(const ColourCounts& counts, const Rgba& plain) {
  const double plainLuminance = relativeLuminance(plain);
  return std::any_of(counts.begin(), counts.end(), [&](const auto& entry) {
    return luminanceContrast(plainLuminance, pixelLuminance(entry.first)) >= kLineContrast;
  });
}

}  // namespace

PlainGround plainGround(const Image& image, const Box& box) {
  PlainGround plain;
  thread_local ColourCounts counts;
  if (colourCounts(image, box, &counts) == 0) return plain;
  plain.colour = overBlack(mostShown(counts));
  plain.found = true;
  plain.crossed = crossedOn(counts, plain.colour);
  return plain;
}

GroundHalo groundToneHalo(const Image& image, const Box& box, const Rgba& text) {
  GroundHalo halo;
  thread_local ColourCounts counts;
  const int pixels = colourCounts(image, box, &counts);
  if (pixels == 0) return halo;
  // The areas under the text: colours that fill a good share of its box. Lines, borders and the
  // edges of other things are thin and fill little of it, at any frame size.
  const uint32_t plain = mostShown(counts);
  std::vector<std::pair<uint32_t, double>> areas;  // colour and the text's contrast with it
  uint32_t worst = plain;
  double worstRatio = contrastRatio(text, overBlack(plain));
  for (const auto& [argb, count] : counts) {
    if (argb != plain && count < kAreaShare * pixels) continue;
    const double ratio = contrastRatio(text, overBlack(argb));
    areas.emplace_back(argb, ratio);
    if (ratio < worstRatio || (ratio == worstRatio && argb < worst)) {
      worst = argb;
      worstRatio = ratio;
    }
  }
  // In the colours' order, so that the tones come out the same whatever the map's order.
  std::sort(areas.begin(), areas.end());
  const Rgba ground = overBlack(plain);
  halo.crossed = crossedOn(counts, ground);
  const double alpha = std::clamp(text.a, 0.0, 1.0);
  const auto toneOf = [&](uint32_t argb, double ratio) {
    const Rgba area = overBlack(argb);
    // Made readable where it is not: the area lightened or darkened.
    const Rgba tone = ratio < kGroundHaloGoal ? readableBacking(text, area, kGroundHaloGoal) : area;
    return Rgba{tone.r, tone.g, tone.b, alpha};
  };
  if (worstRatio < kGroundHaloGoal) {
    halo.colour = toneOf(worst, worstRatio);
    halo.needed = true;
    if (areas.size() > 1)
      for (const auto& [argb, ratio] : areas) halo.tones.push_back(AreaTone{argb, toneOf(argb, ratio)});
  } else if (halo.crossed && areas.size() == 1) {
    // Readable on its one area: the halo is that area, which hides what crosses the letters.
    halo.colour = toneOf(plain, worstRatio);
    halo.needed = true;
  }
  return halo;
}

Image haloToneImage(const Image& ground, const Box& area, const GroundHalo& halo, Vec2* corner) {
  int x0, y0, x1, y1;
  Image tones;
  if (halo.tones.empty() || !pixelsOf(ground, area, &x0, &y0, &x1, &y1) || !tones.create(x1 - x0, y1 - y0))
    return tones;
  const int w = x1 - x0;
  const int h = y1 - y0;
  // Each pixel's area, found outwards from the areas' own pixels, row by row in turn.
  std::vector<int> areaOf(static_cast<std::size_t>(w) * h, -1);
  uint32_t lastPixel = 0;
  int lastArea = -1;
  bool anyArea = false;
  for (int y = 0; y < h; ++y) {
    const uint32_t* row = ground.row(y0 + y);
    for (int x = 0; x < w; ++x) {
      // Runs of one colour are looked up once.
      if ((x == 0 && y == 0) || row[x0 + x] != lastPixel) {
        lastPixel = row[x0 + x];
        const auto found = std::find_if(halo.tones.begin(), halo.tones.end(),
                                         [&](const AreaTone& a) { return a.argb == lastPixel; });
        lastArea = found == halo.tones.end() ? -1 : static_cast<int>(found - halo.tones.begin());
      }
      areaOf[static_cast<std::size_t>(y) * w + x] = lastArea;
      anyArea = anyArea || lastArea >= 0;
    }
  }
  if (!anyArea) {
    tones.reset();
    return tones;
  }
  auto neighboursOf = [&](int at, int* n) {
    const int x = at % w;
    const int y = at / w;
    n[0] = x > 0 ? at - 1 : -1;
    n[1] = x + 1 < w ? at + 1 : -1;
    n[2] = y > 0 ? at - w : -1;
    n[3] = y + 1 < h ? at + w : -1;
  };
  // The spread starts from the area pixels in row order; only those beside a pixel of no area can
  // hand theirs on, so the others are left out of the queue without changing what any pixel gets.
  std::vector<int> queue;
  for (int at = 0; at < w * h; ++at) {
    if (areaOf[at] < 0) continue;
    int n[4];
    neighboursOf(at, n);
    if (std::any_of(n, n + 4, [&](int m) { return m >= 0 && areaOf[m] < 0; })) queue.push_back(at);
  }
  for (std::size_t next = 0; next < queue.size(); ++next) {
    const int at = queue[next];
    int n[4];
    neighboursOf(at, n);
    for (int m : n) {
      if (m < 0 || areaOf[m] >= 0) continue;
      areaOf[m] = areaOf[at];
      queue.push_back(m);
    }
  }
  std::vector<uint32_t> toneOf;
  for (const AreaTone& a : halo.tones) toneOf.push_back(premultiplied(a.tone));
  ImagePixels pixels(tones);
  for (int y = 0; y < h; ++y) {
    uint32_t* row = pixels.row(y);
    for (int x = 0; x < w; ++x) row[x] = toneOf[areaOf[static_cast<std::size_t>(y) * w + x]];
  }
  *corner = {static_cast<double>(x0), static_cast<double>(y0)};
  return tones;
}

double groundHaloWidth(double sizeFactor) { return std::max(4.5 * sizeFactor, 3.0); }

}  // namespace ot

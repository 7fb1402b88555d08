/*
 * Measures contrast as a ratio of relative luminances, each a weighted sum of linearised red,
 * green and blue. For a given text colour, readableBacking finds a backing colour that reaches a
 * contrast goal. It mixes the backing towards white or black by bisection and keeps recent answers
 * for each thread.
 */
#include "ot/contrast.hpp"

#include <algorithm>
#include <array>
#include <cmath>

namespace ot {

namespace {

double linear(double c) {
  // A non-finite channel counts as 0 and any other is held to 0..1, so a damaged colour still
  // gives a luminance in 0..1.
  c = std::isfinite(c) ? std::clamp(c, 0.0, 1.0) : 0.0;
  return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

Rgba towards(const Rgba& from, double target, double k) {
  // k = 0 keeps the backing and k = 1 gives the target; alpha is kept as it was.
  auto mix = [&](double c) { return (std::isfinite(c) ? std::clamp(c, 0.0, 1.0) : 0.0) * (1 - k) + target * k; };
  return {mix(from.r), mix(from.g), mix(from.b), from.a};
}

}  // namespace

double relativeLuminance(const Rgba& c) { return 0.2126 * linear(c.r) + 0.7152 * linear(c.g) + 0.0722 * linear(c.b); }

// The 0.05 added to both sides keeps the ratio finite against black: white on black gives 1.05 /
// 0.05 = 21.
double luminanceContrast(double a, double b) { return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05); }

double contrastRatio(const Rgba& a, const Rgba& b) { return luminanceContrast(relativeLuminance(a), relativeLuminance(b)); }

double pixelLuminance(uint32_t argb) {
  static const std::array<double, 256> linearOfByte = [] {
    std::array<double, 256> table{};
    for (int v = 0; v < 256; ++v) table[v] = linear(v / 255.0);
    return table;
  }();
  return 0.2126 * linearOfByte[(argb >> 16) & 0xFF] + 0.7152 * linearOfByte[(argb >> 8) & 0xFF] +
         0.0722 * linearOfByte[argb & 0xFF];
}

Rgba readableBacking(const Rgba& text, const Rgba& backing) {
  // A little above the floor, so that 8-bit rounding of either colour cannot pull it under.
  return readableBacking(text, backing, kMinTextContrast + 0.1);
}

Rgba readableBacking(const Rgba& text, const Rgba& backing, double goal) {
  const double textLuminance = relativeLuminance(text);
  if (luminanceContrast(textLuminance, relativeLuminance(backing)) >= goal) return backing;
  // Names of one colour on one ground ask the same again and again through a frame.
  struct Asked {
    Rgba text;
    Rgba backing;
    double goal;
    Rgba answer;
  };
  // Sixteen recent questions per thread, overwritten in turn as a ring; an entry equal in text,
  // backing and goal is answered without a new search.
  thread_local std::array<Asked, 16> asked{};
  thread_local size_t nextAsked = 0;
  auto same = [](const Rgba& a, const Rgba& b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; };
  for (const Asked& a : asked)
    if (a.goal == goal && same(a.text, text) && same(a.backing, backing)) return a.answer;
  // Against white or black every colour reaches at least about 4.6, so one of them always does.
  const double target = luminanceContrast(textLuminance, relativeLuminance(Rgba{1, 1, 1, 1})) >=
                                luminanceContrast(textLuminance, relativeLuminance(Rgba{0, 0, 0, 1}))
                            ? 1.0
                            : 0.0;
  double lo = 0.0;
  double hi = 1.0;
  // Forty halvings narrow the mix to under 1e-12; hi only ever takes mixes that reach the goal, so
  // the answer is close to the least mix that does.
  for (int i = 0; i < 40; ++i) {
    const double mid = (lo + hi) / 2;
    (luminanceContrast(textLuminance, relativeLuminance(towards(backing, target, mid))) >= goal ? hi : lo) = mid;
  }
  const Rgba answer = towards(backing, target, hi);
  asked[nextAsked] = {text, backing, goal, answer};
  nextAsked = (nextAsked + 1) % asked.size();
  return answer;
}

}  // namespace ot

#include "ot/anaglyph.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "gfx/scratch_image.hpp"
#include "ot/image.hpp"

namespace ot {

namespace {

// Where one channel of the output pixel (x, y) is read from: (x + dx, y + dy).
struct ChannelShift {
  int dx = 0;
  int dy = 0;
};

struct ModeShifts {
  ChannelShift red, green, blue;
};

ModeShifts shiftsFor(Anaglyph mode, int s) {
  const int q = 87 * s / 100;
  const int e = s / 2;
  switch (mode) {
    case Anaglyph::RedCyan:
      return {{s, 0}, {-s, 0}, {-s, 0}};
    case Anaglyph::YellowBlue:
      return {{s, 0}, {s, 0}, {-s, 0}};
    case Anaglyph::GreenMagenta:
      return {{-s, 0}, {s, 0}, {-s, 0}};
    case Anaglyph::AllThree:
      return {{s, 0}, {-q, e}, {-q, -e}};
    case Anaglyph::Off:
      break;
  }
  return {};
}

}  // namespace

void applyAnaglyph(Image& image, Anaglyph mode, double shiftPx) {
  if (mode == Anaglyph::Off || image.isEmpty()) return;
  const double whole = std::trunc(shiftPx + 0.5);
  if (!(whole >= 1.0)) return;
  // Shifts beyond the image only repeat its edge.
  const int s = static_cast<int>(std::min(whole, 65536.0));
  ImagePixels px(image);
  if (!px.isValid() || px.width() < 1 || px.height() < 1) return;
  const int w = px.width();
  const int h = px.height();
  // The frame as it was, in a kept image of this thread: frame-sized, reused frame after frame.
  ScratchImage lease(w, h, false);
  if (lease.isEmpty()) return;
  ImagePixels before(lease.image());
  for (int y = 0; y < h; ++y) std::memcpy(before.row(y), px.row(y), sizeof(uint32_t) * w);
  auto at = [&](int x, int y) { return before.row(std::clamp(y, 0, h - 1))[std::clamp(x, 0, w - 1)]; };
  const ModeShifts m = shiftsFor(mode, s);
  for (int y = 0; y < h; ++y) {
    uint32_t* row = px.row(y);
    for (int x = 0; x < w; ++x) {
      // A channel brought in from a more opaque pixel is held to this pixel's alpha, so the
      // colour stays premultiplied and nothing brightens what lies under a transparent map.
      const uint32_t a = at(x, y) >> 24;
      const uint32_t r = std::min((at(x + m.red.dx, y + m.red.dy) >> 16) & 0xFFu, a);
      const uint32_t g = std::min((at(x + m.green.dx, y + m.green.dy) >> 8) & 0xFFu, a);
      const uint32_t b = std::min(at(x + m.blue.dx, y + m.blue.dy) & 0xFFu, a);
      row[x] = a << 24 | r << 16 | g << 8 | b;
    }
  }
}

}  // namespace ot

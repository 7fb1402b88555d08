/*
 * Draws the land styles that need per-pixel or per-country work, and supplies the shading values.
 * shadeRangeFor and shadeValue map each country either to a point in its log range or to a hash of
 * its category name, giving a value in [0, 1]. drawDotPattern and drawNightLights sample a land
 * mask through MaskReader. Both fill circles into one thread-local path reused by both. The
 * night-light count and seed depend only on the view size, so the same size gives the same lights.
 * appendTriangulation adds spokes and links for one country's outer rings.
 */
#include "ot/land_styles.hpp"

#include <algorithm>
#include <cmath>

#include "draw/map/land_styles_internal.hpp"
#include "core/xorshift.hpp"
#include "ot/context.hpp"
#include "ot/image.hpp"
#include "ot/path.hpp"
#include "ot/projector.hpp"
#include "ot/rgba.hpp"
#include "ot/view.hpp"

namespace ot {

namespace {

// Bounds on the number of night-light candidates tried per frame.
constexpr int kMinLights = 200;
constexpr int kMaxLights = 400000;

bool isCategory(ShadeBy by) {
  return by == ShadeBy::Continent || by == ShadeBy::Region || by == ShadeBy::Income || by == ShadeBy::Economy;
}

// log10 of the attribute, counting values below 1 (and a value that is not a number) as 1.
double logValue(const CountryRecord& record, ShadeBy by) {
  // Population when asked for, and GDP for every other numeric attribute.
  const double field = by == ShadeBy::Population ? record.population : record.gdp;
  return std::log10(field > 1.0 ? field : 1.0);
}

uint32_t categoryOffset(const CountryRecord& record, ShadeBy by) {
  switch (by) {
    case ShadeBy::Continent:
      return record.continent;
    case ShadeBy::Region:
      return record.region;
    case ShadeBy::Income:
      return record.income;
    default:
      // Any other category reads the economy field.
      return record.economy;
  }
}

// 32-bit FNV-1a hash of a zero-terminated string.
uint32_t fnv1a(const char* text) {
  uint32_t hash = 2166136261u;
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; ++p) {
    hash ^= *p;
    hash *= 16777619u;
  }
  return hash;
}

// Reads the land mask's alpha at truncated positions; 0 outside it.
class MaskReader {
 public:
  explicit MaskReader(const Image& mask)
      : first_(reinterpret_cast<const unsigned char*>(mask.row(0))),
        stride_(mask.stride()),
        width_(mask.width()),
        height_(mask.height()) {}

  bool isValid() const { return first_ != nullptr; }

  uint32_t alphaAt(double x, double y) const {
    if (!(x >= 0.0 && y >= 0.0 && x < width_ && y < height_)) return 0;
    // The stride is in bytes; each pixel is 32 bits with alpha in the top byte.
    const auto* row = reinterpret_cast<const uint32_t*>(first_ + static_cast<std::ptrdiff_t>(y) * stride_);
    return row[static_cast<int>(x)] >> 24;
  }

 private:
  const unsigned char* first_;
  std::ptrdiff_t stride_;
  int width_;
  int height_;
};

// The path of one thread's dots or lights, kept so that the next frame reuses its memory instead
// of taking fresh pages for thousands of circles.
Path& keptDotsPath() {
  // Cleared on every call, so drawDotPattern and drawNightLights on one thread share and reset the
  // same path.
  thread_local Path dots;
  dots.clear();
  return dots;
}

}  // namespace

int nightLightCandidates(int32_t width, int32_t height, int32_t density) {
  // At 1920×1080 with density 5, this wants trunc(2.0736 × 5 × 12) = 124, which is raised to the
  // minimum of 200.
  const double wanted = std::trunc(static_cast<double>(width) * height / 1000000.0 * density * 12.0);
  if (wanted >= kMaxLights) return kMaxLights;
  return wanted > kMinLights ? static_cast<int>(wanted) : kMinLights;
}

uint32_t nightLightSeed(int32_t width, int32_t height) {
  const uint32_t seed = static_cast<uint32_t>(height) * 104729u + static_cast<uint32_t>(width) * 7919u + 17u;
  // A xorshift state of zero stays zero, so seeds of 0 and 1 both become 1.
  return seed <= 1 ? 1 : seed;
}

ShadeRange shadeRangeFor(const Dataset& data, ShadeBy by) {
  if (isCategory(by) || data.records.empty()) return {0.0, 1.0};
  double lo = logValue(data.records.front(), by);
  double hi = lo;
  for (const CountryRecord& r : data.records) {
    const double v = logValue(r, by);
    lo = std::min(lo, v);
    hi = std::max(hi, v);
  }
  // When all values are equal, the range is widened to one decade, so every country gets 0.
  if (hi - lo < 1e-9) return {lo, lo + 1.0};
  return {lo, hi};
}

double shadeValue(const Dataset& data, const CountryRecord& record, ShadeBy by, const ShadeRange& range) {
  // The top 24 bits of the hash over 2^24 give a value in [0, 1) that is fixed for each category
  // name.
  if (isCategory(by)) return (fnv1a(data.str(categoryOffset(record, by))) >> 8) / 16777216.0;
  const double t = (logValue(record, by) - range.min) / (range.max - range.min);
  return std::clamp(t, 0.0, 1.0);
}

void drawDotPattern(Context& ctx, const Image& landMask, const View& view, double spacingPx, double sizePx,
                    const Rgba& colour) {
  const MaskReader mask(landMask);
  if (!mask.isValid()) return;
  // Spacing is at least 2 px; rows and columns start half a spacing in from the edge.
  const double a = spacingPx >= 2.0 ? spacingPx : 2.0;
  const double radius = sizePx / 2.0;
  Path& dots = keptDotsPath();
  for (double y = a / 2.0; y < view.height; y += a) {
    for (double x = a / 2.0; x < view.width; x += a) {
      // A dot needs more than half coverage at its centre, so antialiased coast pixels below that
      // get none.
      if (mask.alphaAt(x, y) > 128) dots.addCircle(x, y, radius);
    }
  }
  if (!dots.isEmpty()) ctx.fillPath(dots, toBl(colour));
}

void drawNightLights(Context& ctx, const Image& landMask, const View& view, int32_t density, double sizePx,
                     const Rgba& colour) {
  const MaskReader mask(landMask);
  if (!mask.isValid()) return;
  const double w = view.width;
  const double h = view.height;
  const int candidates = nightLightCandidates(view.width, view.height, density);
  XorShift32 rng(nightLightSeed(view.width, view.height));
  Path& lights = keptDotsPath();
  for (int i = 0; i < candidates; ++i) {
    const double x = rng.unit24() * w;
    const double y = rng.unit24() * h;
    if (mask.alphaAt(x, y) <= 128) continue;
    // The radius is a random 0.5 to 1.4 times half of sizePx.
    lights.addCircle(x, y, sizePx * (0.5 + 0.9 * rng.unit24()) * 0.5);
  }
  if (!lights.isEmpty()) ctx.fillPath(lights, toBl(colour));
}

void appendTriangulation(Path* path, const Dataset& data, const CountryRecord& record, const Projector& projector,
                         int32_t density, std::vector<Point>* scratch) {
  if (!path || !scratch) return;
  // Only every step-th vertex is used, with at least every second one.
  const std::size_t step = static_cast<std::size_t>(std::max(density, 2));
  // Flat maps show the country's copy nearest the view, like the filled styles; the globe has one.
  const double labelLon = projector.view.projection == kProjectionGlobe
                              ? record.labelLon
                              : Projector::unwrapLon(record.labelLon, projector.view.lon);
  double lx = 0.0, ly = 0.0;
  // A country whose label point does not project gets no mesh at all.
  if (!projector.project(labelLon, record.labelLat, &lx, &ly)) return;
  const std::size_t first = record.firstRing;
  // The ring range is cut off at the end of the dataset's rings.
  const std::size_t last = std::min<std::size_t>(first + record.ringCount, data.rings.size());
  for (std::size_t ringIndex = first; ringIndex < last; ++ringIndex) {
    const RingRecord& ring = data.rings[ringIndex];
    // Holes and open rings get no spokes.
    if (ring.flags & (kRingHole | kRingOpen)) continue;
    data.decodeRing(ring, scratch);
    if (scratch->size() < 3) continue;
    bool previousVisible = false;
    double px = 0.0, py = 0.0;
    // Each vertex is taken within half a turn of the one before (the first of the label point),
    // so a ring across the antimeridian does not send spokes and links across the whole map.
    double lon = labelLon;
    for (std::size_t i = 0; i < scratch->size(); i += step) {
      lon = Projector::unwrapLon((*scratch)[i].lon, lon);
      double x = 0.0, y = 0.0;
      const bool visible = projector.project(lon, (*scratch)[i].lat, &x, &y);
      // Each visible vertex gets a spoke from the label point, and a link from the previous
      // sampled vertex when that one was visible too.
      if (visible) {
        path->moveTo(lx, ly);
        path->lineTo(x, y);
        if (previousVisible) {
          path->moveTo(px, py);
          path->lineTo(x, y);
        }
        px = x;
        py = y;
      }
      previousVisible = visible;
    }
  }
}

}  // namespace ot

// Country names at their label points, the most important countries first.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "draw/map/colouring.hpp"
#include "draw/text/label_common.hpp"
#include "draw/world_names/label_land.hpp"
#include "draw/regional/regional_common.hpp"
#include "ot/contrast.hpp"
#include "ot/label_space.hpp"
#include "ot/context.hpp"
#include "ot/dataset.hpp"
#include "ot/font.hpp"
#include "ot/label_style.hpp"
#include "ot/labels.hpp"
#include "ot/path.hpp"
#include "ot/projector.hpp"
#include "ot/style.hpp"
#include "ot/text_ground.hpp"
#include "ot/view.hpp"

namespace ot {

namespace {

constexpr double kMinLabelPx = 5.0;
constexpr double kMaxLabelPx = 400.0;
// Steps aside tried per label, shortest first, before its name is left out.
constexpr size_t kMaxStepsTried = 16;
// How far, in heights of its box, a name may move off its point onto its own land.
constexpr double kWhollyOwnReach = 1.5;

// Where one label goes: the text's baseline start, its occupied box and, for a boxed label, the
// rectangle drawn behind it.
struct LabelLayout {
  double originX = 0.0;
  double baseline = 0.0;
  Box box;
  Box frame;
};

// Without a box the text sits centred on the anchor, the baseline a little below it. Its box holds
// the letters' ink, descenders and the outline's half width included, with a little space around.
LabelLayout plainLayout(double x, double y, double advance, double size, double o, const Box& ink, double outline) {
  LabelLayout l;
  l.originX = x - advance / 2;
  l.baseline = y + 0.36 * size;
  l.box = {l.originX - 2 * o, l.baseline - 0.72 * size - 2 * o, l.originX + advance + 2 * o, l.baseline + 2 * o};
  // The edge of a stroke blends on for up to a pixel beyond it.
  const double pad = outline / 2 + std::max(o, 1.0);
  l.box = {std::min(l.box.x0, l.originX + ink.x0 - pad), std::min(l.box.y0, l.baseline + ink.y0 - pad),
           std::max(l.box.x1, l.originX + ink.x1 + pad), std::max(l.box.y1, l.baseline + ink.y1 + pad)};
  return l;
}

// Whether a name too large for its own country would cover the label point of a larger country,
// which then could not be named.
bool coversLargerNeighbour(const Dataset& data, uint32_t self, const Box& box, double selfArea,
                           const Projector& projector, const View& view) {
  for (uint32_t i = 0; i < data.records.size(); ++i) {
    if (i == self) continue;
    const CountryRecord& other = data.records[i];
    double x = 0.0;
    double y = 0.0;
    if (!projector.project(Projector::unwrapLon(other.labelLon, view.lon), other.labelLat, &x, &y)) continue;
    if (!(x >= box.x0 && x <= box.x1 && y >= box.y0 && y <= box.y1)) continue;
    if (projectedArea(other, projector, view) > selfArea) return true;
  }
  return false;
}

// A boxed label centres its ink on the anchor; false when the outlines give no usable box.
bool boxedLayout(const Font& font, const GlyphRun& run, double x, double y, double o, LabelLayout* l) {
  Path outlines;
  font.appendOutlines(run, 0.0, 0.0, &outlines);
  const std::optional<Box> ink = outlines.boundingBox();
  if (!ink || !std::isfinite(ink->x0) || !std::isfinite(ink->y0) || !std::isfinite(ink->x1) ||
      !std::isfinite(ink->y1))
    return false;
  l->originX = x - (ink->x0 + ink->x1) / 2;
  l->baseline = y - (ink->y0 + ink->y1) / 2;
  l->frame = {l->originX + ink->x0 - 7 * o, l->baseline + ink->y0 - 5 * o, l->originX + ink->x1 + 7 * o,
              l->baseline + ink->y1 + 5 * o};
  l->box = {l->frame.x0 - o / 2, l->frame.y0 - o / 2, l->frame.x1 + o / 2, l->frame.y1 + o / 2};
  return true;
}

bool covers(const Box& box, Vec2 p) { return p.x >= box.x0 && p.x <= box.x1 && p.y >= box.y0 && p.y <= box.y1; }

void moveLayout(LabelLayout* l, Vec2 d) {
  l->originX += d.x;
  l->baseline += d.y;
  l->box = shifted(l->box, d);
  l->frame = shifted(l->frame, d);
}

}  // namespace

std::string upperUtf8(const std::string& text) {
  // Byte for byte, so the text keeps its length and stays valid UTF-8: a to z, and the Latin-1
  // letters U+00E0 .. U+00FE (two bytes, C3 A0 .. C3 BE, without the division sign C3 B7), whose
  // capitals lie 0x20 lower in the same second byte. A German name in capitals must not keep a
  // small umlaut ("RUMÄNIEN", not "RUMäNIEN"); ß and every other character stay as they are.
  std::string out = text;
  for (size_t i = 0; i < out.size(); ++i) {
    const auto byte = static_cast<unsigned char>(out[i]);
    if (byte >= 'a' && byte <= 'z') {
      out[i] = static_cast<char>(byte - 0x20);
    } else if (byte == 0xC3 && i + 1 < out.size()) {
      const auto next = static_cast<unsigned char>(out[i + 1]);
      if (next >= 0xA0 && next <= 0xBE && next != 0xB7) out[i + 1] = static_cast<char>(next - 0x20);
      ++i;
    }
  }
  return out;
}

std::vector<int> markedCountries(const Dataset& data, const std::string& markCountry) {
  MapStyle style;
  style.markCountry = markCountry;
  return selectCountries(data, style).highlights;
}

TextLayer placeLabels(const Dataset& data, const Projector& projector, const View& view, const LabelStyle& style,
                      const FontFace& face, LabelSpace& space, RecordPick pick, const std::vector<int>& records) {
  TextLayer layer;
  if (!style.showLabels || face.isEmpty()) return layer;

  const double w = view.width;
  const double h = view.height;
  const double o = h / 1080.0;
  const double frameWidth = view.width > 0 ? w : 1920.0;
  const double zoom = std::log2(std::max(std::max(view.scale, 1e-6) * frameWidth / 256.0, 1e-9));
  const double growth = style.constantSize ? 1.0 : std::sqrt(std::max(view.scale, 0.01));
  // A box behind the text must stand out from the text; an outline likewise.
  const Rgba backing = readableBacking(style.labelColour, style.labelOutlineColour);

  // The most important first; among equals the most populous, then by name, the same order in
  // every detail level's data.
  std::vector<uint32_t> order = allIndices(data.records.size());
  // A damaged (NaN) rank or population goes last.
  const auto before = [](double a, double b, bool descending) {
    if (std::isnan(a) || std::isnan(b)) return !std::isnan(a) && std::isnan(b);
    return descending ? a > b : a < b;
  };
  std::stable_sort(order.begin(), order.end(), [&](uint32_t i, uint32_t j) {
    const CountryRecord& a = data.records[i];
    const CountryRecord& b = data.records[j];
    if (before(a.rank, b.rank, false) || before(b.rank, a.rank, false)) return before(a.rank, b.rank, false);
    if (before(a.population, b.population, true) || before(b.population, a.population, true))
      return before(a.population, b.population, true);
    return std::string_view(labelText(data, a)) < std::string_view(labelText(data, b));
  });

  Font font;
  GlyphRun run;
  LandUnderLabels land(data, projector, view);
  // Countries smaller on screen than their names come last, so that a small country's name cannot
  // take the place of a larger neighbour's.
  std::vector<uint32_t> smallOnes;
  for (size_t step = 0; step < order.size() + smallOnes.size(); ++step) {
    const bool deferredPass = step >= order.size();
    const uint32_t index = deferredPass ? smallOnes[step - order.size()] : order[step];
    const CountryRecord& record = data.records[index];
    if (pick != RecordPick::All) {
      const bool listed = std::find(records.begin(), records.end(), static_cast<int>(index)) != records.end();
      if (listed != (pick == RecordPick::Only)) continue;
    }
    if (record.rank > style.labelRank) continue;
    if (style.constantSize && (zoom < record.minZoom || zoom > record.maxZoom)) continue;

    // The world map draws copies of every country around the view's centre, so the label point
    // is taken on the copy nearest to it.
    double x = 0.0;
    double y = 0.0;
    if (!projector.project(Projector::unwrapLon(record.labelLon, view.lon), record.labelLat, &x, &y)) continue;
    if (!(x >= 0 && x <= w && y >= 0 && y <= h)) continue;

    double size = o * style.labelSize * (13.0 + 1.9 * (7.0 - record.rank)) * growth;
    if (!(size >= kMinLabelPx)) continue;
    size = std::min(size, kMaxLabelPx);
    if (!font.create(face, static_cast<float>(size))) continue;

    std::string name = labelText(data, record);
    if (name.empty()) continue;
    if (style.labelUpper) name = upperUtf8(name);
    if (!font.shape(name, &run) || !(run.advance > 0)) continue;

    LabelLayout layout;
    if (style.labelBoxes) {
      if (!boxedLayout(font, run, x, y, o, &layout)) continue;
      // A boxed label near the edge is dropped rather than cut.
      if (!(layout.box.x0 >= 1 && layout.box.y0 >= 1 && layout.box.x1 <= w - 1 && layout.box.y1 <= h - 1)) continue;
    } else {
      // Room for the outline, or for the halo the ground may call for.
      const double outline = std::max(style.labelOutline > 0 ? o * style.labelOutline : 0.0, groundHaloWidth(o));
      layout = plainLayout(x, y, run.advance, size, o, font.metrics(run).boundingBox, outline);
      // A label whose point lies near the edge moves inside rather than lose letters.
      Vec2 inside;
      if (!moveInside(layout.box, w, h, 1.0, &inside)) continue;
      moveLayout(&layout, inside);
    }
    // The same name written by a place at the same spot names it once.
    if (space.sameNameNear(name, {x, y}, kSameSpotPx * o)) continue;
    const double area = projectedArea(record, projector, view);
    const bool smallerThanName = area < layout.box.width() * layout.box.height();
    if (smallerThanName && !deferredPass) {
      smallOnes.push_back(index);
      continue;
    }
    // A name stays over its own point, on the globe's visible disc and mostly over its own land:
    // "Tschechien" over Germany would name the wrong country.
    const Vec2 point{x, y};
    auto fits = [&](const Box& box) {
      return covers(box, point) && insideGlobe(projector, box) && land.ownsMostOf(box, index);
    };
    if (!(space.isFree(layout.box) && fits(layout.box))) {
      // A country smaller on screen than its name gives way to what is already there; a larger
      // one may step a little aside, staying over its label point. Where a city's name holds the
      // point, it may stand a little further off, as long as it then lies wholly on its own land.
      if (smallerThanName) continue;
      std::optional<Vec2> step = firstStepAside(space, layout.box, view, 2 * o, point, kMaxStepsTried, fits);
      if (!step && land.mayLieWhollyOn(layout.box.width(), index)) {
        const double reachX = layout.box.width() / 2;
        const double reachY = kWhollyOwnReach * layout.box.height();
        step = firstStepWithin(space, layout.box, view, 2 * o, {-reachX, -reachY, reachX, reachY}, kMaxStepsTried,
                               [&](const Box& box) { return insideGlobe(projector, box) && land.liesWhollyOn(box, index); });
      }
      if (!step) continue;
      moveLayout(&layout, *step);
    }
    if (smallerThanName && coversLargerNeighbour(data, index, layout.box, area, projector, view)) continue;

    PlacedText placed;
    placed.text = name;
    placed.run = run;
    placed.size = size;
    placed.origin = {layout.originX, layout.baseline};
    placed.box = layout.box;
    placed.fill = style.labelColour;
    placed.halo = backing;
    if (style.labelBoxes) {
      placed.framed = true;
      placed.frame = layout.frame;
      placed.frameWidth = o;
    } else if (style.labelOutline > 0) {
      placed.haloWidth = o * style.labelOutline;
    }
    space.take(layout.box, TakenKind::Text, name, {x, y});
    layer.texts.push_back(std::move(placed));
    ++layer.count;
  }
  return layer;
}

void drawLabels(Context& ctx, const Dataset& data, const Projector& projector, const View& view,
                const LabelStyle& style, const FontFace& face, int* drawn) {
  if (drawn) *drawn = 0;
  LabelSpace space;
  const TextLayer layer = placeLabels(data, projector, view, style, face, space);
  drawTextLayer(ctx, face, layer);
  if (drawn) *drawn = layer.count;
}

}  // namespace ot

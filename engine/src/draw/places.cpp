// Place dots with their names, the largest places first.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include "draw/label_common.hpp"
#include "draw/zoom_steady_claims.hpp"
#include "ot/contrast.hpp"
#include "ot/label_space.hpp"
#include "ot/context.hpp"
#include "ot/dataset.hpp"
#include "ot/font.hpp"
#include "ot/label_placement.hpp"
#include "ot/label_style.hpp"
#include "ot/labels.hpp"
#include "ot/name_list.hpp"
#include "ot/path.hpp"
#include "ot/projector.hpp"
#include "ot/text_ground.hpp"
#include "ot/view.hpp"

namespace ot {

namespace {

// Zooms looked at either way when settling which names show: one zoom step.
constexpr double kZoomReach = 2.0;

// The places the style asks for: the named ones (a name without a match counts as missing; a
// long list is cut, see name_list.hpp), or every place of at least the least population.
std::vector<uint32_t> chosenPlaces(const Dataset& places, const PlaceStyle& style, int* missing) {
  std::vector<uint32_t> chosen;
  if (style.placesOnly.empty()) {
    for (size_t i = 0; i < places.records.size(); ++i)
      if (places.records[i].population >= style.placesMinPop) chosen.push_back(static_cast<uint32_t>(i));
    return chosen;
  }
  // A place is chosen once, also when two names (or a name given twice) find it.
  std::unordered_set<uint32_t> taken;
  for (const std::string& name : boundedNameList(style.placesOnly, Repeats::merged).names) {
    const int index = places.findPlace(name, false);
    if (index < 0)
      ++*missing;
    else if (taken.insert(static_cast<uint32_t>(index)).second)
      chosen.push_back(static_cast<uint32_t>(index));
  }
  return chosen;
}

}  // namespace

TextLayer placePlaces(const Dataset& places, const Projector& projector, const View& view, const PlaceStyle& style,
                      const FontFace& face, LabelSpace& space, int* missing) {
  TextLayer layer;
  if (missing) *missing = 0;
  if (!style.placesShow || places.records.empty()) return layer;

  const double w = view.width;
  const double h = view.height;
  const double o = h / 1080.0;

  int missingNames = 0;
  std::vector<uint32_t> order = chosenPlaces(places, style, &missingNames);
  if (missing) *missing = missingNames;
  sortIndices(&order, true, [&](uint32_t i) { return places.records[i].population; });

  Font font;
  const double textSize = static_cast<float>(o * style.placesTextSize * 15.0);
  const bool names = style.placesNames && !face.isEmpty() && font.create(face, textSize);
  const double r = style.placesDotSize * o / 2;
  const double clearance = o * (1.0 + std::max(style.placesOutline, 0.0) / 2);
  const Rgba halo = readableBacking(style.placesTextColour, style.placesOutlineColour);
  layer.dotRadius = r;
  layer.dotColour = style.placesDotColour;

  // Every dot and name claims its box, largest place first; which claims show is settled over a
  // range of zooms, so a name does not come and go as its neighbours' names do.
  std::vector<ScreenClaim> claims;
  std::vector<PlacedText> texts;  // per claim; empty text for a dot
  GlyphRun run;
  for (uint32_t index : order) {
    const CountryRecord& record = places.records[index];
    double x = 0.0;
    double y = 0.0;
    if (!projector.project(Projector::unwrapLon(record.labelLon, view.lon), record.labelLat, &x, &y)) continue;
    if (!(x >= 0 && x <= w && y >= 0 && y <= h)) continue;

    const Box dotBox{x - 2 * r, y - 2 * r, x + 2 * r, y + 2 * r};
    const int dot = static_cast<int>(claims.size());
    claims.push_back({dotBox, {x, y}, -1, space.isFree(dotBox)});
    texts.emplace_back();

    if (!names) continue;
    const std::string name = labelText(places, record);
    if (name.empty() || space.sameNameNear(name, {x, y}, kSameSpotPx * o) || !font.shape(name, &run)) continue;
    double originX = x + r + 5 * o;
    double baseline = y + 5 * o;
    // The box holds the letters' ink at whatever size, descenders and outline included.
    const Box ink = font.metrics(run).boundingBox;
    // Room for the outline, or for the halo the ground may call for.
    // The edge of a stroke blends on for up to a pixel beyond it.
    const double pad = std::max(clearance - o, groundHaloWidth(o) / 2) + 1.0;
    const auto boxAt = [&](double originX) {
      return Box{std::min(originX, originX + ink.x0 - pad), baseline + std::min(-13 * o, ink.y0 - pad),
                 std::max(originX + run.advance, originX + ink.x1 + pad), baseline + std::max(3 * o, ink.y1 + pad)};
    };
    // A name whose box would run off the right edge goes to the left of its dot: judged by the
    // whole box, since one pushed back inside would land on its own dot.
    if (boxAt(originX).x1 > w) originX = x - r - 5 * o - run.advance;
    Box box = boxAt(originX);
    // A dot as large as the gap hides its own name; otherwise the box on the dot's side reaches up
    // to the dot's own box, which keeps that side clear.
    const bool rightOfDot = originX > x;
    if (rightOfDot ? originX <= dotBox.x1 : originX + run.advance >= dotBox.x0) continue;
    const double nudge = 1e-6;
    if (rightOfDot)
      box.x0 = std::max(box.x0, dotBox.x1 + nudge);
    else
      box.x1 = std::min(box.x1, dotBox.x0 - nudge);
    Vec2 inside;
    if (!moveInside(box, w, h, 0.0, &inside)) continue;
    originX += inside.x;
    baseline += inside.y;
    box = shifted(box, inside);
    if (!style.keepOut.empty()) {
      Path outlines;
      font.appendOutlines(run, originX, baseline, &outlines);
      const std::optional<Box> ink = outlines.boundingBox();
      if (!ink) continue;
      const Box grown{ink->x0 - clearance, ink->y0 - clearance, ink->x1 + clearance, ink->y1 + clearance};
      const Vec2 shift = labelOffsetAroundBoxes(grown, style.keepOut, view, 2 * o, space.boxes(), 0.0);
      originX += shift.x;
      baseline += shift.y;
      box = shifted(box, shift);
    }
    // Pushed back inside at an edge, the box no longer moves with its point; it touches its own
    // dot then, or it stands where the zoom found it.
    claims.push_back({box, {x, y}, dot, space.isFree(box) && !touchesOrOverlaps(box, dotBox) &&
                                            insideGlobe(projector, box)});
    PlacedText placed;
    placed.text = name;
    placed.run = run;
    placed.size = textSize;
    placed.origin = {originX, baseline};
    placed.box = box;
    placed.fill = style.placesTextColour;
    placed.halo = halo;
    placed.haloWidth = style.placesOutline > 0 ? o * style.placesOutline : 0.0;
    texts.push_back(std::move(placed));
  }

  const std::vector<bool> shown = zoomSteadyShown(claims, kZoomReach);
  for (size_t i = 0; i < claims.size(); ++i) {
    if (!shown[i]) continue;
    const ScreenClaim& c = claims[i];
    if (texts[i].text.empty()) {
      layer.dots.push_back(c.anchor);
      space.take(c.box, TakenKind::Dot);
      ++layer.count;
    } else {
      space.take(c.box, TakenKind::Text, texts[i].text, c.anchor);
      layer.texts.push_back(std::move(texts[i]));
    }
  }
  return layer;
}

void drawPlaces(Context& ctx, const Dataset& places, const Projector& projector, const View& view,
                const PlaceStyle& style, const FontFace& face, int* drawn, int* missing) {
  if (drawn) *drawn = 0;
  LabelSpace space;
  const TextLayer layer = placePlaces(places, projector, view, style, face, space, missing);
  // The dots go on top of every name.
  drawTextLayer(ctx, face, layer);
  if (drawn) *drawn = layer.count;
}

}  // namespace ot

// Place dots with their names, the largest places first.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "draw/text/label_common.hpp"
#include "draw/world_names/place_choice.hpp"
#include "draw/world_names/zoom_steady_claims.hpp"
#include "ot/contrast.hpp"
#include "ot/label_space.hpp"
#include "ot/dataset.hpp"
#include "ot/font.hpp"
#include "ot/label_style.hpp"
#include "ot/labels.hpp"
#include "ot/projector.hpp"
#include "ot/text_ground.hpp"
#include "ot/view.hpp"

namespace ot {

namespace {

// Zoom factors out of the frame and into it over which the names are settled: the places that a
// zoom out by one step brings onto the frame take part. Zooming in brings no place onto the
// frame, so looking further that way costs little; it keeps a name from showing for a while only
// to go when a larger place's name sweeps over it.
constexpr double kPlacesZoomReach = 2.0;
constexpr double kPlacesLookAhead = 3.0;

// The chosen places of a set, largest first (those of unknown size last), in the set's order
// among equals.
std::vector<uint32_t> placesBySize(const Dataset& set, const PlaceStyle& style, int* missing) {
  std::vector<uint32_t> order = chosenPlaces(set, style, missing);
  sortIndices(&order, true, [&](uint32_t i) { return set.records[i].population; });
  return order;
}

}  // namespace

TextLayer placePlaces(const Dataset& places, const Projector& projector, const View& view, const PlaceStyle& style,
                      const FontFace& face, LabelSpace& space, int* missing) {
  TextLayer layer;
  if (missing) *missing = 0;
  if (!style.placesShow) return layer;

  const double w = view.width;
  const double h = view.height;
  const double o = h / 1080.0;

  const std::vector<uint32_t> order = placesBySize(places, style, missing);
  if (order.empty()) return layer;

  Font font;
  const double textSize = static_cast<float>(o * style.placesTextSize * 15.0);
  const bool names = style.placesNames && !face.isEmpty() && font.create(face, textSize);
  const double r = style.placesDotSize * o / 2;
  const double clearance = o * (1.0 + std::max(style.placesOutline, 0.0) / 2);
  const Rgba halo = readableBacking(style.placesTextColour, style.placesOutlineColour);
  layer.dotRadius = r;
  layer.dotColour = style.placesDotColour;

  // Every dot and name claims its box, largest place first; which claims show is settled over a
  // range of zooms about the frame's centre, so a name does not come and go as its neighbours'
  // names do. The frame's texts and panels placed before stand where they are.
  const Vec2 centre{w / 2, h / 2};
  std::vector<ScreenClaim> claims;
  for (const Box& taken : space.boxes()) {
    ScreenClaim fixed;
    fixed.anchor = centre;
    fixed.own = {taken, 0.0, INFINITY};
    fixed.fixed = true;
    claims.push_back(fixed);
  }
  // Per claim: the text and its spots on its own side and aside at factor 1; empty for a dot.
  struct Spot {
    Vec2 origin;
    Box box;
    bool usable = true;
  };
  std::vector<PlacedText> texts(claims.size());
  std::vector<std::pair<Spot, Spot>> spots(claims.size());
  GlyphRun run;
  for (const uint32_t index : order) {
    const CountryRecord& record = places.records[index];
    double x = 0.0;
    double y = 0.0;
    if (!projector.project(Projector::unwrapLon(record.labelLon, view.lon), record.labelLat, &x, &y)) continue;
    // Places off the frame take part while a zoom within reach brings them onto it; a place is
    // drawn until the zoom takes its point off the frame.
    const double leaves = factorLeavingFrame({x, y}, w, h);
    if (!(leaves >= 1.0 / kPlacesZoomReach)) continue;
    const bool onFrame = x >= 0 && x <= w && y >= 0 && y <= h;

    const Box dotBox{x - 2 * r, y - 2 * r, x + 2 * r, y + 2 * r};
    const int dot = static_cast<int>(claims.size());
    ScreenClaim dotClaim;
    dotClaim.anchor = {x, y};
    dotClaim.own = {dotBox, 0.0, leaves};
    claims.push_back(dotClaim);
    texts.emplace_back();
    spots.emplace_back();

    if (!names) continue;
    const std::string name = labelText(places, record);
    if (name.empty() || space.sameNameNear(name, {x, y}, kSameSpotPx * o) || !font.shape(name, &run)) continue;
    const double baseline = y + 5 * o;
    // The box holds the letters' ink at whatever size, descenders and outline included.
    const Box ink = font.metrics(run).boundingBox;
    // Room for the outline, or for the halo the ground may call for.
    // The edge of a stroke blends on for up to a pixel beyond it.
    const double pad = std::max(clearance - o, groundHaloWidth(o) / 2) + 1.0;
    const auto boxAt = [&](double originX) {
      return Box{std::min(originX, originX + ink.x0 - pad), baseline + std::min(-13 * o, ink.y0 - pad),
                 std::max(originX + run.advance, originX + ink.x1 + pad), baseline + std::max(3 * o, ink.y1 + pad)};
    };
    // A dot as large as the gap hides its own name; otherwise the box on the dot's side reaches up
    // to the dot's own box, which keeps that side clear.
    const double rightX = x + r + 5 * o;
    const double leftX = x - r - 5 * o - run.advance;
    if (rightX <= dotBox.x1 || leftX + run.advance >= dotBox.x0) continue;
    const double nudge = 1e-6;
    Box right = boxAt(rightX);
    right.x0 = std::max(right.x0, dotBox.x1 + nudge);
    Box left = boxAt(leftX);
    left.x1 = std::min(left.x1, dotBox.x0 - nudge);
    // A name whose box would run off the right edge is left out rather than turned to the left of
    // its dot, where it would take the place of a neighbour's name until a pan or zoom moved the
    // dot back in. Judged by the whole box, since one pushed back inside would land on its own dot.
    // Zoomed in, a point right of the centre moves towards that edge and loses its name at a known
    // factor.
    const double rightReach = boxAt(rightX).x1 - x;
    const double fits = x > centre.x ? (w - rightReach - centre.x) / (x - centre.x) : INFINITY;
    // On the frame a name stands inside it, as placed now.
    const auto spotAt = [&](double originX, Box box) {
      Spot spot{{originX, baseline}, box};
      if (!onFrame) return spot;
      Vec2 inside;
      if (!moveInside(box, w, h, 0.0, &inside)) return Spot{spot.origin, box, false};
      spot.origin = {spot.origin.x + inside.x, spot.origin.y + inside.y};
      spot.box = shifted(box, inside);
      spot.usable = !touchesOrOverlaps(spot.box, dotBox) && insideGlobe(projector, spot.box);
      return spot;
    };
    if (!(fits >= 1.0)) continue;
    const Spot rightSpot = spotAt(rightX, right);
    const Spot leftSpot = spotAt(leftX, left);
    ScreenClaim nameClaim;
    nameClaim.anchor = {x, y};
    nameClaim.after = dot;
    nameClaim.own = {rightSpot.box, 0.0, std::min(fits, leaves)};
    nameClaim.possible = rightSpot.usable;
    // Where its own side is taken, a name may stand on the other side of its dot.
    if (leftSpot.usable) {
      nameClaim.aside = {leftSpot.box, 0.0, std::min(fits, leaves)};
      nameClaim.hasAside = true;
    }
    claims.push_back(nameClaim);
    texts.emplace_back();
    PlacedText& placed = texts.back();
    placed.text = name;
    placed.run = run;
    placed.size = textSize;
    placed.fill = style.placesTextColour;
    placed.halo = halo;
    placed.haloWidth = style.placesOutline > 0 ? o * style.placesOutline : 0.0;
    spots.emplace_back(rightSpot, leftSpot);
  }

  const std::vector<ClaimShown> shown = zoomSteadyShown(claims, kPlacesZoomReach, kPlacesLookAhead);
  for (size_t i = 0; i < claims.size(); ++i) {
    if (shown[i] == ClaimShown::No) continue;
    const ScreenClaim& c = claims[i];
    if (texts[i].text.empty()) {
      layer.dots.push_back(c.anchor);
      space.take(c.own.box, TakenKind::Dot);
      ++layer.count;
    } else {
      PlacedText& placed = texts[i];
      const Spot& spot = shown[i] == ClaimShown::Aside ? spots[i].second : spots[i].first;
      placed.origin = spot.origin;
      placed.box = spot.box;
      space.take(spot.box, TakenKind::Text, placed.text, c.anchor);
      layer.texts.push_back(std::move(placed));
    }
  }
  return layer;
}

}  // namespace ot

// The world's names on one frame: those whose range holds the frame's map scale and whose point
// lies on the frame. The ranges keep them apart on a flat, unturned map; what they cannot
// foresee takes a name away, never adds one: the panels and station names already on the frame,
// the globe's rim and its bending, a turned or tilted map, and a name moved inside the frame
// onto another.

#include <cmath>
#include <memory>
#include <vector>

#include "draw/label_common.hpp"
#include "draw/label_land.hpp"
#include "draw/world_name_items.hpp"
#include "ot/contrast.hpp"
#include "ot/font.hpp"
#include "ot/label_space.hpp"
#include "ot/projector.hpp"
#include "ot/view.hpp"
#include "ot/world_names.hpp"

namespace ot {

namespace {


// The share of the frame, about its centre, in which a name shows at the scale its range begins.
constexpr double kStartReach = 0.8;

Box scaledAt(const Box& b, double o, Vec2 at) { return {at.x + o * b.x0, at.y + o * b.y0, at.x + o * b.x1, at.y + o * b.y1}; }

struct FrameWork {
  const WorldNameRanges& ranges;
  const Projector& projector;
  const View& view;
  LabelSpace& space;
  double o = 1.0;
  double z = 0.0;
  int removed = 0;
  // Where the map bends (the globe) or turns, a country's name is checked again on the land the
  // frame shows: the level drawn now and whose land lies under it.
  int level = -1;
  std::unique_ptr<LandUnderLabels> land;

  void findLandToCheck() {
    const WorldNameSettings& s = ranges.settings;
    const bool bent = view.projection == kProjectionGlobe || view.rotation != 0.0 || projector.tilted;
    if (!bent) return;
    for (size_t l = 0; l < s.countryLevels.size(); ++l) {
      const LevelSpan& span = s.countryLevels[l];
      if (span.data && span.from <= view.scale && view.scale < span.to) level = static_cast<int>(l);
    }
    if (level >= 0) land = std::make_unique<LandUnderLabels>(*s.countryLevels[level].data, projector, view);
  }

  // A name shows where, at the scale its range begins, its point would lie well inside the
  // frame: zooming in, a name does not come up at the edge only to be carried off it a moment
  // later, and zooming out, one carried in at the edge is not gone a moment later.
  bool wellInsideAtItsStart(const WorldName& n, double x, double y) const {
    if (!(n.from > 0)) return true;
    const double shrink = n.from / z;
    return std::fabs(x - projector.centerX) * shrink <= kStartReach * view.width / 2 &&
           std::fabs(y - projector.centerY) * shrink <= kStartReach * view.height / 2;
  }

  bool onOwnLand(const WorldName& n, const Box& box) const {
    if (n.kind != WorldNameKind::Country || !land) return true;
    const int record = n.records[level];
    return record < 0 || land->ownsMostOf(box, static_cast<uint32_t>(record));
  }

  // The name's box on the frame, moved inside it where its point is near an edge; false where
  // the name cannot stand there.
  bool fitOnFrame(const WorldName& n, Vec2 at, double g, Box* box, Vec2* shift) const {
    const double w = view.width;
    const double h = view.height;
    *shift = {0, 0};
    switch (n.kind) {
      case WorldNameKind::Dot:
        *box = scaledAt(n.box, o, at);
        return true;
      case WorldNameKind::PlaceName: {
        *box = scaledAt(n.inkBox, o, at);
        if (!moveInside(*box, w, h, 0.0, shift)) return false;
        *box = shifted(*box, *shift);
        // Pushed back onto its own dot, it would hide it.
        const Box dot = scaledAt(ranges.names[n.dot].box, o, at);
        return !touchesOrOverlaps(*box, dot);
      }
      case WorldNameKind::Country:
        *box = scaledAt(grownBox(n.box, n.pad, g), o, at);
        // A boxed name near the edge is left out rather than cut; a plain one moves inside.
        if (ranges.settings.labels.labelBoxes)
          return box->x0 >= o && box->y0 >= o && box->x1 <= w - o && box->y1 <= h - o;
        if (!moveInside(*box, w, h, o, shift)) return false;
        *box = shifted(*box, *shift);
        return true;
    }
    return false;
  }
};

}  // namespace

WorldNameLayers placeWorldNames(const WorldNameRanges& ranges, const Projector& projector, const View& view,
                                const LabelStyle& labels, const PlaceStyle& places, const FontFace& face,
                                LabelSpace& space, int* removed) {
  WorldNameLayers layers;
  if (removed) *removed = 0;
  if (!(view.height > 0 && view.width > 0)) return layers;
  FrameWork work{ranges, projector, view, space};
  work.o = view.height / 1080.0;
  work.z = mapScaleOf(view);
  work.findLandToCheck();
  const double o = work.o;
  const WorldNameSettings& s = ranges.settings;
  const Rgba labelBacking = readableBacking(labels.labelColour, labels.labelOutlineColour);
  const Rgba placeBacking = readableBacking(places.placesTextColour, places.placesOutlineColour);
  layers.places.dotRadius = s.places.placesDotSize * o / 2;
  layers.places.dotColour = places.placesDotColour;

  std::vector<char> kept(ranges.names.size(), 0);
  Font placeFont;
  Font font;
  GlyphRun run;
  // A name moved inside the frame at an edge comes after the names standing where their ranges
  // put them: one entering the frame does not push aside a name that stood there before.
  std::vector<size_t> movedIn;
  const auto placeName = [&](size_t i, bool movedPass) {
    const WorldName& n = ranges.names[i];
    if (!n.isShown(work.z)) return;
    // The world repeats east and west; the copy nearest the view's centre is named.
    double x = 0.0;
    double y = 0.0;
    if (!projector.project(Projector::unwrapLon(n.lon, view.lon), n.lat, &x, &y)) return;
    if (!(x >= 0 && x <= view.width && y >= 0 && y <= view.height)) return;
    if (!work.wellInsideAtItsStart(n, x, y)) return;
    const double g = n.grows ? nameGrowth(s, n.size, work.z) : 1.0;
    Box box;
    Vec2 shift;
    const bool onFrame = (n.dot < 0 || kept[n.dot]) && work.fitOnFrame(n, {x, y}, g, &box, &shift);
    if (onFrame && !movedPass && (shift.x != 0.0 || shift.y != 0.0)) {
      movedIn.push_back(i);
      return;
    }
    const bool fits = onFrame && insideGlobe(projector, box) && space.isFree(box) && work.onOwnLand(n, box) &&
                      (n.text.empty() || !space.sameNameNear(n.text, {x, y}, kSameSpotPx * o));
    if (!fits) {
      ++work.removed;
      return;
    }
    if (n.kind == WorldNameKind::Dot) {
      kept[i] = 1;
      space.take(box, TakenKind::Dot);
      layers.places.dots.push_back({x, y});
      ++layers.places.count;
      return;
    }
    const double size = o * n.size * g;
    Font& textFont = n.kind == WorldNameKind::PlaceName ? placeFont : font;
    if ((textFont.isEmpty() || textFont.size() != static_cast<float>(size)) &&
        !textFont.create(face, static_cast<float>(size)))
      return;
    if (!textFont.shape(n.text, &run)) return;
    kept[i] = 1;
    PlacedText placed;
    placed.text = n.text;
    placed.run = run;
    placed.size = size;
    placed.origin = {x + o * g * n.origin.x + shift.x, y + o * g * n.origin.y + shift.y};
    placed.box = box;
    if (n.kind == WorldNameKind::Country) {
      placed.fill = labels.labelColour;
      placed.halo = labelBacking;
      if (s.labels.labelBoxes) {
        placed.framed = true;
        placed.frame = scaledAt(grownBox(n.frame, {n.pad.x - 0.5, n.pad.y - 0.5}, g), o, {x, y});
        placed.frameWidth = o;
      } else if (s.labels.labelOutline > 0) {
        placed.haloWidth = o * s.labels.labelOutline;
      }
      layers.countries.texts.push_back(std::move(placed));
      ++layers.countries.count;
    } else {
      placed.fill = places.placesTextColour;
      placed.halo = placeBacking;
      placed.haloWidth = s.places.placesOutline > 0 ? o * s.places.placesOutline : 0.0;
      layers.places.texts.push_back(std::move(placed));
    }
    space.take(box, TakenKind::Text, n.text, {x, y});
  };
  for (size_t i = 0; i < ranges.names.size(); ++i) placeName(i, false);
  for (const size_t i : movedIn) placeName(i, true);
  if (removed) *removed = work.removed;
  return layers;
}

}  // namespace ot

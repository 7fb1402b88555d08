// The world's names on one frame: those whose range holds the map's scale about their point and
// whose point lies on the frame. The ranges keep them apart on a flat, unturned map; what they
// cannot foresee takes a name away, never adds one: the panels and station names already on the
// frame, the globe's rim and its bending, a turned or tilted map, and a name moved inside the
// frame onto another.

#include <array>
#include <cmath>
#include <limits>
#include <memory>
#include <utility>
#include <vector>

#include "draw/world_names/edge_move_sweep.hpp"
#include "draw/text/label_common.hpp"
#include "draw/world_names/label_land.hpp"
#include "draw/world_names/name_conflicts.hpp"
#include "draw/world_names/name_facts.hpp"
#include "draw/world_names/world_name_items.hpp"
#include "ot/contrast.hpp"
#include "ot/font.hpp"
#include "ot/label_space.hpp"
#include "ot/projector.hpp"
#include "ot/view.hpp"
#include "ot/world_names.hpp"

namespace ot {

namespace {


// The zoom (a ratio of scales) over which a name just come up stays on the frame.
constexpr double kStayOnFrameZoom = 1.25;
// The most the scale about a point of a bent map is taken to exceed the view's.
constexpr double kMostStretch = 4.0;
// How far off the frame, in pixels at 1080 lines, the point of a name still holding its spot may lie.
constexpr double kHeldReachPx = 60.0;
// Where the map bends, that many times as far: the ranges do not keep the names after one clear of
// it there, so a name whose point has left holds its spot for longer, and one that its leaving
// frees near the edge does not come up only to leave a few frames later.
constexpr double kBentHeldReach = 3.0;
// Steps towards the view at which a bent map's scale about a point is the start of its range.
constexpr int kStartSteps = 2;

// Where the map bends or turns, the scale about a point differs from the view's.
bool bendsTheMap(const Projector& projector, const View& view) {
  return view.projection == kProjectionGlobe || view.rotation != 0.0 || projector.tilted;
}

Box scaledAt(const Box& b, double o, Vec2 at) { return {at.x + o * b.x0, at.y + o * b.y0, at.x + o * b.x1, at.y + o * b.y1}; }

// The map's scale about the point `at` of (lon, lat) on the view `on` of map scale z, for a frame
// of o times 1080 lines: the view's times the stretch of the frame there against the flat map the
// ranges were worked out on (as the square root of the stretch of an area). The far side of a
// tilted map and the globe's rim crowd the points, so they show the names of a smaller scale, and
// two names near each other go by nearly the same scale as the ranges assume.
double scaleAbout(int projection, const Projector& on, double z, double o, double lon, double lat, Vec2 at) {
  const double step = 4.0 * 360.0 / z;  // a few pixels
  const double lat2 = lat < 0 ? lat + step : lat - step;
  double x1 = 0.0;
  double y1 = 0.0;
  double x2 = 0.0;
  double y2 = 0.0;
  if (!on.project(lon + step, lat, &x1, &y1) || !on.project(lon, lat2, &x2, &y2)) return 0.0;
  const Vec2 d1 = planeOffset(projection, lon, lat, lon + step, lat);
  const Vec2 d2 = planeOffset(projection, lon, lat, lon, lat2);
  const double planeArea = d1.x * d2.y - d2.x * d1.y;
  const double frameArea = ((x1 - at.x) * (y2 - at.y) - (x2 - at.x) * (y1 - at.y)) / (o * o);
  if (!(std::fabs(planeArea) > 0.0)) return z;
  return std::min(std::sqrt(std::fabs(frameArea / planeArea)), kMostStretch * z);
}

// The names by their numbers: worked out as frames ask for them, or all at once.
struct NameLookup {
  const WorldNameRangeWork* work = nullptr;
  const std::vector<WorldName>* all = nullptr;
  const WorldName& operator()(size_t i) const { return work ? *work->name(static_cast<int>(i)) : (*all)[i]; }
};

// A spot a name holds against the names after it, and the room its text keeps beside it.
struct Claim {
  size_t name = 0;
  Box box;
  double gap = 0.0;

  // Whether another name's box, keeping `other` beside its text, meets it: two texts keep the
  // larger room of the two across.
  bool meets(const Box& b, double other) const {
    const double across = gap > 0.0 && other > 0.0 ? std::max(gap, other) : 0.0;
    return touchesOrOverlaps(b, {box.x0 - across, box.y0, box.x1 + across, box.y1});
  }
};

struct FrameWork {
  const WorldNameSettings& settings;
  const NameLookup& names;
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
  bool bent = false;
  // Where the map bends: the spots, at their own points, of names waiting to be moved inside the
  // frame and of names whose points lie just off it. A less important name does not take them in
  // the meantime, only to lose its place a frame later.
  std::vector<Claim> held;
  // The spots of names in their ranges whose points lie just off the frame or are about to be carried
  // off it: a name moved inside does not take them for the frames before its own point leaves.
  std::vector<PointedBox> leaving;
  // The boxes of other layers taken before these names, and those these names take.
  size_t foreign = 0;
  std::vector<PointedBox> standing;
  // Where the map bends, every name that may stand by its own checks claims its spot against the
  // names after it, shown or not, and its text the room beside it: whether a name shows never hangs
  // on whether one before it lost its own spot, so one name leaving for a frame does not let
  // another come up for that frame.
  std::vector<Claim> claims;

  bool meetsClaims(const Box& box, double gap) const {
    for (const Claim& c : claims)
      if (c.meets(box, gap)) return true;
    return false;
  }

  // Along a zoom out from the map's scale zAt about its point, from where on the name stands.
  static double sinceOf(const WorldName& n, double zAt) {
    return n.from > 0 && zAt > 0 ? n.from / zAt - 1.0 : -std::numeric_limits<double>::infinity();
  }

  // The room a name's text keeps beside it against the other names: on the globe, which crowds
  // the names off its middle closer than the flat map their ranges go by, counted on the frame.
  double gapOf(const WorldName& n, double g) const {
    return settings.projection == kProjectionGlobe ? o * nameGapOf(n, g) : 0.0;
  }

  // A held spot keeps no room beside it: the name has not come up yet, and the room would keep
  // the names after it back over more frames than the spot alone.
  void hold(size_t i, const WorldName& n, Vec2 at, double g) {
    held.push_back({i, scaledAt(grownBox(n.box, n.pad, g), o, at), 0.0});
  }

  bool meetsHeld(size_t i, const Box& box, double gap) const {
    for (const Claim& c : held)
      if (c.name < i && c.meets(box, gap)) return true;
    return false;
  }

  void findLandToCheck(KeptGlobeAngles* angles) {
    const WorldNameSettings& s = settings;
    bent = bendsTheMap(projector, view);
    if (!bent) return;
    for (size_t l = 0; l < s.countryLevels.size(); ++l) {
      const LevelSpan& span = s.countryLevels[l];
      if (span.data && span.from <= view.scale && view.scale < span.to) level = static_cast<int>(l);
    }
    if (level >= 0) land = std::make_unique<LandUnderLabels>(*s.countryLevels[level].data, projector, view, angles);
  }


  // A name shows where, from the scale its range begins, it would stay on the frame until the
  // view has zoomed in by kStayOnFrameZoom: zooming in, a name does not come up at the edge only
  // to be carried off it a moment later, and zooming out, one carried in at the edge is not gone
  // a moment later. A country's point must stay on the frame (its name moves inside it); a place,
  // which does not move onto its own dot, must stay on the frame whole. Where the map bends, the
  // point is projected on the view at that scale, whose bending differs.
  bool staysOnFrameFromItsStart(const WorldName& n, double lon, double x, double y, double zAt) const {
    if (!(n.from > 0)) return true;
    double shrink = n.from / zAt;
    if (bent && shrink < 1.0) {
      // The scale about the point differs there too: a few steps find the view whose scale about
      // the point is the range's start.
      View atStart = view;
      double scale = shrink;
      for (int step = 0;; ++step) {
        atStart.scale = view.scale * scale;
        const Projector there(atStart);
        if (!there.project(lon, n.lat, &x, &y)) return false;
        if (step == kStartSteps) break;
        const double zThere = scaleAbout(settings.projection, there, z * scale, o, lon, n.lat, {x, y});
        if (!(zThere > 0.0)) return false;
        scale *= n.from / zThere;
      }
      shrink = 1.0;
    }
    const double onward = shrink * kStayOnFrameZoom;
    const Vec2 at{projector.centerX + (x - projector.centerX) * onward, projector.centerY + (y - projector.centerY) * onward};
    const Box box = n.kind == WorldNameKind::Country ? Box{at.x, at.y, at.x, at.y} : scaledAt(n.box, o, at);
    return box.x0 >= 0 && box.y0 >= 0 && box.x1 <= view.width && box.y1 <= view.height;
  }

  // A name moved inside the frame at an edge shows only where its whole way in is clear of the
  // names on the frame, of those about to leave it, and on the globe of the rim.
  bool wayInIsClear(const WorldName& n, Vec2 at, double zAt, const Box& box, Vec2 shift) const {
    if (shift.x == 0.0 && shift.y == 0.0) return true;
    const EdgeMove move{box, shift, at, n.kind == WorldNameKind::Country ? o : 0.0, sinceOf(n, zAt)};
    const Box slid = panSweep(move);
    if (!insideGlobe(projector, slid)) return false;
    std::vector<PointedBox> others = leaving;
    others.insert(others.end(), standing.begin(), standing.end());
    for (size_t k = 0; k < foreign; ++k) {
      const TakenBox& t = space.taken()[k];
      const Vec2 middle{(t.box.x0 + t.box.x1) / 2, (t.box.y0 + t.box.y1) / 2};
      if (t.kind != TakenKind::Panel) others.push_back({t.box, t.kind == TakenKind::Text ? t.anchor : middle});
    }
    for (const PointedBox& other : others)
      if (touchesOrOverlaps(slid, other.box)) return false;
    return !meetsAlongZoom(move, others, {projector.centerX, projector.centerY}, view.width, view.height);
  }

  bool onOwnLand(const WorldName& n, const Box& box) const {
    if (n.kind != WorldNameKind::Country || !land) return true;
    const int record = n.records[level];
    return record < 0 || land->ownsMostOf(box, static_cast<uint32_t>(record));
  }

  // The name's box standing at its point: a place's name by its ink, which stops short of its dot.
  Box boxAt(const WorldName& n, Vec2 at, double g) const {
    switch (n.kind) {
      case WorldNameKind::Dot:
        return scaledAt(n.box, o, at);
      case WorldNameKind::PlaceName:
        return scaledAt(n.inkBox, o, at);
      case WorldNameKind::Country:
        break;
    }
    return scaledAt(grownBox(n.box, n.pad, g), o, at);
  }

  // The name's box on the frame, moved inside it where its point is near an edge; false where
  // the name cannot stand there.
  bool fitOnFrame(const WorldName& n, Vec2 at, double g, Box* box, Vec2* shift) const {
    const double w = view.width;
    const double h = view.height;
    *shift = {0, 0};
    *box = boxAt(n, at, g);
    switch (n.kind) {
      case WorldNameKind::Dot:
        return true;
      case WorldNameKind::PlaceName: {
        if (!moveInside(*box, w, h, 0.0, shift)) return false;
        *box = shifted(*box, *shift);
        // Pushed back onto its own dot, it would hide it.
        const Box dot = scaledAt(names(static_cast<size_t>(n.dot)).box, o, at);
        return !touchesOrOverlaps(*box, dot);
      }
      case WorldNameKind::Country:
        // A boxed name near the edge is left out rather than cut; a plain one moves inside.
        if (settings.labels.labelBoxes)
          return box->x0 >= o && box->y0 >= o && box->x1 <= w - o && box->y1 <= h - o;
        if (!moveInside(*box, w, h, o, shift)) return false;
        *box = shifted(*box, *shift);
        return true;
    }
    return false;
  }
};

// A name the frame may show, with its point on the frame and the map's scale about it.
struct OnFrame {
  size_t name = 0;
  double lon = 0.0;  // the copy of its longitude nearest the view's centre
  Vec2 at;
  double z = 0.0;
};

// The names whose points lie on the frame or just off it and whose levels allow the map's scale
// about them.
std::vector<OnFrame> namesOnFrame(const WorldNameSettings& s, const std::vector<NameBounds>& bounds,
                                  const Projector& projector, const View& view) {
  std::vector<OnFrame> found;
  if (!(view.height > 0 && view.width > 0)) return found;
  const bool bent = bendsTheMap(projector, view);
  const double z = mapScaleOf(view);
  const double o = view.height / 1080.0;
  const double reach = (bent ? kBentHeldReach : 1.0) * kHeldReachPx * o;
  for (size_t i = 0; i < bounds.size(); ++i) {
    const NameBounds& b = bounds[i];
    if (bent ? !(b.lo < kMostStretch * z) : !(b.lo <= z && z < b.hi)) continue;
    // The world repeats east and west; the copy nearest the view's centre is named.
    const double lon = Projector::unwrapLon(b.lon, view.lon);
    double x = 0.0;
    double y = 0.0;
    if (!projector.project(lon, b.lat, &x, &y)) continue;
    if (!(x >= -reach && x <= view.width + reach && y >= -reach && y <= view.height + reach)) continue;
    const double zAt = bent ? scaleAbout(s.projection, projector, z, o, lon, b.lat, {x, y}) : z;
    if (b.lo <= zAt && zAt < b.hi) found.push_back({i, lon, {x, y}, zAt});
  }
  return found;
}

std::vector<NameBounds> boundsOf(const std::vector<WorldName>& names) {
  std::vector<NameBounds> bounds;
  bounds.reserve(names.size());
  for (const WorldName& n : names) bounds.push_back({n.lon, n.lat, n.lo, n.hi});
  return bounds;
}

// Where the map bends, a name shows at a view only where it also shows at two neighbouring steps of
// this ladder of scales, at the view's own step or next to it: what the bend lets through over
// less than a step does not come up for a moment along a zoom, and what it lets through over a
// step or more shows at every scale of that stretch.
constexpr double kSteadyStepsPerDoubling = 6.0;

// What the frame pass is asked for: the names placed and drawn, or only which of them show.
struct PassAsk {
  // Where the map bends: the names that show at two neighbouring steps about the view's scale;
  // null: any.
  const std::vector<char>* steady = nullptr;
  // Which names show (as 1), when only that is asked for; nothing is drawn then.
  std::vector<char>* shownOnly = nullptr;
  // On the globe, the angles of the land's points about the view's centre, which every step shares.
  KeptGlobeAngles* angles = nullptr;
};

// Places the names on the frame `onFrame` (of `count` names), in order of precedence, all worked out.
WorldNameLayers placeNames(const WorldNameSettings& s, const NameLookup& names, size_t count,
                           const std::vector<OnFrame>& onFrame, const Projector& projector, const View& view,
                           const LabelStyle& labels, const PlaceStyle& places, const FontFace& face,
                           LabelSpace& space, int* removed, PassAsk ask = {}) {
  WorldNameLayers layers;
  if (removed) *removed = 0;
  if (!(view.height > 0 && view.width > 0)) return layers;
  FrameWork work{s, names, projector, view, space};
  work.foreign = space.taken().size();
  work.o = view.height / 1080.0;
  work.z = mapScaleOf(view);
  work.findLandToCheck(ask.angles);
  const double o = work.o;
  const Rgba labelBacking = readableBacking(labels.labelColour, labels.labelOutlineColour);
  const Rgba placeBacking = readableBacking(places.placesTextColour, places.placesOutlineColour);
  layers.places.dotRadius = s.places.placesDotSize * o / 2;
  layers.places.dotColour = places.placesDotColour;

  std::vector<char> kept(count, 0);
  Font placeFont;
  Font font;
  GlyphRun run;
  // A name moved inside the frame at an edge comes after the names standing where their ranges
  // put them: one entering the frame does not push aside a name that stood there before.
  std::vector<const OnFrame*> movedIn;
  const auto placeName = [&](const OnFrame& on, bool movedPass) {
    const size_t i = on.name;
    const WorldName& n = names(i);
    if (work.bent ? !(n.from < kMostStretch * work.z) : !n.isShown(work.z)) return;
    const double lon = on.lon;
    const double x = on.at.x;
    const double y = on.at.y;
    const bool inFrame = x >= 0 && x <= view.width && y >= 0 && y <= view.height;
    const double zAt = on.z;
    const double g = n.grows ? nameGrowth(s, n.size, work.z) : 1.0;
    if (!inFrame) {
      if (!n.isShown(zAt)) return;
      work.leaving.push_back({work.boxAt(n, {x, y}, g), {x, y}, FrameWork::sinceOf(n, zAt)});
      if (work.bent) work.hold(i, n, {x, y}, g);
      return;
    }
    if (!n.isShown(zAt)) {
      // Crowded out of its range by the bend near the edge, a name about to leave the frame
      // still keeps its way: a name moved inside does not come up in it for the last frames.
      if (work.bent && n.isShown(work.z) && !work.staysOnFrameFromItsStart(n, lon, x, y, zAt))
        work.leaving.push_back({work.boxAt(n, {x, y}, g), {x, y}, FrameWork::sinceOf(n, zAt)});
      return;
    }
    Box box;
    Vec2 shift;
    if (!work.staysOnFrameFromItsStart(n, lon, x, y, zAt)) {
      work.leaving.push_back({work.boxAt(n, {x, y}, g), {x, y}, FrameWork::sinceOf(n, zAt)});
      return;
    }
    const bool dotKept = n.dot < 0 || kept[n.dot];
    const bool onFrame = (work.bent || dotKept) && work.fitOnFrame(n, {x, y}, g, &box, &shift);
    if (onFrame && !movedPass && (shift.x != 0.0 || shift.y != 0.0)) {
      movedIn.push_back(&on);
      if (work.bent) work.hold(i, n, {x, y}, g);
      return;
    }
    const bool sameNameClear = n.text.empty() || !space.sameNameNear(n.text, {x, y}, kSameSpotPx * o);
    if (work.bent) {
      // The name's own checks, then the spots of the names before it that passed theirs.
      const bool own = onFrame && insideGlobe(projector, box) && work.wayInIsClear(n, {x, y}, zAt, box, shift) &&
                       work.onOwnLand(n, box);
      if (!own) {
        ++work.removed;
        return;
      }
      const double gap = work.gapOf(n, g);
      const bool clear = dotKept && space.isFree(box) && !work.meetsClaims(box, gap) && sameNameClear &&
                         !work.meetsHeld(i, box, gap) && (!ask.steady || (*ask.steady)[i]);
      work.claims.push_back({i, box, gap});
      if (!clear) {
        ++work.removed;
        return;
      }
    } else if (!(onFrame && insideGlobe(projector, box) && space.isFree(box) &&
                 work.wayInIsClear(n, {x, y}, zAt, box, shift) && work.onOwnLand(n, box) && sameNameClear)) {
      ++work.removed;
      return;
    }
    if (ask.shownOnly) {
      kept[i] = 1;
      space.take(box, n.kind == WorldNameKind::Dot ? TakenKind::Dot : TakenKind::Text, n.text, {x, y});
      work.standing.push_back({box, {x, y}, FrameWork::sinceOf(n, zAt)});
      return;
    }
    if (n.kind == WorldNameKind::Dot) {
      kept[i] = 1;
      space.take(box, TakenKind::Dot);
      work.standing.push_back({box, {x, y}, FrameWork::sinceOf(n, zAt)});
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
    work.standing.push_back({box, {x, y}, FrameWork::sinceOf(n, zAt)});
  };
  for (const OnFrame& on : onFrame) placeName(on, false);
  for (const OnFrame* on : movedIn) placeName(*on, true);
  if (removed) *removed = work.removed;
  if (ask.shownOnly) *ask.shownOnly = std::move(kept);
  return layers;
}

// The views at the steps of the ladder of scales about the view's own: two at or below it, two above.
std::array<View, 4> steadySteps(const View& view) {
  const double step = std::floor(std::log2(view.scale) * kSteadyStepsPerDoubling);
  std::array<View, 4> steps;
  for (int k = 0; k < 4; ++k) {
    steps[k] = view;
    steps[k].scale = std::exp2((step - 1.0 + k) / kSteadyStepsPerDoubling);
  }
  return steps;
}

// The names on the frame, placed: where the map bends, each also asked of the steps about the
// view's scale. `workOut` readies the names a view asks for.
template <typename WorkOut>
WorldNameLayers placeSteadyNames(const WorldNameSettings& s, const NameLookup& names,
                                 const std::vector<NameBounds>& bounds, const WorkOut& workOut,
                                 const Projector& projector, const View& view, const LabelStyle& labels,
                                 const PlaceStyle& places, const FontFace& face, LabelSpace& space, int* removed) {
  const std::vector<OnFrame> onFrame = namesOnFrame(s, bounds, projector, view);
  workOut(onFrame);
  if (!bendsTheMap(projector, view))
    return placeNames(s, names, bounds.size(), onFrame, projector, view, labels, places, face, space, removed);
  KeptGlobeAngles angles;
  KeptGlobeAngles* kept = s.projection == kProjectionGlobe ? &angles : nullptr;
  std::vector<char> steady(bounds.size(), 0);
  std::vector<char> before;
  for (const View& at : steadySteps(view)) {
    const Projector there(at);
    const std::vector<OnFrame> onThere = namesOnFrame(s, bounds, there, at);
    workOut(onThere);
    LabelSpace spaceThere = space;
    std::vector<char> shown;
    placeNames(s, names, bounds.size(), onThere, there, at, labels, places, face, spaceThere, nullptr,
               {nullptr, &shown, kept});
    shown.resize(bounds.size(), 0);
    if (!before.empty())
      for (size_t i = 0; i < steady.size(); ++i) steady[i] = steady[i] || (before[i] && shown[i]);
    before = std::move(shown);
  }
  return placeNames(s, names, bounds.size(), onFrame, projector, view, labels, places, face, space, removed,
                    {&steady, nullptr, kept});
}

}  // namespace

WorldNameLayers placeWorldNames(WorldNameRangeWork& work, const Projector& projector, const View& view,
                                const LabelStyle& labels, const PlaceStyle& places, const FontFace& face,
                                LabelSpace& space, int* removed) {
  const auto workOut = [&](const std::vector<OnFrame>& onFrame) {
    std::vector<int> needed;
    needed.reserve(onFrame.size());
    for (const OnFrame& on : onFrame) needed.push_back(static_cast<int>(on.name));
    work.workOut(needed);
  };
  return placeSteadyNames(work.settings(), NameLookup{&work, nullptr}, work.bounds(), workOut, projector, view,
                          labels, places, face, space, removed);
}

WorldNameLayers placeWorldNames(const WorldNameRanges& ranges, const Projector& projector, const View& view,
                                const LabelStyle& labels, const PlaceStyle& places, const FontFace& face,
                                LabelSpace& space, int* removed) {
  return placeSteadyNames(ranges.settings, NameLookup{nullptr, &ranges.names}, boundsOf(ranges.names),
                          [](const std::vector<OnFrame>&) {}, projector, view, labels, places, face, space, removed);
}

}  // namespace ot

#include "draw/world_name_items.hpp"

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <string_view>
#include <mutex>
#include <unordered_map>

#include "draw/kept_globe_angles.hpp"
#include "draw/label_common.hpp"
#include "draw/label_land.hpp"
#include "draw/place_choice.hpp"
#include "draw/regional_common.hpp"
#include "ot/dataset.hpp"
#include "ot/font.hpp"
#include "ot/label_space.hpp"
#include "ot/path.hpp"
#include "ot/projector.hpp"
#include "ot/text_ground.hpp"
#include "ot/view.hpp"

namespace ot {

namespace {

constexpr double kMinLabelPx = 5.0;
// Within this many degrees two levels' places of the same name are one place.
constexpr double kSamePlaceDeg = 1.0;
// The map scales at which a country's name is tried on its own land: a quarter octave apart,
// from a world a quarter of the frame's width wide.
constexpr double kLandStep = 1.189207115002721;
constexpr double kLeastLandScale = 0.25;
constexpr int kLandSteps = 64;

// A damaged (NaN) value goes last.
bool before(double a, double b, bool descending) {
  if (std::isnan(a) || std::isnan(b)) return !std::isnan(a) && std::isnan(b);
  return descending ? a > b : a < b;
}

// The map scale at which a record's zoom (at 1080 lines) reaches `zoom`.
double scaleAtZoom(const WorldNameSettings& s, double zoom) {
  return mapScaleOf(s.projection, s.aspect, 256.0 * std::exp2(zoom) / (s.aspect * 1080.0));
}

struct CountrySource {
  size_t level = 0;
  uint32_t record = 0;
};

struct CountryItem {
  NameItem item;
  const CountryRecord* record = nullptr;  // of the coarsest level
  std::vector<CountrySource> sources;
  bool marked = false;
  double sizeAtOne = 0.0;  // font size at growth 1, before the limits
};

// Without a box the text sits centred on the point, the baseline a little below it; its box holds
// the letters' ink, descenders and the outline's half width, with a little space around.
NameSpot plainSpot(double advance, double size, const Box& ink, double outline, Vec2* pad) {
  NameSpot s;
  s.origin = {-advance / 2, 0.36 * size};
  const double edge = outline / 2 + 1.0;  // a stroke blends on for up to a pixel beyond it
  s.box = {std::min(s.origin.x - 2, s.origin.x + ink.x0 - edge), std::min(s.origin.y - 0.72 * size - 2, s.origin.y + ink.y0 - edge),
           std::max(s.origin.x + advance + 2, s.origin.x + ink.x1 + edge), std::max(s.origin.y + 2, s.origin.y + ink.y1 + edge)};
  *pad = {std::max(2.0, edge), std::max(2.0, edge)};
  return s;
}

// A boxed name centres its ink on the point, in a rectangle 7 pixels wider and 5 higher each way.
std::optional<NameSpot> boxedSpot(const Font& font, const GlyphRun& run, Box* frame, Vec2* pad) {
  Path outlines;
  font.appendOutlines(run, 0.0, 0.0, &outlines);
  const std::optional<Box> ink = outlines.boundingBox();
  if (!ink || !isUsableBox(*ink)) return std::nullopt;
  NameSpot s;
  s.origin = {-(ink->x0 + ink->x1) / 2, -(ink->y0 + ink->y1) / 2};
  *frame = {s.origin.x + ink->x0 - 7, s.origin.y + ink->y0 - 5, s.origin.x + ink->x1 + 7, s.origin.y + ink->y1 + 5};
  s.box = {frame->x0 - 0.5, frame->y0 - 0.5, frame->x1 + 0.5, frame->y1 + 0.5};
  *pad = {7.5, 5.5};
  return s;
}

// The least map scale from which on a country's name stands mostly on its own land and the
// country is larger on screen than its name; NaN where no scale within its levels gives both.
// `angles` (may be null) keeps the globe's angles around the name's point.
double ownLandAlong(const WorldNameSettings& s, const CountryItem& c, KeptGlobeAngles* angles) {
  const WorldName& n = c.item.name;
  const double unit = mapScaleOf(s.projection, s.aspect, 1.0);
  double z = std::max(n.lo, mapScaleOf(s.projection, s.aspect, kLeastLandScale));
  // The coarsest level's outlines stand for all: finer ones would be read and decoded for the
  // few small countries that need a closer view, and tell nothing more of whose land lies where.
  const CountrySource& source = c.sources.front();
  const Dataset& data = *s.countryLevels[source.level].data;
  const CountryRecord& record = data.records[source.record];
  // The country's area on screen grows with the square of the scale: read once, at the first scale.
  double firstZ = 0.0;
  double areaAtFirst = 0.0;
  for (int step = 0; step < kLandSteps && z < n.hi; ++step, z *= kLandStep) {
    // A frame just around the name, at the scale of a frame 1080 lines high: only the land
    // under the name is read.
    const Box named = grownBox(c.item.spots[0].box, c.item.name.pad, nameGrowth(s, n.size, z));
    const double halfWidth = std::ceil(std::max(std::fabs(named.x0), std::fabs(named.x1))) + 2.0;
    const double halfHeight = std::ceil(std::max(std::fabs(named.y0), std::fabs(named.y1))) + 2.0;
    View view;
    view.projection = s.projection;
    view.lon = n.lon;
    view.lat = n.lat;
    view.width = static_cast<int32_t>(2 * halfWidth);
    view.height = static_cast<int32_t>(2 * halfHeight);
    // The same pixels per degree as the whole frame: flat maps go by the width, the globe by the height.
    view.scale = s.projection == kProjectionGlobe ? z / unit * 1080.0 / view.height
                                                  : z / unit * s.aspect * 1080.0 / view.width;
    const Box box = shifted(named, {halfWidth, halfHeight});
    if (step == 0) {
      firstZ = z;
      areaAtFirst = projectedArea(record, Projector(view), view);
    }
    const double ratio = z / firstZ;
    if (areaAtFirst * (ratio * ratio) < box.width() * box.height()) continue;
    const Projector projector(view);
    if (LandUnderLabels(data, projector, view, angles).ownsMostOf(box, source.record)) return step == 0 ? n.lo : z;
  }
  return NAN;
}

// ownLandAlong with the globe's angles around the name's point kept for the process: every step
// reads the land around the same point, mostly the same rings, and so does the next reading of
// the name after a change of its size.
double ownLandFrom(const WorldNameSettings& s, const CountryItem& c) {
  const WorldName& n = c.item.name;
  // A point that is not a number has no place in the store's order.
  if (s.projection != kProjectionGlobe || !std::isfinite(n.lon) || !std::isfinite(n.lat))
    return ownLandAlong(s, c, nullptr);
  static auto* store = new KeptGlobeAnglesStore;  // never destroyed, like the items it serves
  const void* data = s.countryLevels[c.sources.front().level].data;
  std::unique_ptr<KeptGlobeAngles> angles = store->borrow(data, n.lon, n.lat);
  const double from = ownLandAlong(s, c, angles.get());
  store->giveBack(data, n.lon, n.lat, std::move(angles));
  return from;
}

// What ownLandFrom reads of a name; equal keys give equal answers, so a change of the places or
// of the marked countries does not read the land again.
struct OwnLandKey {
  const Dataset* data = nullptr;
  uint32_t record = 0;
  int projection = 0;
  double aspect = 0.0;
  Box box;
  Vec2 pad;
  double size = 0.0;
  bool grows = false;
  double lo = 0.0;
  double hi = 0.0;
  bool operator==(const OwnLandKey& o) const {
    return data == o.data && record == o.record && projection == o.projection && aspect == o.aspect &&
           box.x0 == o.box.x0 && box.y0 == o.box.y0 && box.x1 == o.box.x1 && box.y1 == o.box.y1 && pad.x == o.pad.x &&
           pad.y == o.pad.y && size == o.size && grows == o.grows && lo == o.lo && hi == o.hi;
  }
};

struct OwnLandKeyHash {
  size_t operator()(const OwnLandKey& k) const {
    return std::hash<const void*>()(k.data) ^ (std::hash<uint32_t>()(k.record) * 31) ^
           (std::hash<double>()(k.box.x1 - k.box.x0) * 131) ^ (std::hash<double>()(k.lo) * 7);
  }
};

// ownLandFrom, answered once per key in the process; the store starts afresh when it grows large.
double ownLandFromKept(const WorldNameSettings& s, const CountryItem& c) {
  static std::mutex mutex;
  static std::unordered_map<OwnLandKey, double, OwnLandKeyHash> kept;
  constexpr size_t kMostKept = 20000;
  const WorldName& n = c.item.name;
  const CountrySource& source = c.sources.front();
  const OwnLandKey key{s.countryLevels[source.level].data, source.record, s.projection, s.aspect, c.item.spots[0].box,
                       n.pad, n.size, n.grows, n.lo, n.hi};
  {
    const std::lock_guard<std::mutex> lock(mutex);
    if (const auto found = kept.find(key); found != kept.end()) return found->second;
  }
  const double from = ownLandFrom(s, c);
  const std::lock_guard<std::mutex> lock(mutex);
  if (kept.size() >= kMostKept) kept.clear();
  kept.emplace(key, from);
  return from;
}

std::vector<CountryItem> countryItems(const WorldNameSettings& s, const FontFace& face) {
  std::vector<CountryItem> found;
  const LabelStyle& style = s.labels;
  if (!s.labelsOn || !style.showLabels || face.isEmpty()) return found;
  std::unordered_map<std::string, size_t> byText;
  Font font;
  GlyphRun run;
  for (size_t l = 0; l < s.countryLevels.size(); ++l) {
    const LevelSpan& level = s.countryLevels[l];
    if (!level.data || !(level.from < level.to)) continue;
    const Dataset& data = *level.data;
    const std::vector<int> marked = markedCountries(data, s.markCountry);
    const double lo = mapScaleOf(s.projection, s.aspect, level.from);
    const double hi = mapScaleOf(s.projection, s.aspect, level.to);
    for (uint32_t index = 0; index < data.records.size(); ++index) {
      const CountryRecord& record = data.records[index];
      if (record.rank > style.labelRank) continue;
      std::string text = labelText(data, record);
      if (text.empty()) continue;
      if (style.labelUpper) text = upperUtf8(text);
      const bool isMarked = std::find(marked.begin(), marked.end(), static_cast<int>(index)) != marked.end();
      // The same country in a finer level: one name over both, at the coarser level's point.
      if (const auto same = byText.find(text); same != byText.end()) {
        CountryItem& c = found[same->second];
        c.item.name.lo = std::min(c.item.name.lo, lo);
        c.item.name.hi = std::max(c.item.name.hi, hi);
        c.sources.push_back({l, index});
        c.item.name.records[l] = static_cast<int>(index);
        c.marked = c.marked || isMarked;
        continue;
      }
      CountryItem c;
      c.record = &record;
      c.sources.push_back({l, index});
      c.marked = isMarked;
      c.sizeAtOne = style.labelSize * (13.0 + 1.9 * (7.0 - record.rank));
      if (!(c.sizeAtOne > 0) || !font.create(face, c.sizeAtOne)) continue;
      if (!font.shape(text, &run) || !(run.advance > 0)) continue;
      WorldName& n = c.item.name;
      n.kind = WorldNameKind::Country;
      n.text = text;
      n.lon = record.labelLon;
      n.lat = record.labelLat;
      n.size = c.sizeAtOne;
      n.grows = !style.constantSize;
      n.lo = lo;
      n.hi = hi;
      n.records.assign(s.countryLevels.size(), -1);
      n.records[l] = static_cast<int>(index);
      if (style.labelBoxes) {
        const std::optional<NameSpot> spot = boxedSpot(font, run, &n.frame, &n.pad);
        if (!spot) continue;
        c.item.spots.push_back(*spot);
      } else {
        // Room for the outline, or for the halo the ground may call for.
        const double outline = std::max(style.labelOutline > 0 ? style.labelOutline : 0.0, groundHaloWidth(1.0));
        c.item.spots.push_back(plainSpot(run.advance, c.sizeAtOne, font.metrics(run).boundingBox, outline, &c.item.name.pad));
      }
      c.item.sameNameKey = upperUtf8(text);
      byText.emplace(text, found.size());
      found.push_back(std::move(c));
    }
  }
  // Marked countries first; then the most important, among equals the most populous, then by name.
  std::stable_sort(found.begin(), found.end(), [](const CountryItem& a, const CountryItem& b) {
    if (a.marked != b.marked) return a.marked;
    const CountryRecord& ra = *a.record;
    const CountryRecord& rb = *b.record;
    if (before(ra.rank, rb.rank, false) || before(rb.rank, ra.rank, false)) return before(ra.rank, rb.rank, false);
    if (before(ra.population, rb.population, true) || before(rb.population, ra.population, true))
      return before(ra.population, rb.population, true);
    return a.item.name.text < b.item.name.text;
  });
  for (CountryItem& c : found) {
    WorldName& n = c.item.name;
    const CountryRecord& record = *c.record;
    if (style.constantSize) {
      // A constant size shows only within the record's zoom window.
      if (record.minZoom == record.minZoom) n.lo = std::max(n.lo, scaleAtZoom(s, record.minZoom));
      if (record.maxZoom == record.maxZoom) n.hi = std::min(n.hi, scaleAtZoom(s, record.maxZoom));
      if (c.sizeAtOne < kMinLabelPx) n.hi = n.lo;
    } else {
      // A growing name starts where it reaches the least size.
      const double unit = mapScaleOf(s.projection, s.aspect, 1.0);
      const double least = kMinLabelPx / c.sizeAtOne;
      if (least > 0.1) n.lo = std::max(n.lo, least * least * unit);
    }
    if (n.lo < n.hi) {
      const double from = ownLandFromKept(s, c);
      n.lo = std::isnan(from) ? n.hi : std::max(n.lo, from);
    }
  }
  return found;
}

struct PlaceItem {
  const Dataset* set = nullptr;
  uint32_t index = 0;
  double population = 0.0;
  double lo = 0.0;
  double hi = 0.0;
  size_t coarsest = 0;
};

// One place over the levels it is drawn from, a coarser level's places first, within a level the
// largest first.
std::vector<PlaceItem> placeOrder(const WorldNameSettings& s) {
  std::vector<PlaceItem> found;
  std::unordered_multimap<std::string, size_t> byName;
  for (size_t l = 0; l < s.placeLevels.size(); ++l) {
    const LevelSpan& level = s.placeLevels[l];
    if (!level.data || !(level.from < level.to)) continue;
    const Dataset& set = *level.data;
    const double lo = mapScaleOf(s.projection, s.aspect, level.from);
    const double hi = mapScaleOf(s.projection, s.aspect, level.to);
    for (uint32_t index : chosenPlaces(set, s.places, nullptr)) {
      const CountryRecord& record = set.records[index];
      const std::string name = labelText(set, record);
      PlaceItem* same = nullptr;
      const auto [first, last] = byName.equal_range(name);
      for (auto it = first; it != last && !same; ++it) {
        PlaceItem& p = found[it->second];
        const CountryRecord& other = p.set->records[p.index];
        if (p.set != &set && std::fabs(other.labelLon - record.labelLon) <= kSamePlaceDeg &&
            std::fabs(other.labelLat - record.labelLat) <= kSamePlaceDeg)
          same = &p;
      }
      if (same) {
        same->lo = std::min(same->lo, lo);
        same->hi = std::max(same->hi, hi);
        same->population = std::max(same->population, record.population);
        continue;
      }
      byName.emplace(name, found.size());
      found.push_back({&set, index, record.population, lo, hi, l});
    }
  }
  std::stable_sort(found.begin(), found.end(), [](const PlaceItem& a, const PlaceItem& b) {
    if (a.coarsest != b.coarsest) return a.coarsest < b.coarsest;
    return before(a.population, b.population, true);
  });
  return found;
}

Box unite(const Box& a, const Box& b) {
  return {std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1), std::max(a.y1, b.y1)};
}

std::vector<NameItem> placeItems(const WorldNameSettings& s, const FontFace& face) {
  std::vector<NameItem> items;
  const PlaceStyle& style = s.places;
  if (!s.placesOn || !style.placesShow) return items;
  Font font;
  const double textSize = static_cast<float>(style.placesTextSize * 15.0);
  const bool names = style.placesNames && !face.isEmpty() && font.create(face, textSize);
  const double r = style.placesDotSize / 2;
  const double clearance = 1.0 + std::max(style.placesOutline, 0.0) / 2;
  // Room for the outline, or for the halo the ground may call for; a stroke blends on for up to a
  // pixel beyond it.
  const double pad = std::max(clearance - 1.0, groundHaloWidth(1.0) / 2) + 1.0;
  const Box dotBox{-2 * r, -2 * r, 2 * r, 2 * r};
  GlyphRun run;
  const std::vector<PlaceItem> order = placeOrder(s);
  items.reserve(2 * order.size());
  for (const PlaceItem& place : order) {
    const CountryRecord& record = place.set->records[place.index];
    NameItem dot;
    dot.name.kind = WorldNameKind::Dot;
    dot.name.lon = record.labelLon;
    dot.name.lat = record.labelLat;
    dot.name.box = dotBox;
    dot.name.lo = place.lo;
    dot.name.hi = place.hi;
    dot.spots.push_back({{0, 0}, dotBox, dotBox});
    const int dotIndex = static_cast<int>(items.size());
    items.push_back(std::move(dot));
    if (!names) continue;
    const std::string text = labelText(*place.set, record);
    if (text.empty() || !font.shape(text, &run)) continue;
    const Box ink = font.metrics(run).boundingBox;
    const double baseline = 5.0;
    const auto textBox = [&](double originX) {
      return Box{std::min(originX, originX + ink.x0 - pad), baseline + std::min(-13.0, ink.y0 - pad),
                 std::max(originX + run.advance, originX + ink.x1 + pad), baseline + std::max(3.0, ink.y1 + pad)};
    };
    // A dot as large as the gap hides its own name.
    const double rightX = r + 5;
    const double leftX = -r - 5 - run.advance;
    if (rightX <= dotBox.x1 || leftX + run.advance >= dotBox.x0) continue;
    const double nudge = 1e-6;
    Box right = textBox(rightX);
    right.x0 = std::max(right.x0, dotBox.x1 + nudge);
    Box left = textBox(leftX);
    left.x1 = std::min(left.x1, dotBox.x0 - nudge);
    NameItem name;
    name.name = items[static_cast<size_t>(dotIndex)].name;
    name.name.kind = WorldNameKind::PlaceName;
    name.name.text = text;
    name.name.size = textSize;
    name.name.dot = dotIndex;
    name.spots.push_back({{rightX, baseline}, unite(right, dotBox), right});
    name.spots.push_back({{leftX, baseline}, unite(left, dotBox), left});
    name.sameNameKey = upperUtf8(text);
    items.push_back(std::move(name));
  }
  return items;
}

// One half of the items (the countries' or the places') for the last few sets of the values it
// reads: a change of the one leaves the other as it is. The face is held, so that no other can
// take its place.
class KeptItems {
 public:
  using Alike = bool (*)(const WorldNameSettings&, const WorldNameSettings&);
  using Make = std::vector<NameItem> (*)(const WorldNameSettings&, const FontFace&);
  KeptItems(Alike alike, Make make) : alike_(alike), make_(make) {}

  std::shared_ptr<const std::vector<NameItem>> get(const WorldNameSettings& s, const FontFace& face) {
    {
      const std::lock_guard<std::mutex> lock(mutex_);
      for (const Kept& k : kept_)
        if (k.face.impl() == face.impl() && alike_(k.settings, s)) return k.items;
    }
    auto items = std::make_shared<const std::vector<NameItem>>(make_(s, face));
    const std::lock_guard<std::mutex> lock(mutex_);
    if (kept_.size() >= kMostKept) kept_.erase(kept_.begin());
    kept_.push_back({s, face, items});
    return items;
  }

 private:
  static constexpr size_t kMostKept = 4;
  struct Kept {
    WorldNameSettings settings;
    FontFace face;
    std::shared_ptr<const std::vector<NameItem>> items;
  };
  Alike alike_;
  Make make_;
  std::mutex mutex_;
  std::vector<Kept> kept_;
};

std::vector<NameItem> countryNameItems(const WorldNameSettings& s, const FontFace& face) {
  std::vector<NameItem> items;
  for (CountryItem& c : countryItems(s, face)) items.push_back(std::move(c.item));
  return items;
}

}  // namespace

WorldNameItems worldNameItems(const WorldNameSettings& settings, const FontFace& face) {
  // Never destroyed: a thread may still work out ranges while the process ends.
  static auto* countries = new KeptItems(giveSameCountryItems, countryNameItems);
  static auto* places = new KeptItems(giveSamePlaceItems, placeItems);
  return {countries->get(settings, face), places->get(settings, face)};
}

}  // namespace ot

#include "draw/world_names/world_name_items.hpp"

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <string_view>
#include <mutex>
#include <unordered_map>

#include "draw/world_names/kept_globe_angles.hpp"
#include "draw/world_names/kept_place_records.hpp"
#include "draw/text/label_common.hpp"
#include "draw/world_names/label_land.hpp"
#include "draw/world_names/place_choice.hpp"
#include "draw/regional/regional_common.hpp"
#include "ot/case_fold.hpp"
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
  Box drawn;               // what the name shows at growth 1: its letters' ink, or its box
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
  // The country's land on screen (not the sea between its islands) grows with the square of the
  // scale: read once, at the first scale.
  double firstZ = 0.0;
  double areaAtFirst = 0.0;
  for (int step = 0; step < kLandSteps && z < n.hi; ++step, z *= kLandStep) {
    // A frame just around the name, at the scale of a frame 1080 lines high: only the land
    // under the name is read.
    const double g = nameGrowth(s, n.size, z);
    const Box named = grownBox(c.item.spots[0].box, c.item.name.pad, g);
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
      areaAtFirst = projectedLandArea(data, record, Projector(view), view);
    }
    // Larger than its name: than what the name shows, not the room kept clear about it.
    const double ratio = z / firstZ;
    if (areaAtFirst * (ratio * ratio) < c.drawn.width() * c.drawn.height() * (g * g)) continue;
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
  Box drawn;
  double size = 0.0;
  bool grows = false;
  double lo = 0.0;
  double hi = 0.0;
  bool operator==(const OwnLandKey& o) const {
    const auto same = [](const Box& a, const Box& b) { return a.x0 == b.x0 && a.y0 == b.y0 && a.x1 == b.x1 && a.y1 == b.y1; };
    return data == o.data && record == o.record && projection == o.projection && aspect == o.aspect &&
           same(box, o.box) && same(drawn, o.drawn) && pad.x == o.pad.x && pad.y == o.pad.y && size == o.size &&
           grows == o.grows && lo == o.lo && hi == o.hi;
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
                       n.pad, c.drawn, n.size, n.grows, n.lo, n.hi};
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
        c.drawn = n.frame;
      } else {
        // Room for the outline, or for the halo the ground may call for.
        const double outline = std::max(style.labelOutline > 0 ? style.labelOutline : 0.0, groundHaloWidth(1.0));
        const Box ink = font.metrics(run).boundingBox;
        c.item.spots.push_back(plainSpot(run.advance, c.sizeAtOne, ink, outline, &c.item.name.pad));
        c.drawn = shifted(ink, c.item.spots[0].origin);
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
    if (sortsBefore(ra.rank, rb.rank, false) || sortsBefore(rb.rank, ra.rank, false))
      return sortsBefore(ra.rank, rb.rank, false);
    if (sortsBefore(ra.population, rb.population, true) || sortsBefore(rb.population, ra.population, true))
      return sortsBefore(ra.population, rb.population, true);
    return a.item.name.text < b.item.name.text;
  });
  for (CountryItem& c : found) {
    WorldName& n = c.item.name;
    if (style.constantSize) {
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

}  // namespace

struct PlaceItem {
  const Dataset* set = nullptr;  // of the coarsest level
  uint32_t record = 0;
  float lon = 0.0f;
  float lat = 0.0f;
  double population = 0.0;
  double lo = 0.0;
  double hi = 0.0;
  const PlaceName* name = nullptr;
  PlaceShape shape;  // where names are shaped
};

namespace {

// One level's places as found.
struct FoundLevel {
  size_t level = 0;
  size_t begin = 0;
  size_t end = 0;
  bool isInSetOrder = true;      // found in the order of the set's records
  bool isPopulationRaised = false;  // by a finer level's record of the same place
};

// The level's places, the largest first, among equals as found. In the usual case they were found
// in the set's order with their own populations: then the kept order of the set's records gives
// theirs without a sort.
void appendLargestFirst(const std::vector<PlaceItem>& found, const FoundLevel& level, PlaceRecords& records,
                        std::vector<PlaceItem>* ordered) {
  if (level.isInSetOrder && !level.isPopulationRaised) {
    if (level.begin == level.end) return;
    std::vector<int> itemOf(found[level.begin].set->records.size(), -1);
    for (size_t i = level.begin; i < level.end; ++i) itemOf[found[i].record] = static_cast<int>(i);
    for (uint32_t record : records.byPopulation(level.level))
      if (itemOf[record] >= 0) ordered->push_back(found[static_cast<size_t>(itemOf[record])]);
    return;
  }
  const size_t first = ordered->size();
  ordered->insert(ordered->end(), found.begin() + level.begin, found.begin() + level.end);
  std::stable_sort(ordered->begin() + first, ordered->end(),
                   [](const PlaceItem& a, const PlaceItem& b) { return sortsBefore(a.population, b.population, true); });
}

// One place over the levels it is drawn from, a coarser level's places first, within a level the
// largest first. A place found again in a finer level joins the first place found by its text.
// With a shaper the names come shaped.
std::vector<PlaceItem> placeOrder(const WorldNameSettings& s, PlaceRecords& records,
                                  const PlaceRecords::Shaper& shaper) {
  std::vector<PlaceItem> found;
  std::vector<FoundLevel> levels;
  // The places found per text number, chained from the first to the last.
  std::vector<int> firstByText;
  std::vector<int> lastByText;
  std::vector<int> nextByText;
  // Per place found, the level it was found in.
  std::vector<uint32_t> foundIn;
  // Chosen first, so that the lists above are made once at their full length: with every place
  // they hold thousands.
  std::vector<std::vector<uint32_t>> chosen(s.placeLevels.size());
  size_t chosenCount = 0;
  for (size_t l = 0; l < s.placeLevels.size(); ++l) {
    const LevelSpan& span = s.placeLevels[l];
    if (!span.data || !(span.from < span.to)) continue;
    chosen[l] = chosenPlaces(*span.data, s.places, nullptr);
    chosenCount += chosen[l].size();
  }
  found.reserve(chosenCount);
  nextByText.reserve(chosenCount);
  foundIn.reserve(chosenCount);
  for (size_t l = 0; l < s.placeLevels.size(); ++l) {
    const LevelSpan& span = s.placeLevels[l];
    if (!span.data || !(span.from < span.to)) continue;
    const Dataset& set = *span.data;
    const double lo = mapScaleOf(s.projection, s.aspect, span.from);
    const double hi = mapScaleOf(s.projection, s.aspect, span.to);
    FoundLevel level{l, found.size(), found.size()};
    for (uint32_t index : chosen[l]) {
      const CountryRecord& record = set.records[index];
      const PlaceName& name = records.name(l, index);
      const int text = name.textNumber;
      if (static_cast<size_t>(text) >= firstByText.size()) {
        firstByText.resize(records.textCount(), -1);
        lastByText.resize(records.textCount(), -1);
      }
      int same = -1;
      for (int i = firstByText[text]; i >= 0 && same < 0; i = nextByText[i]) {
        const PlaceItem& p = found[i];
        if (p.set != &set && std::fabs(p.lon - record.labelLon) <= kSamePlaceDeg &&
            std::fabs(p.lat - record.labelLat) <= kSamePlaceDeg)
          same = i;
      }
      if (same >= 0) {
        PlaceItem& p = found[same];
        p.lo = std::min(p.lo, lo);
        p.hi = std::max(p.hi, hi);
        if (p.population < record.population) {
          p.population = record.population;
          levels[foundIn[same]].isPopulationRaised = true;
        }
        continue;
      }
      if (level.end > level.begin && found.back().record >= index) level.isInSetOrder = false;
      const int added = static_cast<int>(found.size());
      (lastByText[text] < 0 ? firstByText[text] : nextByText[lastByText[text]]) = added;
      lastByText[text] = added;
      nextByText.push_back(-1);
      foundIn.push_back(static_cast<uint32_t>(levels.size()));
      found.push_back({&set, index, record.labelLon, record.labelLat, record.population, lo, hi, &name,
                       shaper ? records.shape(shaper, l, index) : PlaceShape{}});
      level.end = found.size();
    }
    levels.push_back(level);
  }
  std::vector<PlaceItem> ordered;
  ordered.reserve(found.size());
  for (const FoundLevel& level : levels) appendLargestFirst(found, level, records, &ordered);
  return ordered;
}

// A place's dot, and where its name stands beside it: right of it, else left.
struct DotAndName {
  double r = 0.0;
  Box dot;
  explicit DotAndName(double radius) : r(radius), dot{-2 * radius, -2 * radius, 2 * radius, 2 * radius} {}
  double rightX() const { return r + 5; }
  double leftX(double advance) const { return -r - 5 - advance; }
  // A dot as large as the gap hides its own name.
  bool hidesName(double advance) const { return rightX() <= dot.x1 || leftX(advance) + advance >= dot.x0; }
};

std::shared_ptr<const PlaceNameItems> placeItems(const WorldNameSettings& s, const FontFace& face) {
  const PlaceStyle& style = s.places;
  PlaceNameItems::Look look;
  look.dotRadius = style.placesDotSize / 2;
  look.textSize = static_cast<float>(style.placesTextSize * 15.0);
  const double clearance = 1.0 + std::max(style.placesOutline, 0.0) / 2;
  // Room for the outline, or for the halo the ground may call for; a stroke blends on for up to a
  // pixel beyond it.
  look.pad = std::max(clearance - 1.0, groundHaloWidth(1.0) / 2) + 1.0;
  if (!s.placesOn || !style.placesShow)
    return std::make_shared<const PlaceNameItems>(std::vector<PlaceItem>(), look, nullptr);
  const std::shared_ptr<PlaceRecords> kept = keptPlaceRecords(s.placeLevels);
  PlaceRecords& records = *kept;
  const PlaceRecords::Shaper shaper =
      style.placesNames ? records.shaperFor(face, look.textSize) : PlaceRecords::Shaper();
  std::vector<PlaceItem> order = placeOrder(s, records, shaper);
  return std::make_shared<const PlaceNameItems>(std::move(order), look, kept);
}

// One half of the items (the countries' or the places') for the last few sets of the values it
// reads: a change of the one leaves the other as it is. The face is held, so that no other can
// take its place.
template <typename Half>
class KeptItems {
 public:
  using Alike = bool (*)(const WorldNameSettings&, const WorldNameSettings&);
  using Make = std::shared_ptr<const Half> (*)(const WorldNameSettings&, const FontFace&);
  KeptItems(Alike alike, Make make) : alike_(alike), make_(make) {}

  std::shared_ptr<const Half> get(const WorldNameSettings& s, const FontFace& face) {
    {
      const std::lock_guard<std::mutex> lock(mutex_);
      for (const Kept& k : kept_)
        if (k.face.impl() == face.impl() && alike_(k.settings, s)) return k.items;
    }
    std::shared_ptr<const Half> items = make_(s, face);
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
    std::shared_ptr<const Half> items;
  };
  Alike alike_;
  Make make_;
  std::mutex mutex_;
  std::vector<Kept> kept_;
};

std::shared_ptr<const std::vector<NameItem>> countryNameItems(const WorldNameSettings& s, const FontFace& face) {
  auto items = std::make_shared<std::vector<NameItem>>();
  for (CountryItem& c : countryItems(s, face)) items->push_back(std::move(c.item));
  return items;
}

}  // namespace

PlaceNameItems::PlaceNameItems(std::vector<PlaceItem> places, Look look, std::shared_ptr<const void> keep)
    : places_(std::move(places)), look_(look), keep_(std::move(keep)) {
  const DotAndName beside(look_.dotRadius);
  entries_.reserve(2 * places_.size());
  for (size_t p = 0; p < places_.size(); ++p) {
    const int dot = static_cast<int>(entries_.size());
    entries_.push_back({static_cast<uint32_t>(p), -1});
    const PlaceShape& shape = places_[p].shape;
    if (shape.isShaped && !beside.hidesName(shape.advance)) entries_.push_back({static_cast<uint32_t>(p), dot});
  }
  made_ = std::make_unique<std::atomic<const NameItem*>[]>(entries_.size());
}

PlaceNameItems::~PlaceNameItems() = default;

void PlaceNameItems::fillBare(size_t i, NameItem* item) const {
  const Entry& entry = entries_[i];
  const PlaceItem& place = places_[entry.place];
  const DotAndName beside(look_.dotRadius);
  WorldName& n = item->name;
  n.lon = place.lon;
  n.lat = place.lat;
  n.box = beside.dot;
  n.lo = place.lo;
  n.hi = place.hi;
  item->spots = NameSpots();
  if (entry.dot < 0) {
    n.kind = WorldNameKind::Dot;
    n.size = 0.0;
    n.dot = -1;
    item->spots.push_back({{0, 0}, beside.dot, beside.dot});
    return;
  }
  n.kind = WorldNameKind::PlaceName;
  n.size = look_.textSize;
  n.dot = entry.dot;
  const Box& ink = place.shape.ink;
  const double advance = place.shape.advance;
  const double pad = look_.pad;
  const double baseline = 5.0;
  const auto textBox = [&](double originX) {
    return Box{std::min(originX, originX + ink.x0 - pad), baseline + std::min(-13.0, ink.y0 - pad),
               std::max(originX + advance, originX + ink.x1 + pad), baseline + std::max(3.0, ink.y1 + pad)};
  };
  const double rightX = beside.rightX();
  const double leftX = beside.leftX(advance);
  const double nudge = 1e-6;
  Box right = textBox(rightX);
  right.x0 = std::max(right.x0, beside.dot.x1 + nudge);
  Box left = textBox(leftX);
  left.x1 = std::min(left.x1, beside.dot.x0 - nudge);
  item->spots.push_back({{rightX, baseline}, unite(right, beside.dot), right});
  item->spots.push_back({{leftX, baseline}, unite(left, beside.dot), left});
}

const NameItem& PlaceNameItems::make(size_t i) const {
  const std::lock_guard<std::mutex> lock(mutex_);
  if (const NameItem* item = made_[i].load(std::memory_order_relaxed)) return *item;
  NameItem& item = kept_.emplace_back();
  fillBare(i, &item);
  const Entry& entry = entries_[i];
  if (entry.dot >= 0) {
    const PlaceName& name = *places_[entry.place].name;
    item.name.text = name.text;
    item.sameNameKey = name.sameNameKey;
  }
  made_[i].store(&item, std::memory_order_release);
  return item;
}

WorldNameItems worldNameItems(const WorldNameSettings& settings, const FontFace& face) {
  // Never destroyed: a thread may still work out ranges while the process ends.
  static auto* countries = new KeptItems<std::vector<NameItem>>(giveSameCountryItems, countryNameItems);
  static auto* places = new KeptItems<PlaceNameItems>(giveSamePlaceItems, placeItems);
  return {countries->get(settings, face), places->get(settings, face)};
}

}  // namespace ot

/*
 * Keeps the work on a set of place levels that any least population or text size reuses.
 * keptPlaceRecords returns the PlaceRecords made for a list of levels, keeping the last two sets.
 * Each name is read on first ask, and its text gets a shared number and a capitals key. shaperFor
 * picks a face's Shaping, keeping the six most recently used, together with a scale for the text
 * size. shape then measures each text number once per face, under that Shaping's own mutex, and
 * scales the result to pixels.
 */
#include "draw/world_names/kept_place_records.hpp"

#include <algorithm>
#include <cmath>

#include "draw/text/label_common.hpp"
#include "ot/case_fold.hpp"
#include "ot/dataset.hpp"
#include "ot/labels.hpp"

namespace ot {

namespace {

// The place levels hardly change. A face's shapings hold at every text size; those of each
// bundled font and an own one are kept, so a font chosen again shapes nothing.
constexpr size_t kMostKeptSets = 2;
constexpr size_t kMostKeptShapings = 6;

}  // namespace

PlaceRecords::PlaceRecords(const std::vector<LevelSpan>& levels) {
  for (const LevelSpan& level : levels) {
    Level& l = levels_.emplace_back();
    l.data = level.data;
    // The serial lets isFor tell apart another set that later lies at the same address.
    l.serial = level.data ? level.data->serial.value() : 0;
    // Records are made for every index up front and never resized, so the reference name returns
    // stays valid while the PlaceRecords lives.
    l.records.resize(level.data ? level.data->records.size() : 0);
  }
}

bool PlaceRecords::isFor(const std::vector<LevelSpan>& levels) const {
  if (levels.size() != levels_.size()) return false;
  for (size_t l = 0; l < levels.size(); ++l)
    if (levels[l].data != levels_[l].data || (levels[l].data && levels[l].data->serial.value() != levels_[l].serial))
      return false;
  return true;
}

const PlaceName& PlaceRecords::name(size_t level, uint32_t record) {
  const std::lock_guard<std::mutex> lock(mutex_);
  Record& r = levels_[level].records[record];
  if (!r.isRead) {
    const Dataset& data = *levels_[level].data;
    r.name.text = labelText(data, data.records[record]);
    // emplace inserts only a new text, numbered by the map's size before it, so numbers run 0, 1,
    // 2 and a repeated text keeps its first number.
    r.name.textNumber = numbers_.emplace(r.name.text, static_cast<int>(numbers_.size())).first->second;
    r.name.sameNameKey = upperUtf8(r.name.text);
    r.isRead = true;
  }
  return r.name;
}

int PlaceRecords::textCount() {
  const std::lock_guard<std::mutex> lock(mutex_);
  return static_cast<int>(numbers_.size());
}

const std::vector<uint32_t>& PlaceRecords::byPopulation(size_t level) {
  const std::lock_guard<std::mutex> lock(mutex_);
  Level& l = levels_[level];
  if (!l.isRanked) {
    const Dataset& data = *l.data;
    l.byPopulation = allIndices(data.records.size());
    sortIndices(&l.byPopulation, true, [&](uint32_t i) { return data.records[i].population; });
    l.isRanked = true;
  }
  return l.byPopulation;
}

PlaceRecords::Shaper PlaceRecords::shaperFor(const FontFace& face, double textSize) {
  Shaper shaper;
  // A face or size that cannot shape returns the empty shaper without taking the lock.
  if (face.isEmpty() || !std::isfinite(textSize) || textSize <= 0.0) return shaper;
  const std::lock_guard<std::mutex> lock(mutex_);
  const auto kept = std::find_if(shapings_.begin(), shapings_.end(),
                                 [&](const std::shared_ptr<Shaping>& s) { return s->face.impl() == face.impl(); });
  if (kept != shapings_.end()) {
    // The face found moves to the back, keeping the list ordered from oldest to most recently
    // used, so the front is the one evicted.
    std::rotate(kept, kept + 1, shapings_.end());
  } else {
    // One still in use elsewhere lives on with its user.
    if (shapings_.size() >= kMostKeptShapings) shapings_.erase(shapings_.begin());
    auto s = std::make_shared<Shaping>();
    s->face = face;
    s->measurer = std::make_unique<TextMeasurer>(face);
    shapings_.push_back(std::move(s));
  }
  shaper.shaping_ = shapings_.back();
  shaper.pixelsPerUnit_ = shaper.shaping_->measurer->pixelsPerUnit(textSize);
  return shaper;
}

PlaceShape PlaceRecords::shape(const Shaper& shaper, size_t level, uint32_t record) {
  const PlaceName& n = name(level, record);
  Shaping& s = *shaper.shaping_;
  Measure m;
  {
    const std::lock_guard<std::mutex> lock(s.mutex);
    const auto number = static_cast<size_t>(n.textNumber);
    // The table grows to at least the current text count, so most numbers given later fit without
    // resizing again. textCount takes mutex_ while s.mutex is held, so the locks are always taken
    // in that order.
    if (number >= s.byText.size()) s.byText.resize(std::max(number + 1, static_cast<size_t>(textCount())));
    Measure& kept = s.byText[number];
    if (kept.state == Measure::kUntried) {
      TextMetrics units;
      // An empty text is marked failed without measuring, and a failure is kept, so it is never
      // tried again.
      kept.state = !n.text.empty() && s.measurer->measure(n.text, &units) ? Measure::kShaped : Measure::kFailed;
      kept.advance = units.advance;
      kept.ink = units.boundingBox;
    }
    m = kept;
  }
  if (m.state != Measure::kShaped) return {};
  const double k = shaper.pixelsPerUnit_;
  // A measure is kept in the face's units and scaled here: an advance of 1000 units at 0.016
  // pixels per unit gives 16 pixels.
  return {true, m.advance * k, Box{m.ink.x0 * k, m.ink.y0 * k, m.ink.x1 * k, m.ink.y1 * k}};
}

std::shared_ptr<PlaceRecords> keptPlaceRecords(const std::vector<LevelSpan>& levels) {
  static std::mutex mutex;
  // Never destroyed: a thread may still build items while the process ends.
  static auto* kept = new std::vector<std::shared_ptr<PlaceRecords>>();
  const std::lock_guard<std::mutex> lock(mutex);
  for (const std::shared_ptr<PlaceRecords>& records : *kept)
    if (records->isFor(levels)) return records;
  // The oldest set is dropped first; callers still holding its shared_ptr keep it alive.
  if (kept->size() >= kMostKeptSets) kept->erase(kept->begin());
  kept->push_back(std::make_shared<PlaceRecords>(levels));
  return kept->back();
}

}  // namespace ot

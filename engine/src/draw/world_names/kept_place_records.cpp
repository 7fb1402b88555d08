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
    l.serial = level.data ? level.data->serial.value() : 0;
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
  Record& r = levels_[level].records[record];
  if (!r.isRead) {
    const Dataset& data = *levels_[level].data;
    r.name.text = labelText(data, data.records[record]);
    r.name.textNumber = numbers_.emplace(r.name.text, static_cast<int>(numbers_.size())).first->second;
    r.isRead = true;
  }
  return r.name;
}

const std::vector<uint32_t>& PlaceRecords::byPopulation(size_t level) {
  Level& l = levels_[level];
  if (!l.isRanked) {
    const Dataset& data = *l.data;
    l.byPopulation = allIndices(data.records.size());
    sortIndices(&l.byPopulation, true, [&](uint32_t i) { return data.records[i].population; });
    l.isRanked = true;
  }
  return l.byPopulation;
}

bool PlaceRecords::shapeAt(const FontFace& face, double textSize) {
  if (face.isEmpty() || !std::isfinite(textSize) || textSize <= 0.0) return false;
  const auto kept = std::find_if(shapings_.begin(), shapings_.end(),
                                 [&](const std::unique_ptr<Shaping>& s) { return s->face.impl() == face.impl(); });
  if (kept != shapings_.end()) {
    std::rotate(kept, kept + 1, shapings_.end());
  } else {
    if (shapings_.size() >= kMostKeptShapings) shapings_.erase(shapings_.begin());
    auto s = std::make_unique<Shaping>();
    s->face = face;
    s->measurer = std::make_unique<TextMeasurer>(face);
    shapings_.push_back(std::move(s));
  }
  pixelsPerUnit_ = shapings_.back()->measurer->pixelsPerUnit(textSize);
  return true;
}

PlaceShape PlaceRecords::shape(size_t level, uint32_t record) {
  Shaping& s = *shapings_.back();
  PlaceName& n = levels_[level].records[record].name;
  name(level, record);
  if (static_cast<size_t>(n.textNumber) >= s.byText.size()) s.byText.resize(static_cast<size_t>(textCount()));
  Measure& m = s.byText[static_cast<size_t>(n.textNumber)];
  if (m.state == Measure::kUntried) {
    TextMetrics units;
    m.state = !n.text.empty() && s.measurer->measure(n.text, &units) ? Measure::kShaped : Measure::kFailed;
    m.advance = units.advance;
    m.ink = units.boundingBox;
  }
  if (m.state != Measure::kShaped) return {};
  if (n.sameNameKey.empty()) n.sameNameKey = upperUtf8(n.text);
  const double k = pixelsPerUnit_;
  return {true, m.advance * k, Box{m.ink.x0 * k, m.ink.y0 * k, m.ink.x1 * k, m.ink.y1 * k}};
}

std::shared_ptr<PlaceRecords> keptPlaceRecords(const std::vector<LevelSpan>& levels) {
  static std::mutex mutex;
  // Never destroyed: a thread may still build items while the process ends.
  static auto* kept = new std::vector<std::shared_ptr<PlaceRecords>>();
  const std::lock_guard<std::mutex> lock(mutex);
  for (const std::shared_ptr<PlaceRecords>& records : *kept)
    if (records->isFor(levels)) return records;
  if (kept->size() >= kMostKeptSets) kept->erase(kept->begin());
  kept->push_back(std::make_shared<PlaceRecords>(levels));
  return kept->back();
}

}  // namespace ot

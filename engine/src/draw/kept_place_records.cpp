/*
 * Reads place names, population rankings and text shapes for a set of place-level datasets only
 * when first asked, and keeps recent sets for the whole process. A PlaceRecords matches a level
 * list when each level has the same data pointer and serial. shapeAt selects or creates the
 * shaping for a face and text size and makes it the last. shape then works in that last shaping,
 * so shapeAt must come first.
 */
#include "draw/kept_place_records.hpp"

#include <algorithm>

#include "draw/label_common.hpp"
#include "ot/dataset.hpp"
#include "ot/labels.hpp"

namespace ot {

namespace {

// The place levels hardly change; a slider over the text size passes many sizes, each shaping
// every chosen name again: only the last few are kept.
constexpr size_t kMostKeptSets = 2;
// At most four shapings; the least recently used is dropped first.
constexpr size_t kMostKeptShapings = 4;

}  // namespace

PlaceRecords::PlaceRecords(const std::vector<LevelSpan>& levels) {
  for (const LevelSpan& level : levels) {
    Level& l = levels_.emplace_back();
    l.data = level.data;
    // A missing level gets serial 0 and no records.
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
    // emplace keeps the first number given to a text, so equal texts share one textNumber; the
    // first distinct text gets 0, the third gets 2.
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
  for (size_t i = 0; i < shapings_.size(); ++i) {
    if (shapings_[i]->face.impl() != face.impl() || shapings_[i]->textSize != textSize) continue;
    // Moves the match to the back, the most recently used place, keeping the others in order.
    std::rotate(shapings_.begin() + i, shapings_.begin() + i + 1, shapings_.end());
    return !shapings_.back()->font.isEmpty();
  }
  if (shapings_.size() >= kMostKeptShapings) shapings_.erase(shapings_.begin());
  auto s = std::make_unique<Shaping>();
  s->face = face;
  s->textSize = textSize;
  // A failed font is kept too, so a failing face and size are not tried again until evicted.
  s->font.create(face, textSize);
  for (const Level& level : levels_) {
    // One shape slot and one tried flag per record of each level.
    s->levels.emplace_back(level.records.size());
    s->tried.emplace_back(level.records.size(), false);
  }
  shapings_.push_back(std::move(s));
  return !shapings_.back()->font.isEmpty();
}

const PlaceShape& PlaceRecords::shape(size_t level, uint32_t record) {
  // Always the last shaping, the one picked by the latest shapeAt.
  Shaping& s = *shapings_.back();
  PlaceShape& shape = s.levels[level][record];
  if (!s.tried[level][record]) {
    PlaceName& n = levels_[level].records[record].name;
    // Fills n, which refers to this same record's name, before it is read.
    name(level, record);
    shape.isShaped = !n.text.empty() && s.font.shape(n.text, &run_);
    if (shape.isShaped) {
      shape.advance = run_.advance;
      shape.ink = s.font.metrics(run_).boundingBox;
      // The key is worked out once per record and shared by all shapings.
      if (n.sameNameKey.empty()) n.sameNameKey = upperUtf8(n.text);
    }
    // Set even when shaping fails, so a failed or empty name is not shaped again in this shaping.
    s.tried[level][record] = true;
  }
  return shape;
}

std::shared_ptr<PlaceRecords> keptPlaceRecords(const std::vector<LevelSpan>& levels) {
  static std::mutex mutex;
  // Never destroyed: a thread may still build items while the process ends.
  static auto* kept = new std::vector<std::shared_ptr<PlaceRecords>>();
  // The lock guards both the search and the update of the kept list.
  const std::lock_guard<std::mutex> lock(mutex);
  for (const std::shared_ptr<PlaceRecords>& records : *kept)
    if (records->isFor(levels)) return records;
  // Drops the earliest added set; a match is returned without being moved, so the order is by
  // addition, not by use. Holders of a dropped set keep it alive through their shared_ptr.
  if (kept->size() >= kMostKeptSets) kept->erase(kept->begin());
  kept->push_back(std::make_shared<PlaceRecords>(levels));
  return kept->back();
}

}  // namespace ot

#pragma once
// What the world places' records give whatever the least population: each name's text, its key
// in capitals and its shaping at the places' text size, and each level's records by population.
// A slider over the least population chooses other places at every step; these are worked out
// once and kept.

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "ot/font.hpp"
#include "ot/geometry2d.hpp"
#include "ot/world_names.hpp"

namespace ot {

struct PlaceName {
  std::string text;         // the record's display text
  int textNumber = -1;      // equal texts, in any level, have equal numbers
  std::string sameNameKey;  // the text in capitals, once the text is shaped
};

struct PlaceShape {
  bool isShaped = false;  // the text is not empty and shapes; then:
  double advance = 0.0;
  Box ink;
};

// The records of one set of place levels; each answer is worked out the first time it is asked
// for. One thread at a time: hold lock() while asking.
class PlaceRecords {
 public:
  explicit PlaceRecords(const std::vector<LevelSpan>& levels);

  bool isFor(const std::vector<LevelSpan>& levels) const;
  std::unique_lock<std::mutex> lock() { return std::unique_lock<std::mutex>(mutex_); }

  // The record's text and its number.
  const PlaceName& name(size_t level, uint32_t record);
  // Every text number given so far is below this.
  int textCount() const { return static_cast<int>(numbers_.size()); }
  // The level's records, the most populous first (NaN last), among equals in the set's order.
  const std::vector<uint32_t>& byPopulation(size_t level);

  // Sets the face and text size names are shaped at; the shapings at the last few are kept.
  // False when the face makes no font at that size: then nothing is shaped.
  bool shapeAt(const FontFace& face, double textSize);
  // After shapeAt gave true: the record's text shaped at that face and size; its name then holds
  // its key in capitals too.
  const PlaceShape& shape(size_t level, uint32_t record);

 private:
  struct Record {
    PlaceName name;
    bool isRead = false;
  };
  struct Level {
    const Dataset* data = nullptr;
    uint64_t serial = 0;  // another set may later lie at the same address
    std::vector<Record> records;  // made for every record at once
    std::vector<uint32_t> byPopulation;
    bool isRanked = false;
  };
  struct Shaping {
    FontFace face;  // held, so that no other face takes its place
    double textSize = 0.0;
    Font font;
    std::vector<std::vector<PlaceShape>> levels;  // per level, per record
    std::vector<std::vector<bool>> tried;
  };

  std::mutex mutex_;
  std::vector<Level> levels_;
  std::unordered_map<std::string, int> numbers_;
  std::vector<std::unique_ptr<Shaping>> shapings_;  // the last at the back
  GlyphRun run_;
};

// The records of the levels' data sets, kept for the last few sets.
std::shared_ptr<PlaceRecords> keptPlaceRecords(const std::vector<LevelSpan>& levels);

}  // namespace ot

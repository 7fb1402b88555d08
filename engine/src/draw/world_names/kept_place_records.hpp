#pragma once
// What the world places' records give whatever the least population and text size: each name's
// text, its key in capitals and its shaping with each of the last few faces, and each level's
// records by population. A slider over the least population or the text size chooses or sizes
// the places anew at every step; these are worked out once and kept.

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "gfx/text_measurer.hpp"
#include "ot/font.hpp"
#include "ot/geometry2d.hpp"
#include "ot/world_names.hpp"

namespace ot {

struct PlaceName {
  std::string text;         // the record's display text
  int textNumber = -1;      // equal texts, in any level, have equal numbers
  std::string sameNameKey;  // the text in capitals, once the text is shaped
};

// A name's text shaped at the places' text size.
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

  // Sets the face and text size names are shaped at. A name's shaping holds at every size, so it
  // is kept per face, for the last few faces. False when the face makes no font at that size:
  // then nothing is shaped.
  bool shapeAt(const FontFace& face, double textSize);
  // After shapeAt gave true: the record's text shaped at that face and size; its name then holds
  // its key in capitals too.
  PlaceShape shape(size_t level, uint32_t record);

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
  // A text's shaping in the face's units.
  struct Measure {
    enum : uint8_t { kUntried, kFailed, kShaped } state = kUntried;
    double advance = 0.0;
    Box ink;
  };
  struct Shaping {
    FontFace face;  // held, so that no other face takes its place
    std::unique_ptr<TextMeasurer> measurer;
    std::vector<Measure> byText;  // by text number: a place of several levels is shaped once
  };

  std::mutex mutex_;
  std::vector<Level> levels_;
  std::unordered_map<std::string, int> numbers_;
  std::vector<std::unique_ptr<Shaping>> shapings_;  // the last at the back
  double pixelsPerUnit_ = 0.0;  // at the text size asked for last
};

// The records of the levels' data sets, kept for the last few sets.
std::shared_ptr<PlaceRecords> keptPlaceRecords(const std::vector<LevelSpan>& levels);

}  // namespace ot

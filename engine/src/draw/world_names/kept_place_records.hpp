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
  std::string sameNameKey;  // the text in capitals
};

// A name's text shaped at the places' text size.
struct PlaceShape {
  bool isShaped = false;  // the text is not empty and shapes; then:
  double advance = 0.0;
  Box ink;
};

// The records of one set of place levels; each answer is worked out the first time it is asked
// for. Threads may ask at once: the records' names are read under one lock, each face's measures
// under a lock of their own, so that threads after other text sizes or faces wait only while one
// answer is worked out, not while the other makes its items.
class PlaceRecords {
 private:
  struct Shaping;

 public:
  explicit PlaceRecords(const std::vector<LevelSpan>& levels);

  bool isFor(const std::vector<LevelSpan>& levels) const;

  // The record's text, its number and key; the same from the first ask on.
  const PlaceName& name(size_t level, uint32_t record);
  // Every text number given so far is below this.
  int textCount();
  // The level's records, the most populous first (NaN last), among equals in the set's order.
  const std::vector<uint32_t>& byPopulation(size_t level);

  // Names shaped in one face at one text size. A name's shaping holds at every size, so it is kept
  // per face, for the last few faces.
  class Shaper {
   public:
    explicit operator bool() const { return shaping_ != nullptr; }

   private:
    friend class PlaceRecords;
    std::shared_ptr<Shaping> shaping_;
    double pixelsPerUnit_ = 0.0;
  };
  // An empty shaper when the face makes no font at that size: then nothing is shaped.
  Shaper shaperFor(const FontFace& face, double textSize);
  // The record's text shaped by `shaper` (not empty).
  PlaceShape shape(const Shaper& shaper, size_t level, uint32_t record);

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
    std::mutex mutex;
    std::unique_ptr<TextMeasurer> measurer;
    std::vector<Measure> byText;  // by text number: a place of several levels is shaped once
  };

  std::mutex mutex_;  // the levels, the text numbers and the list of shapings
  std::vector<Level> levels_;
  std::unordered_map<std::string, int> numbers_;
  std::vector<std::shared_ptr<Shaping>> shapings_;  // the last at the back
};

// The records of the levels' data sets, kept for the last few sets.
std::shared_ptr<PlaceRecords> keptPlaceRecords(const std::vector<LevelSpan>& levels);

}  // namespace ot

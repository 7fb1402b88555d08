#pragma once
// Builds .otd data sets: items with their texts and rings, written as the loader reads them.
//
//   ot::OtdWriter writer(1000000, 110);
//   ot::OtdItem item;
//   item.name = "Island";
//   item.rings.push_back({{{-20.0, 63.0}, {-13.0, 63.0}, {-13.0, 67.0}}});
//   writer.add(item);
//   writer.writeFile("island.otd", &err);

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "ot/dataset.hpp"

namespace ot {

struct OtdRing {
    std::vector<Point> points;
    uint32_t flags = 0;  // kRingHole, kRingOpen
    uint32_t part = 0;
};

// One item as the tools describe it; the writer turns the texts into string-table offsets
// and packs the rings after those of the items added before.
struct OtdItem {
    std::string name;
    std::string iso;
    std::string continent;
    std::string region;
    std::string subregion;
    std::string economy;
    std::string income;
    std::string kind;
    std::string localName;
    double population = 0.0;
    double gdp = 0.0;
    float labelLon = 0.0f;
    float labelLat = 0.0f;
    // The bounding box; with `boundsFromRings` it is taken from the ring points instead
    // (items without points keep the values given here).
    bool boundsFromRings = true;
    float minLon = 0.0f;
    float minLat = 0.0f;
    float maxLon = 0.0f;
    float maxLat = 0.0f;
    float rank = 0.0f;
    float minZoom = std::numeric_limits<float>::quiet_NaN();
    float maxZoom = std::numeric_limits<float>::quiet_NaN();
    std::vector<OtdRing> rings;
};

class OtdWriter {
public:
    // `quantization`: coordinate units per degree (at least 1); `level`: detail level in metres.
    explicit OtdWriter(int32_t quantization = 1000000, uint32_t level = 0);

    // Adds one item and its rings; returns its record index.
    uint32_t add(const OtdItem& item);

    // Offset of `text` in the string table, adding it once. Texts end at their first NUL;
    // the empty text is offset 0.
    uint32_t addString(std::string_view text);

    // Adds a ring of no item (records refer to rings by index); returns its ring index.
    uint32_t addRing(const OtdRing& ring);

    // Adds a record as it is, string offsets and ring references included; returns its index.
    uint32_t addRecord(const CountryRecord& record);

    size_t recordCount() const { return records_.size(); }
    size_t ringCount() const { return rings_.size(); }

    // The whole file.
    std::vector<uint8_t> bytes() const;
    // Writes the file; false with a German message (naming the path) in *err when it fails.
    bool writeFile(const std::string& path, std::string* err = nullptr) const;

private:
    int32_t quantization_;
    uint32_t level_;
    uint64_t pointCount_ = 0;
    std::vector<CountryRecord> records_;
    std::vector<RingRecord> rings_;
    std::vector<uint8_t> geometry_;
    std::vector<char> strings_;
    std::unordered_map<std::string, uint32_t> stringOffsets_;
};

namespace otd {
// Zigzag: 0, -1, 1, -2 ... become 0, 1, 2, 3 ...
uint32_t zigzag(int32_t value);
// Appends `value` as unsigned LEB128 (at most five bytes).
void appendVarint(std::vector<uint8_t>* out, uint32_t value);
// Degrees to quantised units, rounded to the nearest unit and held within 32 bits.
int32_t quantize(double degrees, int32_t quantization);
// Overwrites a little-endian 32-bit value, e.g. a header field of a finished file.
void putU32(std::vector<uint8_t>* bytes, size_t offset, uint32_t value);
}  // namespace otd

}  // namespace ot

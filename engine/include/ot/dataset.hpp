#pragma once
// One loaded .otd data set: item records, rings, their coordinate deltas and a string table.
//
// File layout (little-endian): a 40-byte header, 96-byte item records, 16-byte ring records,
// the geometry block (zigzag LEB128 coordinate deltas per ring) and the NUL-terminated string table.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace ot {

// One decoded coordinate pair, in degrees.
struct Point {
    double lon = 0.0;
    double lat = 0.0;
};

// One item of a data set (country, lake, border, place, road, building, station...), stored verbatim.
// The string fields are byte offsets into the data set's string table.
struct CountryRecord {
    uint32_t name;
    uint32_t iso;
    uint32_t continent;
    uint32_t region;
    uint32_t subregion;
    uint32_t economy;  // in building layers the height tag "ot-height-m:<metres>"
    uint32_t income;
    uint32_t kind;
    uint32_t firstRing;
    uint32_t ringCount;
    double population;
    double gdp;  // millions of US dollars
    float labelLon;
    float labelLat;
    float minLon;
    float minLat;
    float maxLon;
    float maxLat;
    float rank;     // lower comes first
    float minZoom;  // not finite: unset
    float maxZoom;  // not finite: unset
    uint32_t localName;  // German display name, preferred over `name` when not empty
};

// A package's own credits line, in the `economy` text of a place package's anchor or of a route
// record, after this tag. Packages this system generated itself carry one; imported ones do not.
constexpr char kCreditsTag[] = "ot-credits:";

// The credits line that `economy` carries, or "" when it carries none.
std::string creditsOf(const char* economy);

// The other names a world place or country is found by (a Natural Earth name it does not show,
// its spelling in its own language, the gazetteer's names), after this tag and separated by
// kOtherNamesSeparator, in the `economy` text of a place or the `kind` text of a country: fields
// these layers leave empty otherwise, so readers that do not know the tag lose nothing.
constexpr char kOtherNamesTag[] = "ot-names:";
constexpr char kOtherNamesSeparator = '|';

// The names after kOtherNamesTag in the record's `economy` or `kind`, separated by
// kOtherNamesSeparator; "" when neither carries the tag.
struct Dataset;
const char* otherNamesOf(const Dataset& set, const CountryRecord& record);

// Ring flag bits.
constexpr uint32_t kRingHole = 1u;
constexpr uint32_t kRingOpen = 2u;

struct RingRecord {
    uint32_t pointCount;
    uint32_t geometryOffset;  // byte offset of the first pair in the geometry block
    uint32_t flags;           // kRingHole, kRingOpen; 0 is an outer closed ring
    uint32_t part;            // shared by an outer ring and its holes
};

// The records are copied straight from the file, so their layout is the file's.
static_assert(sizeof(CountryRecord) == 96);
static_assert(offsetof(CountryRecord, firstRing) == 32);
static_assert(offsetof(CountryRecord, population) == 40);
static_assert(offsetof(CountryRecord, gdp) == 48);
static_assert(offsetof(CountryRecord, labelLon) == 56);
static_assert(offsetof(CountryRecord, minLon) == 64);
static_assert(offsetof(CountryRecord, rank) == 80);
static_assert(offsetof(CountryRecord, maxZoom) == 88);
static_assert(offsetof(CountryRecord, localName) == 92);
static_assert(sizeof(RingRecord) == 16);
static_assert(offsetof(RingRecord, part) == 12);

// Sizes and header field offsets of the container, shared by the loader, the writer and tools.
namespace otd {
constexpr size_t kHeaderSize = 40;
constexpr size_t kRecordSize = sizeof(CountryRecord);
constexpr size_t kRingSize = sizeof(RingRecord);
constexpr uint32_t kVersion = 3;
constexpr size_t kMagicOffset = 0;
constexpr size_t kVersionOffset = 4;
constexpr size_t kLevelOffset = 8;
constexpr size_t kRecordCountOffset = 12;
constexpr size_t kRingCountOffset = 16;
constexpr size_t kPointCountOffset = 20;
constexpr size_t kGeometryBytesOffset = 24;
constexpr size_t kStringBytesOffset = 28;
constexpr size_t kQuantizationOffset = 32;
}  // namespace otd

struct DecodedRings;

// Holds a data set's rings once decoded, built by the first drawing call that needs them and then
// shared read-only by every thread. A copy starts empty and decodes its own set.
class DecodedRingsSlot {
public:
    DecodedRingsSlot() = default;
    DecodedRingsSlot(const DecodedRingsSlot&) {}
    DecodedRingsSlot& operator=(const DecodedRingsSlot&);
    // The decoded rings of `set`, decoded anew when its geometry or ring table changed since.
    std::shared_ptr<const DecodedRings> get(const Dataset& set) const;
    void reset();

private:
    mutable std::mutex mutex_;
    mutable std::shared_ptr<const DecodedRings> rings_;
};

// A number no other data set of this process has carried: a set takes a new one when it is made,
// copied or loaded, so that what was worked out for one set is never taken for another set that
// later lies at the same address.
class DatasetSerial {
public:
    DatasetSerial() : value_(next()) {}
    DatasetSerial(const DatasetSerial&) : value_(next()) {}
    DatasetSerial& operator=(const DatasetSerial&) {
        renew();
        return *this;
    }
    void renew() { value_ = next(); }
    uint64_t value() const { return value_; }

private:
    static uint64_t next();
    uint64_t value_;
};

struct Dataset {
    std::vector<uint8_t> geometry;
    std::vector<char> strings;  // ends with a NUL byte after a successful load
    std::vector<CountryRecord> records;
    std::vector<RingRecord> rings;
    std::string path;
    int32_t level = 0;
    int32_t quantization = 1;
    uint64_t points = 0;
    DecodedRingsSlot decoded;
    DatasetSerial serial;

    // Reads and checks one file. On failure the four vectors are emptied, *err (if given) receives
    // a German message naming the file, and path, level, quantization and points keep their values.
    bool load(const std::string& path, std::string* err = nullptr);

    // The text at `offset` of the string table; "" when the offset lies outside it.
    const char* str(uint32_t offset) const;

    // Replaces *out with the ring's points. A damaged ring yields the points that fit in the
    // geometry block, so callers take out->size() as the truth.
    void decodeRing(const RingRecord& ring, std::vector<Point>* out) const;

    // A record's names are its own (display and default name) and its other names (otherNamesOf).
    // Country named `query` (the query trimmed), in passes: an own name spelled as the query, then
    // an own name equal to it with accents and case left aside (lookupForm: "SUDAFRIKA" and "Iași"
    // find "Südafrika" and "Iaşi"; typed ae, oe and ue stand for ä, ö and ü: "Oesterreich"), then
    // the same two for the other names, then a 3-letter ISO code, then (unless `exactOnly`) the
    // first name of any kind containing the query, accents and case left aside. Case is folded
    // the Unicode way ("МОСКВА"). *partial (when given) tells whether the match came from that
    // last pass. The first record in file order wins each pass; -1 when none matches.
    int findCountry(const std::string& query, bool* partial, bool exactOnly) const;

    // Place named `query`: a name spelled as the query, then one equal to it with accents and case
    // left aside, then (unless `exactOnly`) one containing it. Within an exact pass the weightiest
    // match wins: its population, doubled for a country's capital, a hundredth of it when only an
    // other name matched; within the containing pass the most populous. The first one on ties; a
    // population of -1 or less never wins. -1 when none matches.
    int findPlace(const std::string& query, bool exactOnly) const;
};

// World detail level in metres (110, 50 or 10) for a view's linear scale.
int chooseDetailLevel(double scale);

// The view scales at which chooseDetailLevel picks `level`: from `from` on, below `to`; empty for
// a level it never picks.
struct ScaleSpan {
    double from = 0.0;
    double to = 0.0;
};
ScaleSpan detailLevelScales(int level);

}  // namespace ot

#pragma once
// A whole .otd file held in memory: its header fields, where its blocks lie, and the data set built
// from it. Loaders that check more than the general rules read a file once and build from the
// very bytes they checked.

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "ot/dataset.hpp"

namespace ot::otd {

// The little-endian header field at `offset`; the image holds at least the header.
inline uint32_t readU32(const std::vector<uint8_t>& image, size_t offset) {
    uint32_t value = 0;
    std::memcpy(&value, image.data() + offset, sizeof value);
    return value;
}

inline bool hasMagic(const std::vector<uint8_t>& image) {
    return std::memcmp(image.data() + kMagicOffset, "OTD1", 4) == 0;
}

// The header's counts and the block positions they imply. The blocks lie inside the image only
// when `fileSize` equals the image's size.
struct Layout {
    uint64_t recordCount = 0;
    uint64_t ringCount = 0;
    uint64_t pointCount = 0;
    uint64_t geometryBytes = 0;
    uint64_t stringBytes = 0;
    size_t ringsAt = 0;
    size_t geometryAt = 0;
    size_t stringsAt = 0;
    uint64_t fileSize = 0;
};

// Reads the layout from an image of at least the header's size. The 32-bit counts cannot
// overflow the 64-bit sums.
inline Layout readLayout(const std::vector<uint8_t>& image) {
    Layout l;
    l.recordCount = readU32(image, kRecordCountOffset);
    l.ringCount = readU32(image, kRingCountOffset);
    l.pointCount = readU32(image, kPointCountOffset);
    l.geometryBytes = readU32(image, kGeometryBytesOffset);
    l.stringBytes = readU32(image, kStringBytesOffset);
    l.ringsAt = kHeaderSize + kRecordSize * l.recordCount;
    l.geometryAt = l.ringsAt + kRingSize * l.ringCount;
    l.stringsAt = l.geometryAt + l.geometryBytes;
    l.fileSize = l.stringsAt + l.stringBytes;
    return l;
}

// Imported package files (place and route packages) store exactly this many units per degree.
constexpr uint32_t kPackageQuantization = 1000000;

// The header rules every imported package file shares: magic, version, the package quantisation
// and the exact size the counts give.
inline bool packageHeaderValid(const std::vector<uint8_t>& image, const Layout& layout) {
    return hasMagic(image) && readU32(image, kVersionOffset) == kVersion &&
           readU32(image, kQuantizationOffset) == kPackageQuantization && layout.fileSize == image.size();
}

// An imported package file's string table (not empty) begins with NUL and the file ends with one,
// so offset 0 is the empty text and every text ends inside the table.
inline bool packageStringsFramed(const std::vector<uint8_t>& image, const Layout& layout) {
    return image[layout.stringsAt] == 0 && image.back() == 0;
}

// The nine string offsets of a record.
inline std::array<uint32_t, 9> stringOffsets(const CountryRecord& r) {
    return {r.name, r.iso, r.continent, r.region, r.subregion, r.economy, r.income, r.kind, r.localName};
}

// All nine string offsets of a record lie inside a table of `stringBytes`.
inline bool stringOffsetsInside(const CountryRecord& r, uint64_t stringBytes) {
    for (uint32_t offset : stringOffsets(r))
        if (offset >= stringBytes) return false;
    return true;
}

}  // namespace ot::otd

namespace ot {

// The general reader's checks over a whole file image, then *set filled from it; `path` names the
// file in messages and is stored in the set. On failure the four vectors are emptied, *err (when
// given) receives the message, and the rest of *set keeps its values. On success *err is left
// as it was.
bool loadDatasetImage(const std::vector<uint8_t>& image, const std::string& path, Dataset* set, std::string* err);

}  // namespace ot

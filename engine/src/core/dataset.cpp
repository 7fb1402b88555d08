#include "ot/dataset.hpp"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/otd_image.hpp"
#include "ot/regular_file.hpp"
#include "core/varint.hpp"

namespace ot {

static_assert(std::endian::native == std::endian::little, "records are copied from the little-endian file as they are");

uint64_t DatasetSerial::next() {
    static std::atomic<uint64_t> last{0};
    return last.fetch_add(1, std::memory_order_relaxed) + 1;
}

namespace {

// Empties the set as every failed load does and reports `message`.
bool failLoad(Dataset* set, std::string* err, const std::string& message) {
    set->decoded.reset();
    set->serial.renew();
    set->geometry.clear();
    set->strings.clear();
    set->records.clear();
    set->rings.clear();
    if (err) *err = message;
    return false;
}

// The longest text a record may name. Real names, codes and tags are far shorter; without a
// limit, records that all name one huge text would cost its length each time a name is read.
constexpr size_t kMaxTextBytes = 1024;

// Whether every text that a record names inside the table is at most kMaxTextBytes long. Each
// byte of the table is searched once, however many records share a text.
bool textsWithinLimit(const Dataset& set) {
    std::vector<uint32_t> starts;
    starts.reserve(set.records.size() * 9);
    for (const CountryRecord& record : set.records)
        for (uint32_t offset : otd::stringOffsets(record))
            if (offset < set.strings.size()) starts.push_back(offset);
    std::sort(starts.begin(), starts.end());
    starts.erase(std::unique(starts.begin(), starts.end()), starts.end());
    const char* table = set.strings.data();
    size_t end = 0;  // the NUL that ends the text at the last start; the table ends with one
    bool searched = false;
    for (uint32_t start : starts) {
        if (!searched || end < start) {
            const void* nul = std::memchr(table + start, 0, set.strings.size() - start);
            end = static_cast<size_t>(static_cast<const char*>(nul) - table);
            searched = true;
        }
        if (end - start > kMaxTextBytes) return false;
    }
    return true;
}

// The header's own checks, in the order the loader reports them, for a file of `fileSize` bytes;
// `image` holds at least the header.
bool checkHeader(const std::vector<uint8_t>& image, uint64_t fileSize, const std::string& filePath, Dataset* set,
                 std::string* err) {
    if (!otd::hasMagic(image)) return failLoad(set, err, "keine .otd-Datei: " + filePath);
    if (otd::readU32(image, otd::kVersionOffset) != otd::kVersion)
        return failLoad(set, err, "veraltete oder unbekannte Formatversion in " + filePath);
    const int32_t quant = static_cast<int32_t>(otd::readU32(image, otd::kQuantizationOffset));
    if (quant < 1) return failLoad(set, err, "ungueltiger Quantisierungsfaktor in " + filePath);
    const otd::Layout layout = otd::readLayout(image);
    if (layout.fileSize != fileSize) {
        char message[256];
        std::snprintf(message, sizeof message, "Groesse passt nicht: erwartet %zu, gelesen %zu (%s)",
                      static_cast<size_t>(layout.fileSize), static_cast<size_t>(fileSize), filePath.c_str());
        return failLoad(set, err, message);
    }
    return true;
}

// An empty table has no storage: memcpy must not see its null pointer.
template <typename Record>
void copyTable(const uint8_t* from, size_t count, std::vector<Record>* to) {
    to->resize(count);
    if (count > 0) std::memcpy(to->data(), from, sizeof(Record) * count);
}

}  // namespace

bool loadDatasetImage(const std::vector<uint8_t>& image, const std::string& filePath, Dataset* set, std::string* err) {
    if (image.size() < otd::kHeaderSize) return failLoad(set, err, "Datei zu klein: " + filePath);
    if (!checkHeader(image, image.size(), filePath, set, err)) return false;
    const int32_t quant = static_cast<int32_t>(otd::readU32(image, otd::kQuantizationOffset));
    const otd::Layout layout = otd::readLayout(image);

    const uint8_t* bytes = image.data();
    set->decoded.reset();
    set->serial.renew();
    copyTable(bytes + otd::kHeaderSize, layout.recordCount, &set->records);
    copyTable(bytes + layout.ringsAt, layout.ringCount, &set->rings);
    set->geometry.assign(bytes + layout.geometryAt, bytes + layout.stringsAt);
    set->strings.assign(bytes + layout.stringsAt, bytes + image.size());
    if (set->strings.empty() || set->strings.back() != '\0') set->strings.push_back('\0');

    // Every pair takes at least two bytes, so rings that share no bytes decode at most half as many
    // points as the block has bytes. A damaged ring may claim more and is decoded up to the block's
    // end; rings that together could decode more points than the block has bytes would make every
    // frame's work grow with rings × bytes, and are refused.
    uint64_t decodablePoints = 0;
    for (const RingRecord& ring : set->rings) {
        if (ring.geometryOffset > set->geometry.size())
            return failLoad(set, err, "Ring zeigt ausserhalb der Geometrie: " + filePath);
        decodablePoints += std::min<uint64_t>(ring.pointCount, (set->geometry.size() - ring.geometryOffset) / 2);
    }
    if (decodablePoints > set->geometry.size())
        return failLoad(set, err, "Ringe beanspruchen mehr Punkte, als die Geometrie fasst: " + filePath);
    for (const CountryRecord& record : set->records) {
        if (uint64_t{record.firstRing} + record.ringCount > set->rings.size())
            return failLoad(set, err, "Land verweist auf nicht vorhandene Ringe: " + filePath);
    }

    if (!textsWithinLimit(*set)) return failLoad(set, err, "Text laenger als 1024 Bytes in " + filePath);

    set->path = filePath;
    set->level = static_cast<int32_t>(otd::readU32(image, otd::kLevelOffset));
    set->quantization = quant;
    set->points = layout.pointCount;
    return true;
}

bool Dataset::load(const std::string& filePath, std::string* err) {
    struct stat st {};
    int failure = 0;
    const int fd = files::openRegular(filePath, O_RDONLY, 0, &st, &failure);
    // Only a regular file is read: a folder would report a bogus size, a FIFO never ends.
    if (fd < 0) return failLoad(this, err, files::openFailureMessage(filePath, failure));
    const auto size = static_cast<uint64_t>(st.st_size);
    // Only the header is read until it has vouched for the file's size, so a large file that is
    // no valid data set costs nothing.
    std::vector<uint8_t> bytes(otd::kHeaderSize, 0);
    const bool headerRead = size >= otd::kHeaderSize && files::readFully(fd, bytes.data(), bytes.size());
    const bool sizeValid = headerRead && checkHeader(bytes, size, filePath, this, err);
    bool bodyRead = false;
    if (sizeValid) {
        bytes.resize(static_cast<size_t>(size));
        bodyRead = files::readFully(fd, bytes.data() + otd::kHeaderSize, bytes.size() - otd::kHeaderSize);
    }
    ::close(fd);
    if (size < otd::kHeaderSize) return failLoad(this, err, "Datei zu klein: " + filePath);
    if (!headerRead || (sizeValid && !bodyRead)) return failLoad(this, err, "Datei unvollstaendig gelesen: " + filePath);
    if (!sizeValid) return false;
    if (!loadDatasetImage(bytes, filePath, this, err)) return false;
    if (err) err->clear();
    return true;
}

std::string creditsOf(const char* economy) {
    // Drawn in one line at the foot of the frame: short, and no control characters.
    constexpr size_t kLongest = 160;
    const size_t tag = sizeof kCreditsTag - 1;
    if (!economy || std::strncmp(economy, kCreditsTag, tag) != 0) return {};
    const std::string text = economy + tag;
    if (text.empty() || text.size() > kLongest) return {};
    for (const char c : text)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return {};
    return text;
}

const char* Dataset::str(uint32_t offset) const {
    return offset < strings.size() ? strings.data() + offset : "";
}

void Dataset::decodeRing(const RingRecord& ring, std::vector<Point>* out) const {
    out->clear();
    if (ring.pointCount == 0 || ring.geometryOffset >= geometry.size()) return;
    // Every pair takes at least two bytes, so a damaged count cannot ask for more room than the block holds.
    const size_t available = geometry.size() - ring.geometryOffset;
    out->reserve(std::min<size_t>(ring.pointCount, available / 2));

    const uint8_t* data = geometry.data();
    size_t pos = ring.geometryOffset;
    // Running sums wrap like the 32-bit writer's deltas; unsigned arithmetic keeps that defined.
    uint32_t sumLon = 0;
    uint32_t sumLat = 0;
    const double factor = 1.0 / quantization;
    for (uint32_t i = 0; i < ring.pointCount; ++i) {
        int32_t dLon = 0;
        int32_t dLat = 0;
        if (!otd::readVarint(data, geometry.size(), &pos, &dLon, otd::FifthByte::lowBitsOnly) ||
            !otd::readVarint(data, geometry.size(), &pos, &dLat, otd::FifthByte::lowBitsOnly))
            break;
        sumLon += static_cast<uint32_t>(dLon);
        sumLat += static_cast<uint32_t>(dLat);
        out->push_back({static_cast<int32_t>(sumLon) * factor, static_cast<int32_t>(sumLat) * factor});
    }
}

namespace {
// Below these scales the coarser levels are drawn.
constexpr double kScaleFrom50 = 2.0;
constexpr double kScaleFrom10 = 6.0;
}  // namespace

int chooseDetailLevel(double scale) {
    if (std::isnan(scale)) return 10;
    if (scale < kScaleFrom50) return 110;
    if (scale < kScaleFrom10) return 50;
    return 10;
}

ScaleSpan detailLevelScales(int level) {
    switch (level) {
        case 110: return {0.0, kScaleFrom50};
        case 50: return {kScaleFrom50, kScaleFrom10};
        case 10: return {kScaleFrom10, INFINITY};
        default: return {0.0, 0.0};
    }
}

}  // namespace ot

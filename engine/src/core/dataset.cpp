#include "ot/dataset.hpp"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/otd_image.hpp"
#include "core/varint.hpp"

namespace ot {

static_assert(std::endian::native == std::endian::little, "records are copied from the little-endian file as they are");

namespace {

// Empties the set as every failed load does and reports `message`.
bool failLoad(Dataset* set, std::string* err, const std::string& message) {
    set->decoded.reset();
    set->geometry.clear();
    set->strings.clear();
    set->records.clear();
    set->rings.clear();
    if (err) *err = message;
    return false;
}

// Reads the whole regular file at `path`. Returns false with `opened` telling whether it opened at all.
// Anything but a regular file counts as not found: a folder would report a bogus size.
bool readWholeFile(const std::string& path, std::vector<uint8_t>* bytes, bool* opened, bool* tooSmall) {
    *opened = false;
    *tooSmall = false;
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return false;
    }
    *opened = true;
    const off_t size = ::lseek(fd, 0, SEEK_END);
    if (size < static_cast<off_t>(otd::kHeaderSize) || ::lseek(fd, 0, SEEK_SET) != 0) {
        ::close(fd);
        *tooSmall = true;
        return false;
    }
    bytes->assign(static_cast<size_t>(size), 0);
    size_t got = 0;
    while (got < bytes->size()) {
        const ssize_t n = ::read(fd, bytes->data() + got, bytes->size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        got += static_cast<size_t>(n);
    }
    ::close(fd);
    return got == bytes->size();
}

}  // namespace

bool loadDatasetImage(const std::vector<uint8_t>& image, const std::string& filePath, Dataset* set, std::string* err) {
    if (image.size() < otd::kHeaderSize) return failLoad(set, err, "Datei zu klein: " + filePath);
    if (!otd::hasMagic(image)) return failLoad(set, err, "keine .otd-Datei: " + filePath);
    if (otd::readU32(image, otd::kVersionOffset) != otd::kVersion)
        return failLoad(set, err, "veraltete oder unbekannte Formatversion in " + filePath);
    const int32_t quant = static_cast<int32_t>(otd::readU32(image, otd::kQuantizationOffset));
    if (quant < 1) return failLoad(set, err, "ungueltiger Quantisierungsfaktor in " + filePath);

    const otd::Layout layout = otd::readLayout(image);
    if (layout.fileSize != image.size()) {
        char message[256];
        std::snprintf(message, sizeof message, "Groesse passt nicht: erwartet %zu, gelesen %zu (%s)",
                      static_cast<size_t>(layout.fileSize), image.size(), filePath.c_str());
        return failLoad(set, err, message);
    }

    const uint8_t* bytes = image.data();
    set->decoded.reset();
    set->records.resize(layout.recordCount);
    std::memcpy(set->records.data(), bytes + otd::kHeaderSize, otd::kRecordSize * layout.recordCount);
    set->rings.resize(layout.ringCount);
    std::memcpy(set->rings.data(), bytes + layout.ringsAt, otd::kRingSize * layout.ringCount);
    set->geometry.assign(bytes + layout.geometryAt, bytes + layout.stringsAt);
    set->strings.assign(bytes + layout.stringsAt, bytes + image.size());
    if (set->strings.empty() || set->strings.back() != '\0') set->strings.push_back('\0');

    for (const RingRecord& ring : set->rings) {
        if (ring.geometryOffset > set->geometry.size())
            return failLoad(set, err, "Ring zeigt ausserhalb der Geometrie: " + filePath);
    }
    for (const CountryRecord& record : set->records) {
        if (uint64_t{record.firstRing} + record.ringCount > set->rings.size())
            return failLoad(set, err, "Land verweist auf nicht vorhandene Ringe: " + filePath);
    }

    set->path = filePath;
    set->level = static_cast<int32_t>(otd::readU32(image, otd::kLevelOffset));
    set->quantization = quant;
    set->points = layout.pointCount;
    return true;
}

bool Dataset::load(const std::string& filePath, std::string* err) {
    std::vector<uint8_t> bytes;
    bool opened = false;
    bool tooSmall = false;
    if (!readWholeFile(filePath, &bytes, &opened, &tooSmall)) {
        if (!opened) return failLoad(this, err, "Datei nicht gefunden: " + filePath);
        if (tooSmall) return failLoad(this, err, "Datei zu klein: " + filePath);
        return failLoad(this, err, "Datei unvollstaendig gelesen: " + filePath);
    }
    if (!loadDatasetImage(bytes, filePath, this, err)) return false;
    if (err) err->clear();
    return true;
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

int chooseDetailLevel(double scale) {
    if (std::isnan(scale)) return 10;
    if (scale < 2.0) return 110;
    if (scale < 6.0) return 50;
    return 10;
}

}  // namespace ot

#include "region/package_file.hpp"

#include <bit>
#include <cmath>
#include <cstring>
#include <fstream>

#include "core/varint.hpp"

namespace ot::region {

static_assert(std::endian::native == std::endian::little, "records are copied from the little-endian file as they are");

namespace {

constexpr int64_t kMaxLonUnits = 180000000;
constexpr int64_t kMaxLatUnits = 90000000;

uint32_t readU32(const std::vector<uint8_t>& bytes, size_t offset) {
    uint32_t value = 0;
    std::memcpy(&value, bytes.data() + offset, sizeof value);
    return value;
}

bool fail(std::string* err, const char* message, const std::string& path) {
    if (err) *err = std::string(message) + ": " + path;
    return false;
}

bool coordinatesValid(const CountryRecord& r) {
    for (float v : {r.labelLon, r.labelLat, r.minLon, r.minLat, r.maxLon, r.maxLat})
        if (!std::isfinite(v)) return false;
    return r.minLon >= -180.0f && r.maxLon <= 180.0f && r.minLat >= -90.0f && r.maxLat <= 90.0f &&
           r.minLon <= r.maxLon && r.minLat <= r.maxLat;
}

}  // namespace

bool checkPackageBytes(const std::vector<uint8_t>& bytes, const std::string& path, std::string* err) {
    if (bytes.size() < kMinFileBytes || bytes.size() > kMaxFileBytes)
        return fail(err, "Regiondatei zu klein oder groesser als 32 MiB", path);

    const uint64_t recordCount = readU32(bytes, otd::kRecordCountOffset);
    const uint64_t ringCount = readU32(bytes, otd::kRingCountOffset);
    const uint64_t pointCount = readU32(bytes, otd::kPointCountOffset);
    const uint64_t geometryBytes = readU32(bytes, otd::kGeometryBytesOffset);
    const uint64_t stringBytes = readU32(bytes, otd::kStringBytesOffset);
    const uint64_t expected = otd::kHeaderSize + otd::kRecordSize * recordCount + otd::kRingSize * ringCount +
                              geometryBytes + stringBytes;
    if (std::memcmp(bytes.data(), "OTD1", 4) != 0 || readU32(bytes, otd::kVersionOffset) != otd::kVersion ||
        readU32(bytes, otd::kQuantizationOffset) != static_cast<uint32_t>(kQuantization) || expected != bytes.size())
        return fail(err, "Ungueltiges regionales OTD-Format", path);
    if (recordCount > kMaxRecords || ringCount > kMaxRings || pointCount > kMaxPoints || stringBytes == 0)
        return fail(err, "Region enthaelt zu viele Eintraege oder Punkte", path);

    const size_t recordsAt = otd::kHeaderSize;
    const size_t ringsAt = recordsAt + otd::kRecordSize * recordCount;
    const size_t geometryAt = ringsAt + otd::kRingSize * ringCount;
    const size_t stringsAt = geometryAt + geometryBytes;
    if (bytes[stringsAt] != 0 || bytes.back() != 0) return fail(err, "Ungueltige Region-Strings", path);

    for (uint64_t i = 0; i < recordCount; ++i) {
        CountryRecord r;
        std::memcpy(&r, bytes.data() + recordsAt + i * otd::kRecordSize, sizeof r);
        if (uint64_t{r.firstRing} + r.ringCount > ringCount) return fail(err, "Nicht vorhandener Regionring", path);
        for (uint32_t offset : {r.name, r.iso, r.continent, r.region, r.subregion, r.economy, r.income, r.kind, r.localName})
            if (offset >= stringBytes) return fail(err, "Ungueltiger Textverweis", path);
        if (!coordinatesValid(r)) return fail(err, "Ungueltige regionale Koordinaten", path);
    }

    const uint8_t* geometry = bytes.data() + geometryAt;
    size_t position = 0;
    uint64_t total = 0;
    for (uint64_t i = 0; i < ringCount; ++i) {
        RingRecord ring;
        std::memcpy(&ring, bytes.data() + ringsAt + i * otd::kRingSize, sizeof ring);
        if (ring.geometryOffset != position || ring.pointCount > kMaxPoints) return fail(err, "Ungueltiger Regionring", path);
        const uint32_t minimum = (ring.flags & kRingOpen) ? 2 : 3;
        if (ring.flags > 2 || ring.pointCount < minimum) return fail(err, "Ungueltiger Regionring", path);
        total += ring.pointCount;
        if (total > kMaxPoints) return fail(err, "Region hat zu viele Geometriepunkte", path);
        int64_t lon = 0;
        int64_t lat = 0;
        for (uint32_t p = 0; p < ring.pointCount; ++p) {
            int32_t dLon = 0;
            int32_t dLat = 0;
            if (!otd::readVarint(geometry, geometryBytes, &position, &dLon, otd::FifthByte::atMost15) ||
                !otd::readVarint(geometry, geometryBytes, &position, &dLat, otd::FifthByte::atMost15))
                return fail(err, "Beschaedigte Regiongeometrie", path);
            lon += dLon;
            lat += dLat;
            if (lon < -kMaxLonUnits || lon > kMaxLonUnits || lat < -kMaxLatUnits || lat > kMaxLatUnits)
                return fail(err, "Regiongeometrie ausserhalb der Erde", path);
        }
    }
    if (total != pointCount || position != geometryBytes) return fail(err, "Regiongeometrie ist unvollstaendig", path);
    return true;
}

bool loadPackageFile(const std::filesystem::path& path, Dataset* out, std::string* err) {
    const std::string name = path.string();
    const uintmax_t size = std::filesystem::file_size(path);
    if (size < kMinFileBytes || size > kMaxFileBytes) return fail(err, "Regiondatei zu klein oder groesser als 32 MiB", name);

    std::vector<uint8_t> bytes(static_cast<size_t>(size), 0);
    std::ifstream in(path, std::ios::binary);
    if (!in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size())))
        return fail(err, "Regiondatei unvollstaendig", name);
    if (!checkPackageBytes(bytes, name, err)) return false;

    // The set is built from the bytes just checked, so a file changed in between cannot slip past.
    const size_t recordCount = readU32(bytes, otd::kRecordCountOffset);
    const size_t ringCount = readU32(bytes, otd::kRingCountOffset);
    const size_t geometryBytes = readU32(bytes, otd::kGeometryBytesOffset);
    const uint8_t* cursor = bytes.data() + otd::kHeaderSize;
    Dataset set;
    set.records.resize(recordCount);
    std::memcpy(set.records.data(), cursor, otd::kRecordSize * recordCount);
    cursor += otd::kRecordSize * recordCount;
    set.rings.resize(ringCount);
    std::memcpy(set.rings.data(), cursor, otd::kRingSize * ringCount);
    cursor += otd::kRingSize * ringCount;
    set.geometry.assign(cursor, cursor + geometryBytes);
    cursor += geometryBytes;
    set.strings.assign(reinterpret_cast<const char*>(cursor), reinterpret_cast<const char*>(bytes.data() + bytes.size()));
    set.path = name;
    set.level = static_cast<int32_t>(readU32(bytes, otd::kLevelOffset));
    set.quantization = kQuantization;
    set.points = readU32(bytes, otd::kPointCountOffset);
    *out = std::move(set);
    return true;
}

}  // namespace ot::region

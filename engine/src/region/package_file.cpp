/*
 * Checks one region layer file from end to end and then turns those same bytes into a Dataset.
 * checkPackageBytes works on a whole image in memory. It tests the size limits, the header, the
 * string framing, and each record's ring range, text offsets and box. Then it decodes every ring's
 * geometry in order, matching a running byte position and point total against the header.
 * loadPackageFile reads the file once within the size limits and gives each read outcome a German
 * message that ends in the path. It runs the checks and hands over the set only after
 * loadDatasetImage succeeds.
 */
#include "region/package_file.hpp"

#include <bit>
#include <cmath>
#include <cstring>

#include "core/otd_image.hpp"
#include "ot/regular_file.hpp"
#include "core/varint.hpp"

namespace ot::region {

// Records and rings are copied out of the file by memcpy with no byte swapping. A big-endian host
// would read wrong numbers, so the build stops here instead.
static_assert(std::endian::native == std::endian::little, "records are copied from the little-endian file as they are");

namespace {

// Always returns false, so a check can end with return fail(...). The message is written only when
// err is given.
bool fail(std::string* err, const char* message, const std::string& path) {
    if (err) *err = std::string(message) + ": " + path;
    return false;
}

// All six floats must be finite. The box must lie within -180..180 and -90..90, and its minimum
// may not exceed its maximum on either axis. A single point with equal minimum and maximum passes.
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

    const otd::Layout layout = otd::readLayout(bytes);
    if (!otd::packageHeaderValid(bytes, layout)) return fail(err, "Ungueltiges regionales OTD-Format", path);
    // The header counts are capped before any loop uses them, which also bounds the work of the
    // record and ring loops. An empty string table is refused.
    if (layout.recordCount > kMaxRecords || layout.ringCount > kMaxRings || layout.pointCount > kMaxPoints ||
        layout.stringBytes == 0)
        return fail(err, "Region enthaelt zu viele Eintraege oder Punkte", path);
    if (!otd::packageStringsFramed(bytes, layout)) return fail(err, "Ungueltige Region-Strings", path);

    for (uint64_t i = 0; i < layout.recordCount; ++i) {
        CountryRecord r;
        std::memcpy(&r, bytes.data() + otd::kHeaderSize + i * otd::kRecordSize, sizeof r);
        // The sum is taken in 64 bits, so a large firstRing plus ringCount cannot wrap around and
        // slip under the limit. For example, firstRing 10 with ringCount 5 needs at least 15
        // rings.
        if (uint64_t{r.firstRing} + r.ringCount > layout.ringCount) return fail(err, "Nicht vorhandener Regionring", path);
        if (!otd::stringOffsetsInside(r, layout.stringBytes)) return fail(err, "Ungueltiger Textverweis", path);
        if (!coordinatesValid(r)) return fail(err, "Ungueltige regionale Koordinaten", path);
    }

    const uint8_t* geometry = bytes.data() + layout.geometryAt;
    const size_t geometryBytes = layout.geometryBytes;
    size_t position = 0;
    uint64_t total = 0;
    for (uint64_t i = 0; i < layout.ringCount; ++i) {
        RingRecord ring;
        std::memcpy(&ring, bytes.data() + layout.ringsAt + i * otd::kRingSize, sizeof ring);
        // Rings must be stored back to back in file order. Each one has to begin exactly where the
        // previous ring's decoded bytes ended, so gaps, overlaps and reordering are all refused.
        if (ring.geometryOffset != position || ring.pointCount > kMaxPoints) return fail(err, "Ungueltiger Regionring", path);
        // An open line needs at least two points and a closed polygon three. Flags above 2 are
        // refused before the minimum is applied.
        const uint32_t minimum = (ring.flags & kRingOpen) ? 2 : 3;
        if (ring.flags > 2 || ring.pointCount < minimum) return fail(err, "Ungueltiger Regionring", path);
        total += ring.pointCount;
        if (total > kMaxPoints) return fail(err, "Region hat zu viele Geometriepunkte", path);
        // With no output vector, this call only validates the encoded points and moves position
        // past them.
        const otd::CheckedRing decoded =
            otd::decodeCheckedRing(geometry, geometryBytes, &position, ring.pointCount, nullptr);
        if (decoded == otd::CheckedRing::damaged) return fail(err, "Beschaedigte Regiongeometrie", path);
        if (decoded == otd::CheckedRing::outsideEarth) return fail(err, "Regiongeometrie ausserhalb der Erde", path);
    }
    // After the last ring, the point total must equal the header's count and position must sit at
    // the end of the geometry block. This leaves no trailing or unclaimed bytes.
    if (total != layout.pointCount || position != geometryBytes)
        return fail(err, "Regiongeometrie ist unvollstaendig", path);
    return true;
}

bool loadPackageFile(const std::filesystem::path& path, Dataset* out, std::string* err) {
    const std::string name = path.string();
    std::vector<uint8_t> bytes;
    int failure = 0;
    switch (files::readRegularFile(name, kMinFileBytes, kMaxFileBytes, &bytes, nullptr, &failure)) {
        case files::ReadOutcome::ok: break;
        case files::ReadOutcome::notRegular:
            // A FIFO, device, folder or link loop is said to be what it is.
            if (files::isNotRegular(failure)) {
                if (err) *err = files::openFailureMessage(name, failure);
                return false;
            }
            // A missing or unreadable file raises the file system's own description for the caller
            // to report; only a file replaced by a regular one meanwhile gets past this.
            (void)std::filesystem::file_size(path);
            return fail(err, "Regiondatei unvollstaendig", name);
        // A size outside 40 bytes to 32 MiB gets the same message checkPackageBytes uses.
        case files::ReadOutcome::wrongSize: return fail(err, "Regiondatei zu klein oder groesser als 32 MiB", name);
        case files::ReadOutcome::incomplete: return fail(err, "Regiondatei unvollstaendig", name);
    }
    if (!checkPackageBytes(bytes, name, err)) return false;

    // The set is built from the bytes just checked, so a file changed in between cannot slip past.
    // Those checks hold every rule of the general reader, so building it cannot fail.
    Dataset set;
    if (!loadDatasetImage(bytes, name, &set, err)) return false;
    *out = std::move(set);
    return true;
}

}  // namespace ot::region

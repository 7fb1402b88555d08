// Checks one file image of a route package completely before anything of it is kept.

#include <cmath>
#include <cstring>

#include "core/otd_image.hpp"
#include "core/varint.hpp"
#include "route/imported_route_snapshot.hpp"

namespace ot {

namespace {

constexpr uint32_t kMaxRoutePoints = 1000000;

// Every float field must be finite, including rank, the zoom limits, population and gdp. The label
// and box must lie on the globe, and the box may not be inverted.
bool numbersValid(const CountryRecord& r) {
    const float values[] = {r.labelLon, r.labelLat, r.minLon, r.minLat, r.maxLon, r.maxLat, r.rank, r.minZoom, r.maxZoom};
    for (float v : values)
        if (!std::isfinite(v)) return false;
    if (!std::isfinite(r.population) || !std::isfinite(r.gdp)) return false;
    if (std::fabs(r.labelLon) > 180.0f || std::fabs(r.labelLat) > 90.0f) return false;
    if (r.minLon < -180.0f || r.maxLon > 180.0f || r.minLat < -90.0f || r.maxLat > 90.0f) return false;
    return r.minLon <= r.maxLon && r.minLat <= r.maxLat;
}

}  // namespace

// Accepts 1 to 2048 bytes of well-formed UTF-8 that contain no control characters and are not made
// of spaces alone.
bool ImportedRoute::utf8Label(const char* text, size_t length) {
    if (length < 1 || length > 2048) return false;
    const auto* s = reinterpret_cast<const unsigned char*>(text);
    bool blank = true;
    size_t i = 0;
    while (i < length) {
        const unsigned char c = s[i];
        if (c < 0x80) {
            // ASCII control characters and DEL are refused. A space is allowed but does not count
            // as text.
            if (c < 0x20 || c == 0x7F) return false;
            if (c != ' ') blank = false;
            ++i;
            continue;
        }
        size_t extra = 0;
        uint32_t code = 0;
        // Lead bytes 0xC0, 0xC1 and 0xF5 upward are refused, as are stray continuation bytes 0x80
        // to 0xBF. A lead byte of 0xC2 or more always encodes 0x80 or higher, so two-byte
        // sequences need no overlong test.
        if (c >= 0xC2 && c <= 0xDF) {
            extra = 1;
            code = c & 0x1Fu;
        } else if (c >= 0xE0 && c <= 0xEF) {
            extra = 2;
            code = c & 0x0Fu;
        } else if (c >= 0xF0 && c <= 0xF4) {
            extra = 3;
            code = c & 0x07u;
        } else {
            return false;
        }
        if (i + extra >= length) return false;  // the sequence is cut off
        for (size_t k = 1; k <= extra; ++k) {
            const unsigned char cc = s[i + k];
            if (cc < 0x80 || cc > 0xBF) return false;
            // Each continuation byte adds six bits: C3 A9 gives (0x03 << 6) | 0x29 = 0xE9.
            code = (code << 6) | (cc & 0x3Fu);
        }
        if (extra == 2 && code < 0x800) return false;    // overlong
        if (extra == 3 && code < 0x10000) return false;  // overlong
        // UTF-16 surrogate code points are not valid in UTF-8.
        if (code >= 0xD800 && code <= 0xDFFF) return false;
        // This can only happen with F4 followed by 0x90 or higher.
        if (code > 0x10FFFF) return false;
        blank = false;
        i += extra + 1;
    }
    return !blank;
}

bool ImportedRoute::decode(const std::vector<uint8_t>& bytes, bool stations, Snapshot* out, std::string* err) {
    if (bytes.size() < otd::kHeaderSize || bytes.size() > kRouteFileMaxBytes)
        return routeFailure(err, "Routendatei ist unvollstaendig oder groesser als 64 MiB.");

    const otd::Layout layout = otd::readLayout(bytes);
    if (!otd::packageHeaderValid(bytes, layout) || layout.stringBytes == 0)
        return routeFailure(err, "Ungueltiges OTD-Routenformat.");

    const uint64_t recordCount = layout.recordCount;
    const uint64_t pointCount = layout.pointCount;
    // Station files hold point records only. The route file holds exactly one record whose single
    // ring carries all of its points.
    if (stations) {
        if (recordCount < 2 || recordCount > 32 || layout.ringCount != 0 || pointCount != 0 || layout.geometryBytes != 0)
            return routeFailure(err, "stations.otd muss 2 bis 32 reine Punkt-Stationen enthalten.");
    } else if (recordCount != 1 || layout.ringCount != 1 || pointCount < 2 || pointCount > kMaxRoutePoints) {
        return routeFailure(err, "route.otd muss genau einen Linienzug mit 2 bis 1000000 Punkten enthalten.");
    }

    if (!otd::packageStringsFramed(bytes, layout)) return routeFailure(err, "Ungueltiger Stringbereich im Routenpaket.");

    Snapshot decoded;
    std::memcpy(decoded.header.data(), bytes.data(), decoded.header.size());
    const char* strings = reinterpret_cast<const char*>(bytes.data() + layout.stringsAt);
    for (uint64_t i = 0; i < recordCount; ++i) {
        CountryRecord r;
        std::memcpy(&r, bytes.data() + otd::kHeaderSize + i * otd::kRecordSize, sizeof r);
        // Stations carry no ring, while the route record owns ring 0, the only ring in the file.
        if (!numbersValid(r) || r.firstRing != 0 || r.ringCount != (stations ? 0u : 1u))
            return routeFailure(err, "Ungueltige Koordinaten oder Ringverweise im Routenpaket.");
        if (!otd::stringOffsetsInside(r, layout.stringBytes))
            return routeFailure(err, "Ungueltiger Textverweis im Routenpaket.");
        // The table ends in NUL, so every text ends inside it.
        const char* name = strings + r.name;
        const size_t nameLength = std::strlen(name);
        if (stations) {
            if (!utf8Label(name, nameLength))
                return routeFailure(err, "Stationsnamen muessen gueltiges UTF-8 mit 1 bis 2048 Bytes sein.");
            // A station's box must collapse exactly onto its label point on all four sides.
            if (r.minLon != r.labelLon || r.maxLon != r.labelLon || r.minLat != r.labelLat || r.maxLat != r.labelLat)
                return routeFailure(err, "Stationsgeometrie muss den tatsaechlichen eingerasteten Punkt beschreiben.");
        }
        decoded.records.push_back(r);
        decoded.names.emplace_back(name, nameLength);
        // The route record's economy offset holds its credits text; station records never set
        // credits.
        if (!stations) decoded.credits = creditsOf(strings + r.economy);
    }

    if (!stations) {
        RingRecord ring;
        std::memcpy(&ring, bytes.data() + layout.ringsAt, sizeof ring);
        // The single ring must cover all points from geometry offset 0, be an open line and have
        // part 0.
        if (ring.pointCount != pointCount || ring.geometryOffset != 0 || ring.flags != kRingOpen || ring.part != 0)
            return routeFailure(err, "Routengeometrie muss ein einzelner offener Linienzug sein.");
        const uint8_t* geometry = bytes.data() + layout.geometryAt;
        const size_t geometryBytes = layout.geometryBytes;
        size_t pos = 0;
        decoded.points.reserve(pointCount);
        // Unlike the region checker, this decode collects the points into decoded.points while it
        // validates them.
        const otd::CheckedRing result = otd::decodeCheckedRing(geometry, geometryBytes, &pos, pointCount, &decoded.points);
        if (result == otd::CheckedRing::damaged)
            return routeFailure(err, "Beschaedigte oder unvollstaendige Routengeometrie.");
        if (result == otd::CheckedRing::outsideEarth)
            return routeFailure(err, "Routengeometrie liegt ausserhalb gueltiger Erdkoordinaten.");
        // Every geometry byte must belong to the ring, so trailing bytes are refused.
        if (pos != geometryBytes) return routeFailure(err, "Unerwartete Restdaten in der Routengeometrie.");
    }
    *out = std::move(decoded);
    return true;
}

}  // namespace ot

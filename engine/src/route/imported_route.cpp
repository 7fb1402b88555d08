// Loading a route package from its folder or from the portable snapshot text, and fitting a view.

#include "ot/imported_route.hpp"

#include <algorithm>
#include <cmath>
#include <exception>
#include <numbers>

#include "ot/regular_file.hpp"
#include "route/geo.hpp"
#include "route/imported_route_snapshot.hpp"

namespace ot {

namespace {

// The header is the "OTR1:" tag, two eight-digit hex sizes and two colons: 5 + 8 + 1 + 8 + 1 = 23
// characters, with the colons at indices 13 and 22.
constexpr size_t kSnapshotHeaderChars = 23;
// Both route ends and every inner station must come within this many metres of the line.
constexpr double kStationToleranceMetres = 5.0;
// At this latitude the Mercator y used in fitView reaches 180 degrees, so y spans the same 360 as
// longitude.
constexpr double kMercatorLimit = 85.0511287798;
constexpr char kTooLargeForSnapshot[] = "Route ist fuer den portablen Projekt-Snapshot zu gross (maximal 4 MiB kodiert).";

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Reads exactly eight hex digits starting at index at, in either letter case. The caller has
// already made sure the text is long enough.
bool parseSize(const std::string& text, size_t at, uint64_t* size) {
    uint64_t value = 0;
    for (size_t i = at; i < at + 8; ++i) {
        const int digit = hexValue(text[i]);
        if (digit < 0) return false;
        value = value * 16 + static_cast<uint64_t>(digit);
    }
    *size = value;
    return true;
}

void appendHex(std::string& text, const std::vector<uint8_t>& bytes) {
    static constexpr char kDigits[] = "0123456789abcdef";
    for (uint8_t byte : bytes) {
        text.push_back(kDigits[byte >> 4]);
        text.push_back(kDigits[byte & 0x0F]);
    }
}

// Walks the inner stations along the route once: each must lie within 5 m of the line, at or after
// the place where the station before it was found.
bool innerStationsInOrder(const std::vector<Point>& route, const std::vector<Point>& stations) {
    double g = 0.0;  // segment index plus fraction of the last station found
    for (size_t si = 1; si + 1 < stations.size(); ++si) {
        const Point s = stations[si];
        // The search resumes on the segment where the last station was found. For g = 2.4 it
        // starts at segment 2 with t held at 0.4 or more; later segments start from 0.
        size_t j = static_cast<size_t>(std::floor(g));
        if (j + 1 >= route.size()) return false;
        bool found = false;
        for (; j + 1 < route.size(); ++j) {
            const Point a = route[j];
            const Point b = route[j + 1];
            // Longitude is scaled by the cosine of the station's latitude so both axes use roughly
            // equal units. The floor keeps the factor above zero at the poles.
            const double c = std::max(std::cos(s.lat * geo::kDegToRad), 1e-8);
            // The remainder takes the short way across the antimeridian, so a segment from 179 to
            // -179 gets dx 2, not -358.
            const double dx = std::remainder(b.lon - a.lon, 360.0);
            const double dy = b.lat - a.lat;
            const double f = (c * dx) * (c * dx) + dy * dy;
            const double t0 = std::clamp(g - static_cast<double>(j), 0.0, 1.0);
            double t = t0;
            if (f > 0.0) {
                const double hx = std::remainder(s.lon - a.lon, 360.0);
                const double hy = s.lat - a.lat;
                // t is the closest point on the line through a and b, then clamped into t0..1. A
                // zero-length segment keeps t0.
                t = ((c * hx) * (c * dx) + hy * dy) / f;
                t = t < t0 ? t0 : std::min(t, 1.0);
            }
            const double lon = std::remainder(a.lon + dx * t, 360.0);
            const double lat = a.lat + dy * t;
            // The first segment whose closest point comes within 5 m is taken, not the nearest one
            // overall. A route that passes a station twice therefore matches the earlier pass.
            if (geo::haversineMetres(lon, lat, s.lon, s.lat) <= kStationToleranceMetres) {
                g = static_cast<double>(j) + t;
                found = true;
                break;
            }
        }
        if (!found) return false;
    }
    return true;
}

}  // namespace

// Writes the low 32 bits as eight lowercase hex digits, most significant first: 300 becomes
// 0000012c.
void ImportedRoute::appendSize(std::string& text, size_t size) {
    static constexpr char kDigits[] = "0123456789abcdef";
    const uint32_t low = static_cast<uint32_t>(size);
    for (int shift = 28; shift >= 0; shift -= 4) text.push_back(kDigits[(low >> shift) & 0x0Fu]);
}

bool ImportedRoute::readFile(const std::filesystem::path& path, std::vector<uint8_t>* out, std::string* err) {
    uint64_t size = 0;
    switch (files::readRegularFile(path.string(), otd::kHeaderSize, kRouteSnapshotMaxBytes, out, &size)) {
        case files::ReadOutcome::ok: return true;
        case files::ReadOutcome::wrongSize:
            // A file that fits the route file limit but not the snapshot limit gets the snapshot
            // message. Any other size falls through to the general one.
            if (size >= otd::kHeaderSize && size <= kRouteFileMaxBytes) return routeFailure(err, kTooLargeForSnapshot);
            [[fallthrough]];
        case files::ReadOutcome::notRegular:
            return routeFailure(err, "Routendatei fehlt, ist unvollstaendig oder groesser als 64 MiB: " +
                                         path.filename().string());
        case files::ReadOutcome::incomplete:
            // Nothing may follow the bytes the size promised: a file that grew meanwhile is refused.
            return routeFailure(err, "Routendatei wurde unvollstaendig gelesen oder waehrend des Imports veraendert.");
    }
    // Reached only for an outcome the switch does not name.
    return false;
}

bool ImportedRoute::loadSnapshot(const std::vector<uint8_t>& routeBytes, const std::vector<uint8_t>& stationBytes,
                                 std::string* err) {
    Snapshot route;
    Snapshot stationFile;
    if (!decode(routeBytes, false, &route, err)) return false;
    if (!decode(stationBytes, true, &stationFile, err)) return false;

    std::vector<Point> stationPoints;
    stationPoints.reserve(stationFile.records.size());
    // decode admits 2 to 32 station records, so stationPoints has a front and a back.
    for (const CountryRecord& r : stationFile.records) stationPoints.push_back({r.labelLon, r.labelLat});

    const Point& first = route.points.front();
    const Point& last = route.points.back();
    const bool endsMatch =
        geo::haversineMetres(stationPoints.front().lon, stationPoints.front().lat, first.lon, first.lat) <=
            kStationToleranceMetres &&
        geo::haversineMetres(stationPoints.back().lon, stationPoints.back().lat, last.lon, last.lat) <=
            kStationToleranceMetres;
    // The ends are checked on their own here; innerStationsInOrder skips the first and last
    // station and walks only the ones between.
    if (!endsMatch || !innerStationsInOrder(route.points, stationPoints))
        return routeFailure(err, "Stationen passen nicht in Reihenfolge zu den Endpunkten und dem gelieferten Strassenverlauf.");

    // Both images together must fit the snapshot limit before any text is built. This check also
    // bounds the sizes appendSize writes.
    if (routeBytes.size() + stationBytes.size() > kRouteSnapshotMaxBytes) return routeFailure(err, kTooLargeForSnapshot);
    std::string text;
    text.reserve(kSnapshotHeaderChars + 2 * (routeBytes.size() + stationBytes.size()));
    // The snapshot text is the tag, the route size, the station size, then both images as hex.
    // loadPacked reads this same layout back.
    text += "OTR1:";
    appendSize(text, routeBytes.size());
    text += ':';
    appendSize(text, stationBytes.size());
    text += ':';
    appendHex(text, routeBytes);
    appendHex(text, stationBytes);

    double length = 0.0;
    for (size_t i = 1; i < route.points.size(); ++i)
        length += geo::haversineMetres(route.points[i - 1].lon, route.points[i - 1].lat, route.points[i].lon,
                                       route.points[i].lat);
    if (!std::isfinite(length)) return routeFailure(err, "Ungueltige geografische Routenlaenge.");

    // Members are set only after every check has passed, so the failure returns above leave the
    // object as it was.
    points = std::move(route.points);
    stations = std::move(stationPoints);
    lengthMetres = length;
    ok = true;
    names = std::move(stationFile.names);
    credits = std::move(route.credits);
    startName = names.front();
    endName = names.back();
    snapshot = std::move(text);
    if (err) err->clear();
    return true;
}

bool ImportedRoute::load(const std::string& routeFile, std::string* err) {
    *this = ImportedRoute();
    try {
        const std::filesystem::path given(routeFile);
        if (given.filename().string() != "route.otd") return routeFailure(err, "Bitte route.otd als Routenpaket auswaehlen.");
        // canonical resolves links and throws for a missing path; the catch below turns that into
        // a message. stations.otd is then taken from beside the resolved file, not from beside a
        // link to it.
        const std::filesystem::path canonical = std::filesystem::canonical(given);
        std::vector<uint8_t> routeBytes;
        std::vector<uint8_t> stationBytes;
        if (!readFile(canonical, &routeBytes, err)) return false;
        if (!readFile(canonical.parent_path() / "stations.otd", &stationBytes, err)) return false;
        if (!loadSnapshot(routeBytes, stationBytes, err)) {
            *this = ImportedRoute();
            return false;
        }
        packagePath = canonical.string();
        return true;
    } catch (const std::exception&) {
        *this = ImportedRoute();
        return routeFailure(err, "Routenpaket konnte nicht vollstaendig geladen werden.");
    }
}

bool ImportedRoute::loadPacked(const std::string& text, std::string* err) {
    *this = ImportedRoute();
    try {
        // The minimum length checked here makes the two eight-digit reads below stay inside the
        // text.
        if (text.size() < kSnapshotHeaderChars || text.size() > kRouteSnapshotMaxChars || text.compare(0, 5, "OTR1:") != 0 ||
            text[13] != ':' || text[22] != ':')
            return routeFailure(err, "Ungueltiger oder zu grosser portabler Routen-Snapshot.");
        uint64_t routeSize = 0;
        uint64_t stationSize = 0;
        // The text must be exactly 23 characters plus two per byte: route 64 and station 128 bytes
        // give 23 + 2·192 = 407. Each size is capped before they are added, so the sum cannot
        // overflow.
        if (!parseSize(text, 5, &routeSize) || !parseSize(text, 14, &stationSize) || routeSize > kRouteFileMaxBytes ||
            stationSize > kRouteFileMaxBytes || routeSize + stationSize > kRouteSnapshotMaxBytes ||
            text.size() != kSnapshotHeaderChars + 2 * (routeSize + stationSize))
            return routeFailure(err, "Widerspruechliche Laengen im portablen Routen-Snapshot.");

        std::vector<uint8_t> routeBytes(routeSize);
        std::vector<uint8_t> stationBytes(stationSize);
        size_t pos = kSnapshotHeaderChars;
        // Route hex comes first and station hex directly after it, with no separator, matching
        // what loadSnapshot writes.
        for (std::vector<uint8_t>* target : {&routeBytes, &stationBytes}) {
            for (uint8_t& byte : *target) {
                const int high = hexValue(text[pos]);
                const int low = hexValue(text[pos + 1]);
                if (high < 0 || low < 0) return routeFailure(err, "Ungueltige Hexdaten im portablen Routen-Snapshot.");
                byte = static_cast<uint8_t>(high * 16 + low);
                pos += 2;
            }
        }
        // loadSnapshot checks the decoded images as a folder load would and rebuilds snapshot in
        // lowercase hex, so uppercase input is stored normalised.
        if (!loadSnapshot(routeBytes, stationBytes, err)) {
            *this = ImportedRoute();
            return false;
        }
        return true;
    } catch (const std::exception&) {
        *this = ImportedRoute();
        return routeFailure(err, "Portabler Routen-Snapshot konnte nicht geladen werden.");
    }
}

void ImportedRoute::fitView(View* view, double margin) const {
    if (!view || !ok || view->width <= 0 || view->height <= 0 || points.empty()) return;

    std::vector<double> lons;
    lons.reserve(points.size());
    // Longitudes are moved into 0..360 and sorted so the gaps between neighbours can be measured
    // around the circle.
    for (const Point& p : points) lons.push_back(std::fmod(p.lon + 360.0, 360.0));
    std::sort(lons.begin(), lons.end());
    // The route covers everything but its widest gap between neighbouring longitudes.
    const size_t n = lons.size();
    double widest = -1.0;
    double west = lons[0];
    double east = lons[n - 1];
    // The last step, i == n, measures the wrap-around gap from the largest longitude to the
    // smallest plus 360. Points at 170 and -170 become 170 and 190: the inner gap is 20 and the
    // wrap gap 340, so west = 530, east = 550 and the span is 20 degrees.
    for (size_t i = 1; i <= n; ++i) {
        const double after = i < n ? lons[i] : lons[0] + 360.0;
        const double gap = after - lons[i - 1];
        if (gap > widest) {
            widest = gap;
            west = after;
            east = lons[i - 1] + 360.0;
        }
    }
    const double lonSpan = east - west;

    constexpr double radPerDeg = std::numbers::pi / 180.0;
    double yMin = 0.0;
    double yMax = 0.0;
    for (size_t i = 0; i < n; ++i) {
        const double lat = std::clamp(points[i].lat, -kMercatorLimit, kMercatorLimit);
        // Mercator y in degree units is ln(tan(45° + lat/2)) divided by radians per degree.
        // Latitudes are clamped first because the value grows without bound towards the poles.
        const double y = std::log(std::tan((45.0 + lat / 2.0) * radPerDeg)) / radPerDeg;
        yMin = i == 0 ? y : std::min(yMin, y);
        yMax = i == 0 ? y : std::max(yMax, y);
    }

    view->projection = kProjectionMercator;
    // Takes the centre of the covered span and wraps it back. For the example above, 540 becomes
    // -180, the antimeridian.
    view->lon = std::remainder((east + west) * 0.5, 360.0);
    // The middle of the y range is turned back into a latitude by the inverse Mercator formula
    // atan(sinh(y)).
    view->lat = std::clamp(std::atan(std::sinh(((yMin + yMax) * 0.5) * radPerDeg)) / radPerDeg, -kMercatorLimit,
                           kMercatorLimit);
    view->rotation = 0.0;
    view->tiltX = 0.0;
    view->tiltY = 0.0;
    view->offsetX = 0.0;
    view->offsetY = 0.0;

    const double m = std::isfinite(margin) ? margin : 0.12;
    // A non-finite margin falls back to 0.12, and a negative one means no margin. Otherwise the
    // margin is capped at 0.45 per side, so 0.12 gives f = 0.76.
    const double f = m < 0.0 ? 1.0 : 1.0 - 2.0 * std::min(m, 0.45);
    // The formulas treat the view width as 360 degrees at scale 1, and the height in the same
    // units through the view's aspect ratio. A 36-degree route with f 0.76 gives byWidth 7.6.
    const double byWidth = f * 360.0 / std::max(lonSpan, 1e-9);
    const double byHeight = f * (static_cast<double>(view->height) / view->width * 360.0) / std::max(yMax - yMin, 1e-9);
    view->scale = std::clamp(std::min(byWidth, byHeight), 0.125, 16384.0);
}

}  // namespace ot

// The road route through named stations over the regional map's roads, with the instance's
// router and one-entry cache; every caller gets a whole, never-changing snapshot.

#include <string_view>

#include "instance/caches.hpp"
#include "instance/orbiterra_plugin.hpp"
#include "ot/lookup.hpp"

namespace {

// kMaxStationText limits the raw text before any parsing, and kMaxStations limits the names that
// resolve. kMaxSnapMetres is handed to the router with every route request.
constexpr size_t kMaxStationText = 2048;
constexpr size_t kMaxStations = 32;
constexpr double kMaxSnapMetres = 150.0;

std::string_view trimmed(std::string_view piece) {
    constexpr std::string_view blanks = " \t\n\r";
    const size_t first = piece.find_first_not_of(blanks);
    if (first == std::string_view::npos) return {};
    const size_t last = piece.find_last_not_of(blanks);
    return piece.substr(first, last - first + 1);
}

}  // namespace

// Returns the cached snapshot when both the map pointer and the exact station text match.
// Otherwise it builds a new snapshot, replaces the one-entry cache with it and returns it.
// Failures found here are stored in result.ok and result.error, so the caller still receives a
// whole snapshot.
std::shared_ptr<const OrbiterraPlugin::RoadSnapshot> OrbiterraPlugin::roadRoute(
    std::shared_ptr<const ot::RegionalMap> map, const std::string& stations) {
    // One lock covers the cache, the router and routerMap, so two frames cannot rebuild or use the
    // router at the same time.
    std::lock_guard<std::mutex> lock(roadMutex);
    if (roadCache && roadCache->map == map && roadCache->stations == stations) return roadCache;

    auto snapshot = std::make_shared<RoadSnapshot>();
    snapshot->map = map;
    snapshot->stations = stations;
    std::string error;
    if (!map || !map->loaded) {
        error = "Zuerst eine Ortskarte laden.";
    } else if (stations.size() > kMaxStationText) {
        error = "Zu viele Stationsnamen.";
    } else {
        // The router is rebuilt only when the map object changes. A new station text on the same
        // map reuses the existing router.
        if (map != routerMap) {
            router = std::make_unique<ot::RoadRouter>(map->roads());
            routerMap = map;
        }
        std::vector<ot::Point> points;
        const std::string_view text = stations;
        size_t pos = 0;
        // The loop may collect one point past the limit so the check below can tell 33 names from
        // 32. With 33 names the loop stops at 33 points, and the limit error follows.
        while (pos <= text.size() && points.size() <= kMaxStations) {
            const size_t comma = text.find(',', pos);
            const size_t end = comma == std::string_view::npos ? text.size() : comma;
            const std::string_view name = trimmed(text.substr(pos, end - pos));
            // Empty pieces, as in "A,,B" or after a trailing comma, are skipped. The first and
            // last non-empty names are kept for the navigation display.
            if (!name.empty()) {
                if (snapshot->firstName.empty()) snapshot->firstName = name;
                snapshot->lastName = name;
                // Names are resolved against the 10m land and places data together with the
                // regional map's own places.
                const ot::ResolvedName r = ot::resolveName(dataset(10, Layer::Land), &dataset(10, Layer::Places),
                                                           std::string(name), &map->places(), true);
                // The first name that does not resolve stops the parse. No route is asked for, and
                // its name goes into the error.
                if (r.index < 0 || !r.dataset) {
                    error = "Station nicht gefunden: " + std::string(name);
                    break;
                }
                const ot::CountryRecord& rec = r.dataset->records[static_cast<size_t>(r.index)];
                points.push_back({static_cast<double>(rec.labelLon), static_cast<double>(rec.labelLat)});
            }
            if (comma == std::string_view::npos) break;
            pos = comma + 1;
        }
        if (error.empty() && points.size() > kMaxStations) error = "Maximal 32 Stationen verwenden.";
        if (error.empty()) snapshot->result = router->route(points, kMaxSnapMetres);
    }
    // A parse error replaces whatever result was there. The camera is still built from that
    // result, so a failed snapshot is as complete as a good one.
    if (!error.empty()) {
        snapshot->result.ok = false;
        snapshot->result.error = error;
    }
    snapshot->camera = ot::RoadRouteCamera(snapshot->result);
    roadCache = snapshot;
    return roadCache;
}

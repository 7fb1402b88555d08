/*
 * Turns a route line and its stations into two OTD images, with OtdWriter at 1000000 units per
 * degree and level 0, and writes them as route.otd and stations.otd in a folder. The route image
 * holds one record of kind "route" with one open ring; the stations image holds one ringless
 * "station" record per station, in the given order. routeSamples builds image pairs, each with a
 * flag that is true for the three unaltered pairs and false for the damaged or reordered ones.
 */
#include "ot/route_writer.hpp"

#include <cstdio>
#include <cstring>

#include "ot/otd_writer.hpp"

namespace ot {

namespace {

// The route loader wants every number of a record finite, zoom fields included.
OtdItem finiteItem() {
    OtdItem item;
    item.minZoom = 0.0f;
    item.maxZoom = 0.0f;
    return item;
}

// Unlike OtdWriter::writeFile, it leaves err untouched on success; writeRoutePackage clears it
// once both files are written.
bool writeBytes(const std::string& path, const std::vector<uint8_t>& bytes, std::string* err) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    bool ok = file != nullptr;
    if (file) {
        ok = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
        ok = (std::fclose(file) == 0) && ok;
    }
    if (!ok && err) *err = "Datei kann nicht geschrieben werden: " + path;
    return ok;
}

}  // namespace

std::vector<uint8_t> routeFileBytes(const std::vector<Point>& line, const std::string& name, const std::string& credits) {
    OtdWriter writer(1000000, 0);
    OtdItem item = finiteItem();
    item.name = name;
    item.kind = "route";
    // Credits travel in the economy field behind kCreditsTag; with no credits that field stays at
    // offset 0.
    if (!credits.empty()) item.economy = kCreditsTag + credits;
    if (!line.empty()) {
        item.labelLon = static_cast<float>(line.front().lon);
        item.labelLat = static_cast<float>(line.front().lat);
    }
    // One ring, flagged open, part 0; an empty line still yields a ring with zero points, and the
    // record then keeps the item's own bounds.
    item.rings.push_back({line, kRingOpen, 0});
    writer.add(item);
    return writer.bytes();
}

std::vector<uint8_t> stationFileBytes(const std::vector<RouteStation>& stations) {
    OtdWriter writer(1000000, 0);
    for (const RouteStation& station : stations) {
        OtdItem item = finiteItem();
        item.name = station.name;
        item.kind = "station";
        item.labelLon = static_cast<float>(station.point.lon);
        item.labelLat = static_cast<float>(station.point.lat);
        // Stations have no rings, so the bounds are set by hand to the single station point.
        item.boundsFromRings = false;
        item.minLon = item.maxLon = item.labelLon;
        item.minLat = item.maxLat = item.labelLat;
        writer.add(item);
    }
    return writer.bytes();
}

bool writeRoutePackage(const std::string& folder, const std::vector<Point>& line,
                       const std::vector<RouteStation>& stations, std::string* err, const std::string& routeName,
                       const std::string& credits) {
    // Route file first; when it fails the stations file is not written, and when the stations file
    // fails route.otd stays on disk.
    if (!writeBytes(folder + "/route.otd", routeFileBytes(line, routeName, credits), err)) return false;
    if (!writeBytes(folder + "/stations.otd", stationFileBytes(stations), err)) return false;
    if (err) err->clear();
    return true;
}

std::vector<RouteSample> routeSamples() {
    const std::vector<Point> line = {{9.99, 53.54}, {9.995, 53.545}, {10.0, 53.55}, {10.01, 53.55}};
    const std::vector<RouteStation> stations = {
        {"Start", line.front()}, {"Mitte", line[2]}, {"Ziel", line.back()}};
    const std::vector<uint8_t> route = routeFileBytes(line);
    const std::vector<uint8_t> stationBytes = stationFileBytes(stations);

    std::vector<RouteSample> samples;
    samples.push_back({"sound", route, stationBytes, true});
    samples.push_back({"two-stations", route, stationFileBytes({stations.front(), stations.back()}), true});
    samples.push_back({"across-antimeridian", routeFileBytes({{179.9, 10.0}, {-179.9, 10.0}}),
                       stationFileBytes({{"West", {179.9, 10.0}}, {"Ost", {-179.9, 10.0}}}), true});

    std::vector<uint8_t> damaged = route;
    damaged[0] = 'X';
    samples.push_back({"bad-magic", damaged, stationBytes, false});
    damaged = route;
    // The last byte is the string table's closing NUL, since strings end the image.
    damaged.back() = 'x';
    samples.push_back({"string-table-unterminated", damaged, stationBytes, false});
    damaged = route;
    damaged.resize(damaged.size() - 1);
    samples.push_back({"truncated", damaged, stationBytes, false});
    samples.push_back({"stations-swapped", stationBytes, route, false});
    // The middle stations sit at line[1] then line[0], so they run backward along the line.
    samples.push_back({"reverse-order", route,
                       stationFileBytes({stations.front(), {"Mitte", line[1]}, {"Mitte2", line[0]}, stations.back()}),
                       false});
    samples.push_back({"station-off-route", route,
                       stationFileBytes({stations.front(), {"Fern", {10.5, 53.0}}, stations.back()}), false});
    samples.push_back({"blank-name", route, stationFileBytes({stations.front(), {"   ", line[2]}, stations.back()}),
                       false});
    return samples;
}

}  // namespace ot

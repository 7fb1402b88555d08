/*
 * Drives ImportedRoute's two loaders from one fuzz buffer and, for a route that loads, runs view
 * fitting, route positions and the camera over it, then checks that its snapshot reloads
 * unchanged. routePairInput builds the second input form from a route image and a stations image.
 */
#include "route_load_input.hpp"

#include <cstring>
#include <string>

#include "ot/imported_route.hpp"
#include "ot/road_route_camera.hpp"

namespace ot::fuzz {

namespace {

// Uses everything a render reads of a loaded route, so that a bad value that slipped through shows.
void exercise(const ImportedRoute& route) {
    View view;
    view.width = 640;
    view.height = 360;
    route.fitView(&view, 0.12);
    RoadRouteResult result;
    result.ok = route.ok;
    result.points = route.points;
    result.stations = route.stations;
    result.lengthMetres = route.lengthMetres;
    const RoadRouteCamera camera(result);
    Point p;
    for (double f : {0.0, 0.3, 0.7, 1.0}) {
        roadRoutePosition(result, f, &p);
        camera.position(f, 250.0, view, &p);
    }
    ImportedRoute again;
    // The snapshot must load back and equal itself exactly; any difference traps.
    if (!again.loadPacked(route.snapshot) || again.snapshot != route.snapshot) __builtin_trap();
}

}  // namespace

bool loadRouteInput(const uint8_t* data, size_t size) {
    if (size == 0) return false;
    ImportedRoute route;
    bool loaded = false;
    if (data[0] % 2 == 0) {
        loaded = route.loadPacked(std::string(reinterpret_cast<const char*>(data + 1), size - 1));
    } else {
        if (size < 5) return false;
        uint32_t routeSize = 0;
        std::memcpy(&routeSize, data + 1, 4);
        const size_t rest = size - 5;
        // The length is capped by the bytes left: size 20 with a length of 100 gives all 15
        // remaining bytes to the route and none to the stations.
        const size_t split = routeSize < rest ? routeSize : rest;
        const std::vector<uint8_t> routeBytes(data + 5, data + 5 + split);
        const std::vector<uint8_t> stationBytes(data + 5 + split, data + size);
        loaded = route.loadSnapshot(routeBytes, stationBytes);
    }
    if (loaded) exercise(route);
    return loaded;
}

std::vector<uint8_t> routePairInput(const std::vector<uint8_t>& route, const std::vector<uint8_t>& stations) {
    std::vector<uint8_t> input(5);
    input[0] = 1;
    const auto size = static_cast<uint32_t>(route.size());
    // Written with memcpy like the reader's, so both sides use the same byte order.
    std::memcpy(input.data() + 1, &size, 4);
    input.insert(input.end(), route.begin(), route.end());
    input.insert(input.end(), stations.begin(), stations.end());
    return input;
}

}  // namespace ot::fuzz

#pragma once
// Writes route packages: "route.otd" with one open line and "stations.otd" with named points,
// as the route loader reads them. Used by the example-route tool, tests and fuzz seeds.

#include <cstdint>
#include <string>
#include <vector>

#include "ot/dataset.hpp"

namespace ot {

struct RouteStation {
    std::string name;
    Point point;  // stored as the record's label point and one-point box (32-bit floats)
};

// The image of "route.otd": one record with one open ring through `line`; `credits`, when not
// empty, is the package's own credits line (for routes this system generated itself).
std::vector<uint8_t> routeFileBytes(const std::vector<Point>& line, const std::string& name = "Route",
                                    const std::string& credits = "");

// The image of "stations.otd": one point record per station, in order.
std::vector<uint8_t> stationFileBytes(const std::vector<RouteStation>& stations);

// Writes both files into `folder` (which must exist); false with a German message on failure.
// `routeName` names the route record; `credits` as for routeFileBytes.
bool writeRoutePackage(const std::string& folder, const std::vector<Point>& line,
                       const std::vector<RouteStation>& stations, std::string* err = nullptr,
                       const std::string& routeName = "Route", const std::string& credits = "");

struct RouteSample {
    std::string name;
    std::vector<uint8_t> route;
    std::vector<uint8_t> stations;
    bool loads;  // whether ot::ImportedRoute::loadSnapshot accepts the pair
};

// Small sound packages and damaged copies of them, for fuzz seeds.
std::vector<RouteSample> routeSamples();

}  // namespace ot

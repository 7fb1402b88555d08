#pragma once
// The decoded image of one route package file, private to the route loader.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "ot/imported_route.hpp"

namespace ot {

// The largest file the route loader looks at; larger ones are refused before they are read.
constexpr uint64_t kRouteFileMaxBytes = 64ull * 1024 * 1024;

// Sets *err (when given) and reports the failure.
inline bool routeFailure(std::string* err, const std::string& message) {
    if (err) *err = message;
    return false;
}

struct ImportedRoute::Snapshot {
    std::array<uint8_t, 40> header{};
    std::vector<CountryRecord> records;
    std::vector<std::string> names;  // the text at each record's `name`
    std::string credits;             // route file only: the route record's own credits line
    std::vector<Point> points;       // route file only
};

}  // namespace ot

#pragma once
// The decoded image of one route package file, private to the route loader.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "ot/imported_route.hpp"

namespace ot {

struct ImportedRoute::Snapshot {
    std::array<uint8_t, 40> header{};
    std::vector<CountryRecord> records;
    std::vector<std::string> names;  // the text at each record's `name`
    std::vector<Point> points;       // route file only
};

}  // namespace ot

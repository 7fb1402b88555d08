#pragma once
// Which places of a set a place style asks for.

#include <cstdint>
#include <vector>

namespace ot {

struct Dataset;
struct PlaceStyle;

// The named places (a name without a match adds 1 to *missing; a long list is cut, see
// name_list.hpp), or every place of at least the least population. Each place once.
std::vector<uint32_t> chosenPlaces(const Dataset& places, const PlaceStyle& style, int* missing);

}  // namespace ot

#pragma once
// The check of a map style's colour list ("name: colour" items) that the user is told about.

#include <string>
#include <vector>

#include "ot/dataset.hpp"

namespace ot {

// The items of a colour list that colour nothing, trimmed, in the order written: an item without
// a name or a colour, or whose colour is none, or whose name is no country, continent or region of
// `land`.
std::vector<std::string> unusedColourEntries(const Dataset& land, const std::string& text);

}  // namespace ot

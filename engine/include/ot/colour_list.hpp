#pragma once
// The check of a map style's colour list ("name: colour" items) that the user is told about.

#include <cstddef>
#include <string>
#include <vector>

#include "ot/dataset.hpp"

namespace ot {

// The items of a colour list that colour nothing: among its first kMaxListNames items (name_list.hpp),
// trimmed and in the order written, an item without a name or a colour, or whose colour is none,
// or whose name is no country, continent or region of `land`; and how many items came after
// those, which are not used at all.
struct UnusedColourEntries {
    std::vector<std::string> entries;
    std::size_t leftOut = 0;
};
UnusedColourEntries unusedColourEntries(const Dataset& land, const std::string& text);

}  // namespace ot

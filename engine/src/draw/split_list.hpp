#pragma once

#include <string>
#include <vector>

namespace ot {

// The names of a comma list: cut at every comma (no quoting), each piece trimmed of spaces, tabs,
// carriage returns and line feeds, empty pieces dropped; order and duplicates kept.
std::vector<std::string> splitList(const std::string& text);

}  // namespace ot

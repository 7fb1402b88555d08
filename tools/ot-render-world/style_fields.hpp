#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "ot/style.hpp"

namespace ot::tool {

// Sets one field of the style by its name: numbers as written in C, booleans as 1/0, true/false
// or on/off, colours as "r,g,b" or "r,g,b,a" (0..1), texts as they are. False for an unknown name
// or a value that does not parse; the field then keeps its value.
bool setStyleField(MapStyle* style, std::string_view name, std::string_view value);

std::vector<std::string> styleFieldNames();

}  // namespace ot::tool

#pragma once

#include <array>
#include <string_view>

namespace ot::inspector {

// The parameters whose values the visibility rules read; a change of one refreshes the inspector.
extern const std::array<std::string_view, 49> kControllers;

bool refreshes(std::string_view name);

}  // namespace ot::inspector

#pragma once
// The value range each number and whole-number parameter declares, looked up by its id, so that
// reads can hold values to it when the host lets any value through.

#include <string_view>

#include "params/param_table.hpp"

namespace params {

// The declared range of the number or whole-number parameter `id`; null for any other id.
const Range* declaredRange(std::string_view id);

} // namespace params

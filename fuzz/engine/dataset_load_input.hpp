#pragma once

#include <cstddef>
#include <cstdint>

namespace ot::fuzz {

// Loads `data` as an .otd file and, when it loads, reads every ring and every text of every record.
// Returns whether it loaded; any fault shows up under the sanitizers.
bool loadOtdInput(const uint8_t* data, size_t size);

}  // namespace ot::fuzz

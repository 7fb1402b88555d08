#pragma once

#include <cstdint>

namespace ot {

// Marks of the graticule and the screen grid. Any other value draws crosses.
enum class GridStyle : int32_t { Lines = 0, Dots = 1, Crosses = 2 };

}  // namespace ot

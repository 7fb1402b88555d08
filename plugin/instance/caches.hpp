#pragma once
// Process-wide caches of the world data sets and font faces, shared by every instance and thread.

#include <string>

#include "ot/dataset.hpp"
#include "ot/font.hpp"

enum class Layer { Land = 0, Lakes = 1, Borders = 2, Places = 3, States = 4 };

// The world set of a detail level (110, 50 or 10; any other level counts as 110) and layer,
// loaded once per process. A set that failed to load comes back empty, for good.
const ot::Dataset& dataset(int level, Layer layer);

// The face of a font file, loaded once per path; null for an empty path or a file that failed.
const ot::FontFace* fontFace(const std::string& path);

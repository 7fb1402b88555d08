#pragma once
// Process-wide caches of the world data sets and font faces, shared by every instance and thread.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "ot/dataset.hpp"
#include "ot/font.hpp"

enum class Layer { Land = 0, Lakes = 1, Borders = 2, Places = 3, States = 4 };

// The world set of a detail level (110, 50 or 10; any other level counts as 110) and layer,
// loaded once per process. A set that failed to load comes back empty, for good.
const ot::Dataset& dataset(int level, Layer layer);

// The face of a font file, loaded once per file however many paths name it; nothing for an empty
// path or a file that failed. The cache holds at most kMaxFontFaces faces of kMaxFontBytes file
// bytes together, dropping the least recently used (see FontFaceCache).
inline constexpr std::size_t kMaxFontFaces = 32;
inline constexpr uint64_t kMaxFontBytes = 256ull << 20;  // twice the largest font file the engine reads
std::optional<ot::FontFace> fontFace(const std::string& path);

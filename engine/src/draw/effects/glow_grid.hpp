#pragma once

#include <cstdint>
#include <vector>

#include "draw/effects/pixel_rows.hpp"

namespace ot {

// Blurs the pixel look's glow grid of gw × gh cells in place (scratch takes the passes in
// between; both hold gw × gh cells): a box pass of `radius` along the rows and down the columns,
// then one of half of it (at least 1). Edge cells are repeated; each byte of a cell is averaged on
// its own, rounded to nearest: ⌊(sum + r) / (2r + 1)⌋. Radii up to 32. Every path gives the same
// cells.
void blurGlowGrid(std::vector<uint32_t>& grid, std::vector<uint32_t>& scratch, int gw, int gh, int radius,
                  PixelRowPath path);

}  // namespace ot

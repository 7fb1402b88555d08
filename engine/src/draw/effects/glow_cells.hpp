#pragma once
// The pixel look's glow cells: which pixels are bright, and each cell's mean share of them.

#include <cstdint>

#include "draw/effects/pixel_rows.hpp"

namespace ot {

// Marks in `bright` (one byte a column, added to with |=) the pixels of a row that can feed the
// glow: alpha above 0 and the brightest channel at least 0.34 of alpha.
void markBrightPixels(const uint32_t* row, int w, uint8_t* bright, PixelRowPath path);

// A pixel's share of the glow: with k = (brightest channel / alpha − 0.35) / 0.65 held to 0 … 1,
// each of its bytes times k, rounded to nearest, halves up. Worked out once for a run of equal
// pixels.
class GlowShare {
 public:
    // Alpha, red, green, blue.
    const uint32_t* of(uint32_t p);

 private:
    uint32_t last_ = 0;
    uint32_t share_[4] = {0, 0, 0, 0};
};

// The glow cell of the block of columns x0 … x1 − 1 of the given rows: the pixels' shares
// averaged, each byte rounded to nearest (alpha in the top byte, blue in the bottom one).
uint32_t glowCell(const uint32_t* const* rows, int count, int x0, int x1, GlowShare& shares);

// The glow cells of two rows in cells of 2 × 2 pixels (the last, odd column on its own) into
// cells[0 … (w + 1) / 2): a cell whose four marks in `bright` (one byte a column, as
// markBrightPixels leaves them for both rows) are all 0 is 0.
void glowCellsOfPairs(const uint32_t* top, const uint32_t* bottom, int w, const uint8_t* bright, uint32_t* cells,
                      PixelRowPath path);

}  // namespace ot

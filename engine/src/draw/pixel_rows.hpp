#pragma once

#include <cstdint>

namespace ot {

// What the pixel look's last pass adds to a pixel, in the fixed point it works in.
struct PixelRowLook {
    uint32_t glowAmount = 0;     // 16.16, at most 2.0
    uint32_t scanFactor = 65536;  // 16.16, at most 1.0
    uint32_t raster[3] = {0, 0, 0};  // red, green, blue bytes of the raster colour
};

// The ways a row can be finished, all giving the same pixels: a pixel at a time, or eight at a
// time in 256-bit vectors where the processor has them. The pixel look takes the fastest; tests
// run each.
enum class PixelRowPath { PixelAtATime, Vectors256 };

// Finishes a row of w premultiplied pixels in place: each channel held to alpha, lifted towards
// alpha by the glow, mixed with the raster colour by the dot weight and darkened on a scan row.
// `glow` holds each pixel's glow cell (alpha, red, green, blue bytes) and `weight` its dot weight
// (16.16, at most 1.0); either may be null for none.
void finishPixelRow(uint32_t* row, int w, const uint32_t* glow, const uint32_t* weight, bool scanRow,
                    const PixelRowLook& look, PixelRowPath path);

// Marks in `bright` (one byte a column, added to with |=) the pixels of a row that can feed the
// glow: alpha above 0 and the brightest channel at least 0.34 of alpha.
void markBrightPixels(const uint32_t* row, int w, uint8_t* bright, PixelRowPath path);

// Averages the colour of the block of columns x0 … x1 − 1 of the given rows, weighted by alpha;
// each pixel keeps its own alpha, so anti-aliased edges stay.
void averageBlock(uint32_t* const* rows, int count, int x0, int x1);

// Averages every 2 × 2 block of two neighbouring rows (the last, odd column on its own) as
// averageBlock does.
void pixelatePairs(uint32_t* top, uint32_t* bottom, int w, PixelRowPath path);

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

// Lays cells of f pixels each out along a row of w pixels: out[x] = cells[x / f].
void spreadCells(const uint32_t* cells, int f, int w, uint32_t* out, PixelRowPath path);

// Index of the first of n words that is not 0; n when there is none.
int firstLit(const uint32_t* words, int n);

// Whether 256-bit vectors are available here.
bool hasPixelRowVectors();

}  // namespace ot

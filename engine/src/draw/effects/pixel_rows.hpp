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

// Averages the colour of the block of columns x0 … x1 − 1 of the given rows, weighted by alpha;
// each pixel keeps its own alpha, so anti-aliased edges stay.
void averageBlock(uint32_t* const* rows, int count, int x0, int x1);

// Averages every 2 × 2 block of two neighbouring rows (the last, odd column on its own) as
// averageBlock does.
void pixelatePairs(uint32_t* top, uint32_t* bottom, int w, PixelRowPath path);

// Averages every 4 × 4 block of four neighbouring rows (narrower at the right end) as
// averageBlock does.
void pixelateQuads(uint32_t* const* rows, int w, PixelRowPath path);

// Lays cells of f pixels each out along a row of w pixels: out[x] = cells[x / f].
void spreadCells(const uint32_t* cells, int f, int w, uint32_t* out, PixelRowPath path);

// Index of the first of n words that is not 0; n when there is none.
int firstLit(const uint32_t* words, int n);

// Whether 256-bit vectors are available here.
bool hasPixelRowVectors();

}  // namespace ot

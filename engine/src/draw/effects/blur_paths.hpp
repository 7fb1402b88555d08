#pragma once

#include <cstdint>

namespace ot {

class Image;

// The ways blurImage can run, all giving the same pixels: a pixel at a time (any radius), or
// sixteen pixels at a time in 128-, 256- or 512-bit vectors (radii up to 128). blurImage takes
// the fastest the processor and the radius allow; tests run each.
enum class BlurPath { PixelAtATime, Vectors128, Vectors256, Vectors512 };

// Blurs as blurImage does, along the given path where it can (where it cannot, the next
// slower one).
void blurImageAlong(Image& image, int32_t radius, BlurPath path);

// How many rows (or columns) on either side of a pixel its blur of this radius reads.
int blurReach(int32_t radius);

// Blurs as blurImageAlong does every row outside skipFrom … skipTo − 1; the rows inside may be
// left anyhow, which spares the work of those out of reach of the others. The rows from
// skipFrom + blurReach(radius) to skipTo − blurReach(radius) − 1 need not hold the image.
void blurImageOutsideRows(Image& image, int32_t radius, int skipFrom, int skipTo,
                          BlurPath path = BlurPath::Vectors512);

// Blurs as blurImageAlong does an image whose pixels have no colour, only alpha (every colour
// channel 0), in a quarter of the work.
void blurAlphaOnly(Image& image, int32_t radius, BlurPath path = BlurPath::Vectors512);

}  // namespace ot

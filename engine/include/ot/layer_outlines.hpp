#pragma once
// The outlines of a data set's records stroked onto a frame, with what the stroke covered kept for
// the frames after it.

#include <cstddef>
#include <cstdint>

namespace ot {

class Image;
struct Dataset;
struct View;

// The most bytes of coverage one thread keeps: outlines that cover more are stroked anew every
// frame.
constexpr size_t kKeptOutlineBytes = size_t{16} << 20;

// Strokes the outlines of every record of the set (appendLayerOutlines) `widthPx` wide in `argb`
// (straight alpha) source-over onto the image, which the view must describe. Each thread keeps
// the coverage of its outlines once a frame repeats the set, view, width and image size of the
// frame before it; later frames that repeat them only paint it, with the same pixels. A frame of
// other values forgets it.
void drawLayerOutlines(Image& image, const Dataset& set, const View& view, double widthPx, uint32_t argb);

// How many times this thread's outlines were stroked (not painted from what was kept).
uint64_t layerOutlineStrokes();

}  // namespace ot

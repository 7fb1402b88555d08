#pragma once

#include <cstdint>

namespace ot {

class Image;

// Softens a premultiplied image in place: three box passes of radii r, ⌊2r/3⌋ + 1 and ⌊r/2⌋ + 1
// along the rows, then the same down the columns, repeating the edge pixels. Each mean is taken
// as (sum × ⌊65536 / (2r + 1)⌋) >> 16, so it rounds down. Does nothing for a radius below 1 or an
// empty image; radii above 32767 act as 32767.
void blurImage(Image& image, int32_t radius);

}  // namespace ot

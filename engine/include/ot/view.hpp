#pragma once
// The camera of one frame. Angles in degrees; pixels with the origin top left, y growing downwards.

#include <cstdint>

namespace ot {

constexpr int32_t kProjectionEquirectangular = 0;
constexpr int32_t kProjectionMercator = 1;
constexpr int32_t kProjectionGlobe = 2;  // orthographic

struct View {
    int32_t projection = kProjectionEquirectangular;  // any unknown value acts as equirectangular
    double lon = 0.0;       // map centre
    double lat = 0.0;
    double scale = 1.0;     // flat: 1 shows 360 degrees across the width; globe: 1 is a radius of 0.45 x height
    double rotation = 0.0;  // positive turns the map clockwise on the screen
    double tiltX = 0.0;     // -1 .. 1, times 65 degrees; positive lets the upper part recede
    double tiltY = 0.0;     // -1 .. 1, times 65 degrees; positive lets the right part recede
    double offsetX = 0.0;   // shift of the projection centre, fraction of the width (positive: right)
    double offsetY = 0.0;   // fraction of the height (positive: down)
    int32_t width = 0;
    int32_t height = 0;
};

}  // namespace ot

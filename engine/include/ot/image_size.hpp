#pragma once

namespace ot {

// The largest side, in pixels, of an image the engine can draw into. Hosts and tools that accept
// a frame size use it so that a size they take is one the plug-in can render.
inline constexpr int kMaxImageSide = 32767;

}  // namespace ot

#pragma once
// Four lanes of floats and of ints in the compiler's vector types: comparisons give -1 in the lanes
// where they hold and 0 where not.

#include <cstdint>
#include <cstring>

namespace ot {

using Floats = float __attribute__((vector_size(16)));
using Ints = int32_t __attribute__((vector_size(16)));
inline constexpr int kLanes = 4;
// Each lane's place, to add to the first of four columns.
inline constexpr Floats kLaneOffsets = {0.0f, 1.0f, 2.0f, 3.0f};

inline Floats splat(float v) { return Floats{v, v, v, v}; }
inline Ints splat(int32_t v) { return Ints{v, v, v, v}; }
#if defined(__SSE2__)
// One instruction gathers the lanes' signs.
inline bool anyOf(const Ints& m) { return __builtin_ia32_movmskps(reinterpret_cast<Floats>(m)) != 0; }
#else
inline bool anyOf(const Ints& m) { return (m[0] | m[1] | m[2] | m[3]) != 0; }
#endif
// How many lanes hold.
inline int lanesSet(const Ints& m) { return -(m[0] + m[1] + m[2] + m[3]); }

inline Floats loadLanes(const float* cells) {
  Floats v;
  std::memcpy(&v, cells, sizeof v);
  return v;
}
inline void storeLanes(float* cells, const Floats& v) { std::memcpy(cells, &v, sizeof v); }

}  // namespace ot

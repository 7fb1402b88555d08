// libFuzzer target for the route package loaders and the snapshot parser.
// Seed corpus: the `route_load_corpus` target (routepkg seeds).

#include <cstddef>
#include <cstdint>

#include "route_load_input.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ot::fuzz::loadRouteInput(data, size);
    return 0;
}

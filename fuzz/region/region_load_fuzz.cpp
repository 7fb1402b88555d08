// libFuzzer target for the place-package loader. Seed corpus: the `region_load_corpus` target.

#include <cstddef>
#include <cstdint>

#include "region_load_input.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ot::fuzz::loadPackageInput(data, size);
    return 0;
}

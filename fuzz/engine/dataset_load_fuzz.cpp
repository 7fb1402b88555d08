// libFuzzer target for the .otd loader. Seed corpus: the `dataset_load_corpus` target (otd-seeds).

#include <cstddef>
#include <cstdint>

#include "dataset_load_input.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ot::fuzz::loadOtdInput(data, size);
    return 0;
}

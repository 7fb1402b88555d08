#pragma once
// Small data sets made with the writer: a few sound ones and damaged copies of them.
// They seed the loader's fuzz corpus and feed the demo.

#include <cstdint>
#include <string>
#include <vector>

namespace ot {

struct OtdSample {
    std::string name;            // file name, e.g. "world.otd"
    std::vector<uint8_t> bytes;  // the whole file
    bool loads;                  // whether ot::Dataset::load accepts it
};

std::vector<OtdSample> otdSamples();

}  // namespace ot

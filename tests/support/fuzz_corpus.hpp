#pragma once
// The inputs a fuzz run added to a target's committed corpus (a folder below fuzz/ in the source
// tree, found through ORBITERRA_SOURCE_DIR, which ctest sets). Each file name ends in "-loads" or
// "-fails": what the target's input handling gave for it when it was added.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace fuzztest {

struct CorpusInput {
    std::string name;
    std::vector<uint8_t> bytes;
    bool loads = false;
};

inline std::vector<CorpusInput> committedCorpus(const std::string& folderInSource) {
    std::vector<CorpusInput> inputs;
    const char* source = std::getenv("ORBITERRA_SOURCE_DIR");
    if (source == nullptr) return inputs;
    for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(source) / folderInSource)) {
        if (!entry.is_regular_file()) continue;
        CorpusInput input;
        input.name = entry.path().filename().string();
        std::ifstream in(entry.path(), std::ios::binary);
        input.bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        input.loads = input.name.ends_with("-loads");
        inputs.push_back(std::move(input));
    }
    std::sort(inputs.begin(), inputs.end(), [](const CorpusInput& a, const CorpusInput& b) { return a.name < b.name; });
    return inputs;
}

// Runs every committed input through `load` and expects the outcome its name marks.
template <typename Load>
void expectMarkedOutcomes(const std::string& folderInSource, Load load) {
    const std::vector<CorpusInput> inputs = committedCorpus(folderInSource);
    ASSERT_GE(inputs.size(), 10u) << folderInSource;
    for (const CorpusInput& input : inputs) {
        SCOPED_TRACE(input.name);
        EXPECT_EQ(load(input.bytes.data(), input.bytes.size()), input.loads);
    }
}

}  // namespace fuzztest

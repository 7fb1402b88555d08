#pragma once
// The inputs a fuzz run added to a target's committed corpus. Each file name ends in "-loads" or
// "-fails": what the target's input handling gave for it when it was added.

#include <algorithm>
#include <cstdint>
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

inline std::vector<CorpusInput> committedCorpus(const std::filesystem::path& folder) {
    std::vector<CorpusInput> inputs;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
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

}  // namespace fuzztest

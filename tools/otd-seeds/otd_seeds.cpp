// otd-seeds FOLDER: writes the writer's sample data sets, sound and damaged, into FOLDER
// (the loader's fuzz corpus; also what the demo prints).

#include <cstdio>
#include <filesystem>
#include <string>

#include "ot/otd_samples.hpp"
#include "ot/otd_writer.hpp"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: otd-seeds FOLDER\n");
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    for (const ot::OtdSample& sample : ot::otdSamples()) {
        const std::string path = (folder / sample.name).string();
        std::FILE* file = std::fopen(path.c_str(), "wb");
        const bool ok = file && std::fwrite(sample.bytes.data(), 1, sample.bytes.size(), file) == sample.bytes.size();
        if ((file && std::fclose(file) != 0) || !ok) {
            std::fprintf(stderr, "otd-seeds: cannot write %s\n", path.c_str());
            return 1;
        }
    }
    return 0;
}

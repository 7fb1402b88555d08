// region-load-seeds FOLDER: writes the place-package loader's seed inputs into FOLDER.

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "region_load_input.hpp"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: region-load-seeds FOLDER\n");
        return 2;
    }
    std::error_code ec;
    // A failure to create the folder is ignored here; it shows up as a write failure below.
    std::filesystem::create_directories(argv[1], ec);
    for (const ot::fuzz::RegionSeed& seed : ot::fuzz::regionSeeds()) {
        // One file per seed, named after the seed and replaced if present.
        std::ofstream out(std::filesystem::path(argv[1]) / seed.name, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(seed.input.data()), static_cast<std::streamsize>(seed.input.size()));
        // Exit status 1 on a failed write, 2 on wrong usage.
        if (!out) {
            std::fprintf(stderr, "region-load-seeds: cannot write %s\n", seed.name.c_str());
            return 1;
        }
    }
    return 0;
}

// routepkg example FOLDER | seeds FOLDER
//   example: writes the supplied example route (route.otd, stations.otd, basemap/) into FOLDER.
//   seeds:   writes the seed corpus of the route loaders' fuzz target into FOLDER.

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "example_route.hpp"
#include "ot/imported_route.hpp"
#include "ot/route_writer.hpp"
#include "route_load_input.hpp"

namespace {

// Exit code 2 marks wrong arguments, apart from 1 for failed work.
int usage() {
    std::fprintf(stderr, "usage: routepkg example FOLDER | routepkg seeds FOLDER\n");
    return 2;
}

// Truncates any existing file; a failed open or write leaves the stream failed, so false is
// returned.
bool writeFile(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

// A folder that cannot be created is not reported here; it shows up as the first failed write,
// which returns 1 and leaves earlier seeds in place. Each sample always gives a .pair seed, and a
// .text seed (a leading zero byte, then the snapshot) only when its snapshot loads.
int writeSeeds(const std::filesystem::path& folder) {
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    size_t written = 0;
    for (const ot::RouteSample& sample : ot::routeSamples()) {
        const std::vector<uint8_t> pair = ot::fuzz::routePairInput(sample.route, sample.stations);
        if (!writeFile(folder / (sample.name + ".pair"), std::string(pair.begin(), pair.end()))) return 1;
        ++written;
        ot::ImportedRoute route;
        if (route.loadSnapshot(sample.route, sample.stations)) {
            if (!writeFile(folder / (sample.name + ".text"), std::string(1, '\0') + route.snapshot)) return 1;
            ++written;
        }
    }
    std::printf("%zu seeds in %s\n", written, folder.string().c_str());
    return 0;
}

}  // namespace

// Needs exactly two arguments; any command other than seeds or example prints the usage and
// returns 2.
int main(int argc, char** argv) {
    if (argc != 3) return usage();
    const std::string command = argv[1];
    if (command == "seeds") return writeSeeds(argv[2]);
    if (command != "example") return usage();
    std::string err;
    if (!ot::routepkg::writeExampleRoute(argv[2], &err)) {
        std::fprintf(stderr, "routepkg: %s\n", err.c_str());
        return 1;
    }
    std::printf("example route written to %s\n", argv[2]);
    return 0;
}

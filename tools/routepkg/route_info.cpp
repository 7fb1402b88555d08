// route-info ROUTE.otd | route-info --snapshot TEXTFILE
// Loads a route package (or a portable snapshot text from a file) with the engine's loader and
// prints its station names, its length in km and its portable snapshot text.

#include <cstdio>
#include <string>

#include "ot/imported_route.hpp"
#include "regular_file.hpp"

namespace {

int usage() {
    std::fprintf(stderr, "usage: route-info ROUTE.otd | route-info --snapshot TEXTFILE\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    ot::ImportedRoute route;
    std::string err;
    bool loaded = false;
    if (argc == 2) {
        loaded = ot::tool::checkRegularFile(argv[1], &err) && route.load(argv[1], &err);
    } else if (argc == 3 && std::string(argv[1]) == "--snapshot") {
        // A snapshot text with its line end; anything longer is no snapshot.
        std::string text;
        if (!ot::tool::readRegularFile(argv[2], ot::kRouteSnapshotMaxChars + 2, &text, &err)) {
            std::fprintf(stderr, "route-info: %s\n", err.c_str());
            return 1;
        }
        while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
        loaded = route.loadPacked(text, &err);
    } else {
        return usage();
    }
    if (!loaded) {
        std::fprintf(stderr, "route-info: %s\n", err.c_str());
        return 1;
    }
    std::printf("stations: %zu\n", route.names.size());
    for (size_t i = 0; i < route.names.size(); ++i)
        std::printf("  %zu. %s (%.6f, %.6f)\n", i + 1, route.names[i].c_str(), route.stations[i].lon, route.stations[i].lat);
    std::printf("points: %zu\n", route.points.size());
    std::printf("length: %.1f km\n", route.lengthMetres / 1000.0);
    std::printf("snapshot: %s\n", route.snapshot.c_str());
    return 0;
}

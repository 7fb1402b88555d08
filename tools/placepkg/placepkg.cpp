// placepkg: the sample place packages and a look at any package.
//
//   placepkg make hamburg|vitte FOLDER      writes a generated sample package
//   placepkg check FOLDER [--tile-map]      loads a package as the plug-in does and lists its files
//   placepkg render FOLDER OUT.png [--studio] [--tilt T] [--zoom Z] [--size WxH] [--tile-map]
//                                           draws the package fitted to the frame

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "ot/context.hpp"
#include "ot/image.hpp"
#include "ot/projector.hpp"
#include "ot/regional_map.hpp"
#include "ot/view.hpp"
#include "package_builder.hpp"

namespace {

// Prints the three command forms to stderr and returns 2, which main passes on as the exit code
// for every malformed command line.
int usage() {
    std::fprintf(stderr,
                 "usage: placepkg make hamburg|vitte FOLDER\n"
                 "       placepkg check FOLDER [--tile-map]\n"
                 "       placepkg render FOLDER OUT.png [--studio] [--tilt T] [--zoom Z] [--size WxH] [--tile-map]\n");
    return 2;
}

// Passes `tileMap` through to RegionalMap::load; on failure it prints the loader's message and
// returns false, so callers exit with 1.
bool load(const std::string& folder, bool tileMap, ot::RegionalMap* map) {
    std::string err;
    if (map->load(folder, &err, tileMap)) return true;
    std::fprintf(stderr, "placepkg: %s\n", err.c_str());
    return false;
}

// When the file is absent only its name and "absent" are printed; otherwise its record, ring and
// point counts are printed, aligned in columns by the field widths.
void printSet(const char* file, const ot::Dataset& set, bool present) {
    if (!present) {
        std::printf("  %-14s absent\n", file);
        return;
    }
    std::printf("  %-14s %6zu records %6zu rings %8llu points  ok\n", file, set.records.size(), set.rings.size(),
                static_cast<unsigned long long>(set.points));
}

// Prints the place name and its extent in degrees, then one line per file, and sums the points of
// the origin, every layer and the three optional files. It returns 1 only when loading fails.
int check(const std::string& folder, bool tileMap) {
    ot::RegionalMap map;
    if (!load(folder, tileMap, &map)) return 1;
    const ot::CountryRecord& origin = map.origin.records.front();
    // The local name is shown when it is non-empty; otherwise the origin record's `name` is used.
    const char* name = *map.origin.str(origin.localName) ? map.origin.str(origin.localName) : map.origin.str(origin.name);
    std::printf("%s\n  %-14s %s\n  %-14s lon %.6f .. %.6f, lat %.6f .. %.6f\n", folder.c_str(), "place", name, "extent",
                map.minLon(), map.maxLon(), map.minLat(), map.maxLat());
    uint64_t total = map.origin.points;
    printSet("origin.otd", map.origin, true);
    for (size_t i = 0; i < ot::kRegionLayerCount; ++i) {
        const std::string file = std::string(ot::kRegionLayerNames[i]) + ".otd";
        printSet(file.c_str(), map.layers[i], true);
        total += map.layers[i].points;
    }
    // These three sets are always members of the map, so whether each file is present is judged by
    // looking for it in the folder. Their points are added to the total either way.
    const struct {
        const char* file;
        const ot::Dataset& set;
    } optional[] = {{"land.otd", map.land}, {"landuse.otd", map.landuse}, {"roadnames.otd", map.roadNames}};
    for (const auto& o : optional) {
        printSet(o.file, o.set, std::filesystem::exists(std::filesystem::path(folder) / o.file));
        total += o.set.points;
    }
    std::printf("  %-14s %llu of 1000000\nok\n", "points", static_cast<unsigned long long>(total));
    return 0;
}

// Defaults: a 1600 by 900 frame, no tilt, zoom 1 and the plain style.
struct RenderOptions {
    bool studio = false;
    bool tileMap = false;
    double tilt = 0.0;
    double zoom = 1.0;
    int width = 1600;
    int height = 900;
};

// Fits a Mercator view to the map, adjusts it by the options, draws it onto a filled image and
// writes that image as a PNG. It returns 1 when loading or writing fails.
int render(const std::string& folder, const std::string& out, const RenderOptions& options) {
    ot::RegionalMap map;
    if (!load(folder, options.tileMap, &map)) return 1;
    ot::View view;
    view.projection = ot::kProjectionMercator;
    view.width = options.width;
    view.height = options.height;
    map.fitView(&view, 0.08, options.studio);
    // Zoom is applied after fitting, so `--zoom 2` doubles the fitted scale about the same view.
    view.scale *= options.zoom;
    view.tiltX = options.tilt;

    ot::RegionalStyle style;
    if (options.studio) {
        // The plug-in's studio colours.
        style.studio = true;
        style.roadColour = {0.412, 0.467, 0.525, 1};
        style.parkColour = {0.157, 0.345, 0.31, 1};
        style.buildingColour = {0.235, 0.294, 0.353, 1};
        style.casingColour = {0.114, 0.169, 0.22, 1};
    }
    ot::Image image(view.width, view.height);
    int drawn = 0;
    {
        ot::Context ctx(image);
        // The whole frame is filled with the land colour first, so any area the map drawing leaves
        // untouched shows as land.
        ctx.setFillStyle(style.landColour);
        ctx.fillAll();
        ot::drawRegionalMap(ctx, map, ot::Projector(view), view, style, &drawn);
    }
    std::string err;
    if (!image.writePng(out, &err)) {
        std::fprintf(stderr, "placepkg: %s\n", err.c_str());
        return 1;
    }
    std::printf("%s: %d items drawn, scale %.1f\n", out.c_str(), drawn, view.scale);
    return 0;
}

// True only when the whole text is one finite number: "" fails the `*text` test, "3x" leaves
// `*end` non-empty, and "inf" fails isfinite.
bool parseNumber(const char* text, double* value) {
    char* end = nullptr;
    *value = std::strtod(text, &end);
    return *text && !*end && std::isfinite(*value);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) return usage();
    const std::string command = argv[1];
    if (command == "make") {
        if (argc != 4) return usage();
        const std::string which = argv[2];
        if (which != "hamburg" && which != "vitte") return usage();
        const placepkg::PackageBuilder package = which == "hamburg" ? placepkg::makeHamburg() : placepkg::makeVitte();
        std::string err;
        if (!package.write(argv[3], &err)) {
            std::fprintf(stderr, "placepkg: %s\n", err.c_str());
            return 1;
        }
        return 0;
    }
    if (command == "check") {
        // The only optional fourth argument `check` accepts is exactly `--tile-map`.
        if (argc > 4 || (argc == 4 && std::string(argv[3]) != "--tile-map")) return usage();
        return check(argv[2], argc == 4);
    }
    if (command == "render") {
        if (argc < 4) return usage();
        RenderOptions options;
        // Flags start after the folder and the output path. Each flag that takes a value consumes
        // the next argument through `++i` inside its condition.
        for (int i = 4; i < argc; ++i) {
            const std::string arg = argv[i];
            const bool hasValue = i + 1 < argc;
            if (arg == "--studio") {
                options.studio = true;
            } else if (arg == "--tile-map") {
                options.tileMap = true;
            } else if (arg == "--tilt" && hasValue && parseNumber(argv[++i], &options.tilt)) {
                // Tilt is clamped to the range -1 to 1, so `--tilt 3` becomes 1.
                options.tilt = std::fmax(-1.0, std::fmin(1.0, options.tilt));
            } else if (arg == "--zoom" && hasValue && parseNumber(argv[++i], &options.zoom) && options.zoom > 0) {
            } else if (arg == "--size" && hasValue &&
                       std::sscanf(argv[++i], "%dx%d", &options.width, &options.height) == 2 && options.width > 0 &&
                       options.height > 0 && options.width <= 8192 && options.height <= 8192) {
            } else {
                // Reached by an unknown flag, a flag missing its value, or a value that fails
                // parsing or its range: zoom must be above 0, and size must give both sides from 1
                // to 8192, as in 800x600.
                return usage();
            }
        }
        return render(argv[2], argv[3], options);
    }
    return usage();
}

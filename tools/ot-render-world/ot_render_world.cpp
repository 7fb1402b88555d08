// Renders one frame of the world map from a folder of world data sets into a PNG file and prints
// the frame's statistics. The engine-level demo: no host, no plug-in.
//
//   ot-render-world --data resources --level 50 --projection 2 --lon 10 --lat 30
//       --set markCountry=Deutschland --set starsShow=1 --out globe.png

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "ot/dataset.hpp"
#include "command_line.hpp"
#include "ot/image.hpp"
#include "ot/image_size.hpp"
#include "ot/render.hpp"
#include "ot/style.hpp"
#include "ot/view.hpp"
#include "regular_file.hpp"
#include "style_fields.hpp"

namespace {

constexpr const char* kUsage =
    "usage: ot-render-world --data DIR --out FILE.png [options]\n"
    "  --level 110|50|10     detail level (default: chosen from the scale)\n"
    "  --projection 0|1|2    equirectangular, Mercator, globe (default 0)\n"
    "  --lon D --lat D       map centre in degrees\n"
    "  --scale D             linear zoom, above 0 (default 1)\n"
    "  --rotation D          degrees, clockwise\n"
    "  --tilt-x D --tilt-y D tilts, -1 .. 1\n"
    "  --offset-x D --offset-y D  centre shift, fractions of the frame\n"
    "  --width N --height N  frame size, 1 .. 32767 (default 1920 x 1080)\n"
    "  --set FIELD=VALUE     any map style field; colours as r,g,b[,a]; repeatable\n"
    "  --list-fields         print the style field names\n";

// Peak resident memory of this process in KiB, from /proc; -1 when unknown.
long peakMemoryKiB() {
    // Looks for the VmHWM line of /proc/self/status and parses the number after its six-character
    // prefix; strtol skips the spaces before it. Where that file cannot be opened, or the line is
    // missing, the loop ends and the result is -1.
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmHWM:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
    }
    return -1;
}

// Loads a layer that may be missing; prints why a present one could not be read.
bool loadOptional(const std::string& path, ot::Dataset* set) {
    // The error_code overload keeps exists from throwing, so a path that cannot be checked counts
    // as absent. A file that is absent gives false without a message. A file that is present but
    // not regular, or not loadable, prints err and gives false, and the map is drawn without that
    // layer.
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) return false;
    std::string err;
    if (ot::tool::checkRegularFile(path, &err) && set->load(path, &err)) return true;
    std::fprintf(stderr, "%s\n", err.c_str());
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    ot::View view;
    view.width = 1920;
    view.height = 1080;
    ot::MapStyle style;
    std::string data;
    std::string out;
    // 0 stands for "not given": once the options are parsed, it is replaced with the level that
    // chooseDetailLevel picks from the scale.
    int32_t level = 0;
    bool listFields = false;

    ot::tool::CommandLine options;
    options.text("--data", &data)
        .text("--out", &out)
        .oneOf("--level", &level, {110, 50, 10})
        .oneOf("--projection", &view.projection, {0, 1, 2})
        .integer("--width", &view.width, 1, ot::kMaxImageSide)
        .integer("--height", &view.height, 1, ot::kMaxImageSide)
        .number("--lon", &view.lon)
        .number("--lat", &view.lat)
        .number("--scale", &view.scale, ot::tool::kAboveZero)
        .number("--rotation", &view.rotation)
        .number("--tilt-x", &view.tiltX, -1.0, 1.0)
        .number("--tilt-y", &view.tiltY, -1.0, 1.0)
        .number("--offset-x", &view.offsetX)
        .number("--offset-y", &view.offsetY)
        .value("--set",
               [&style](std::string_view value) {
                   // The split is at the first '=', so the value may itself hold '=':
                   // "markCountry=A=B" sets "A=B". Text without '=' fails, and parsing then
                   // reports an error.
                   const size_t eq = value.find('=');
                   return eq != std::string_view::npos &&
                          ot::tool::setStyleField(&style, value.substr(0, eq), value.substr(eq + 1));
               })
        .flag("--list-fields", [&listFields] { listFields = true; });
    std::string error;
    switch (options.parse(argc, argv, &error)) {
        case ot::tool::CommandLine::Result::Help:
            std::fputs(kUsage, stdout);
            return 0;
        case ot::tool::CommandLine::Result::Error:
            std::fprintf(stderr, "%s\n%s", error.c_str(), kUsage);
            return 2;
        case ot::tool::CommandLine::Result::Ok:
            break;
    }
    // This is checked before --data and --out are required, so --list-fields works on its own.
    if (listFields) {
        for (const std::string& name : ot::tool::styleFieldNames()) std::printf("%s\n", name.c_str());
        return 0;
    }
    if (data.empty() || out.empty()) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    if (level == 0) level = ot::chooseDetailLevel(view.scale);

    // Example: --data resources at level 50 gives resources/ne_50m, to which ".otd", "_lakes.otd"
    // and "_borders.otd" are appended.
    const std::string stem = data + "/ne_" + std::to_string(level) + "m";
    std::string err;
    ot::Dataset land;
    if (!land.load(stem + ".otd", &err)) {
        std::fprintf(stderr, "%s\n", err.c_str());
        return 1;
    }
    ot::Dataset lakes;
    ot::Dataset borders;
    ot::MapLayers layers;
    // A layer pointer is set only for a set that loaded, so a missing lakes or borders file leaves
    // that pointer null.
    if (loadOptional(stem + "_lakes.otd", &lakes)) layers.lakes = &lakes;
    if (loadOptional(stem + "_borders.otd", &borders)) layers.borders = &borders;

    ot::Image image(view.width, view.height);
    ot::RenderStats stats;
    if (!ot::renderMap(image, land, view, style, &stats, &err, layers)) {
        std::fprintf(stderr, "render: %s\n", err.c_str());
        return 1;
    }
    if (!image.writePng(out, &err)) {
        std::fprintf(stderr, "%s\n", err.c_str());
        return 1;
    }
    std::printf("level %dm  %dx%d  projection %d\n", level, view.width, view.height, view.projection);
    std::printf("countries %d  rings %d  points %d  %.2f ms\n", stats.countries, stats.rings, stats.points,
                stats.milliseconds);
    std::printf("firstHighlight %d  partialMatch %s  unresolved %s\n", stats.firstHighlight,
                stats.partialMatch ? "yes" : "no", stats.unresolved ? "yes" : "no");
    // Printed only when renderMap reports markCountry as unresolved; the message quotes the name
    // that was searched for.
    if (stats.unresolved) std::printf("Land '%s' nicht gefunden, nichts hervorgehoben\n", style.markCountry.c_str());
    // Shows -1 where /proc gave no value.
    std::printf("peak memory %ld KiB\n", peakMemoryKiB());
    return 0;
}

// Renders the text layers onto a map frame, to look at them without a host: the world map with
// its country labels and places, or a place package with its regional labels.
//
//   ot-render-labels --data resources --level 50 --out world.png
//   ot-render-labels --region resources/maps/hamburg --font resources/fonts/Inter.ttf --out hamburg.png

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "ot/context.hpp"
#include "ot/dataset.hpp"
#include "ot/font.hpp"
#include "ot/image.hpp"
#include "ot/label_style.hpp"
#include "ot/labels.hpp"
#include "ot/projector.hpp"
#include "ot/regional_label_style.hpp"
#include "ot/regional_map.hpp"
#include "ot/render.hpp"
#include "ot/style.hpp"
#include "ot/view.hpp"

namespace {

constexpr const char* kUsage =
    "usage: ot-render-labels (--data DIR | --region FOLDER) --out FILE.png [options]\n"
    "  --data DIR            world data sets; draws country labels and places\n"
    "  --level 110|50|10     world detail level (default 50)\n"
    "  --region FOLDER       place package; draws its map and regional labels, fitted to the frame\n"
    "  --zoom F              region: factor on the fitted scale (default 1)\n"
    "  --font FILE           font file (default DIR/fonts/Inter.ttf, or resources/fonts/Inter.ttf)\n"
    "  --projection 0|1|2 --lon D --lat D --scale D   world view (default 0, 0, 0, 1)\n"
    "  --width N --height N  frame size (default 1920 x 1080)\n"
    "  --growing             world labels grow with the zoom instead of keeping their size\n"
    "  --upper --boxes       world labels in capitals, or inside framed boxes\n"
    "  --label-rank R        label countries up to this rank (default 10)\n"
    "  --outline W           outline width of world labels and place names\n"
    "  --min-pop N           least population of a world place (default 1000000)\n"
    "  --only LIST           comma list of the world places to draw\n"
    "  --crop X,Y,W,H        write only this part of the frame\n";

// Part of the frame to write; the whole frame when w is 0.
struct Crop {
    int x = 0;
    int y = 0;
    int w = 0;
    int h = 0;
};
Crop gCrop;

bool parseNumber(std::string_view text, double* out) {
    const std::string copy(text);
    char* end = nullptr;
    const double value = std::strtod(copy.c_str(), &end);
    if (copy.empty() || *end != '\0' || !std::isfinite(value)) return false;
    *out = value;
    return true;
}

bool parseInt(std::string_view text, int* out) {
    double value = 0.0;
    if (!parseNumber(text, &value) || value != std::floor(value) || std::fabs(value) > 1e9) return false;
    *out = static_cast<int>(value);
    return true;
}

bool parseCrop(std::string_view text, Crop* crop) {
    int values[4];
    for (int i = 0; i < 4; ++i) {
        const size_t comma = i < 3 ? text.find(',') : text.size();
        if (comma == std::string_view::npos || !parseInt(text.substr(0, comma), &values[i])) return false;
        text.remove_prefix(std::min(text.size(), comma + 1));
    }
    *crop = {values[0], values[1], values[2], values[3]};
    return crop->w > 0 && crop->h > 0;
}

bool writeImage(const ot::Image& image, const std::string& out) {
    std::string err;
    if (gCrop.w > 0) {
        ot::Image part(gCrop.w, gCrop.h);
        {
            ot::Context ctx(part);
            ctx.blitImage(-gCrop.x, -gCrop.y, image);
        }
        if (part.writePng(out, &err)) return true;
    } else if (image.writePng(out, &err)) {
        return true;
    }
    std::fprintf(stderr, "%s\n", err.c_str());
    return false;
}

int renderWorld(const std::string& data, int level, ot::View view, const ot::LabelStyle& labels,
                const ot::PlaceStyle& places, const ot::FontFace& face, const std::string& out) {
    const std::string stem = data + "/ne_" + std::to_string(level) + "m";
    std::string err;
    ot::Dataset land;
    ot::Dataset placeSet;
    if (!land.load(stem + ".otd", &err) || !placeSet.load(stem + "_places.otd", &err)) {
        std::fprintf(stderr, "%s\n", err.c_str());
        return 1;
    }
    ot::Dataset borders;
    ot::MapLayers layers;
    if (borders.load(stem + "_borders.otd")) layers.borders = &borders;
    ot::MapStyle style;
    style.drawBorders = layers.borders != nullptr;

    ot::Image image(view.width, view.height);
    if (!ot::renderMap(image, land, view, style, nullptr, &err, layers)) {
        std::fprintf(stderr, "render: %s\n", err.c_str());
        return 1;
    }
    const ot::Projector projector(view);
    int labelCount = 0;
    int placeCount = 0;
    int missing = 0;
    {
        ot::Context ctx(image);
        ot::drawLabels(ctx, land, projector, view, labels, face, &labelCount);
    }
    {
        ot::Context ctx(image);
        ot::drawPlaces(ctx, placeSet, projector, view, places, face, &placeCount, &missing);
    }
    if (!writeImage(image, out)) return 1;
    std::printf("%s: %d country labels, %d places, %d names missing\n", out.c_str(), labelCount, placeCount, missing);
    return 0;
}

int renderRegion(const std::string& folder, double zoom, ot::View view, const ot::FontFace& face,
                 const std::string& out) {
    ot::RegionalMap map;
    std::string err;
    if (!map.load(folder, &err)) {
        std::fprintf(stderr, "%s\n", err.c_str());
        return 1;
    }
    view.projection = ot::kProjectionMercator;
    map.fitView(&view, 0.08, false);
    view.scale *= zoom;
    const ot::Projector projector(view);
    ot::RegionalStyle mapStyle;
    ot::Image image(view.width, view.height);
    int items = 0;
    int labels = 0;
    {
        ot::Context ctx(image);
        ctx.setFillStyle(mapStyle.landColour);
        ctx.fillAll();
        ot::drawRegionalMap(ctx, map, projector, view, mapStyle, &items);
        ot::drawRegionalLabels(ctx, map, projector, view, ot::RegionalLabelStyle{}, face, &labels);
    }
    if (!writeImage(image, out)) return 1;
    std::printf("%s: %d map items, %d regional labels, scale %.1f\n", out.c_str(), items, labels, view.scale);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    ot::View view;
    view.width = 1920;
    view.height = 1080;
    ot::LabelStyle labels;
    ot::PlaceStyle places;
    std::string data;
    std::string region;
    std::string font;
    std::string out;
    int level = 50;
    double zoom = 1.0;

    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            std::fputs(kUsage, stdout);
            return 0;
        }
        if (arg == "--growing") {
            labels.constantSize = false;
            continue;
        }
        if (arg == "--upper") {
            labels.labelUpper = true;
            continue;
        }
        if (arg == "--boxes") {
            labels.labelBoxes = true;
            continue;
        }
        if (i + 1 >= argc) {
            std::fprintf(stderr, "missing value after %s\n%s", argv[i], kUsage);
            return 2;
        }
        const std::string_view value = argv[++i];
        bool ok = true;
        if (arg == "--data") {
            data = value;
        } else if (arg == "--region") {
            region = value;
        } else if (arg == "--font") {
            font = value;
        } else if (arg == "--out") {
            out = value;
        } else if (arg == "--level") {
            ok = parseInt(value, &level) && (level == 110 || level == 50 || level == 10);
        } else if (arg == "--zoom") {
            ok = parseNumber(value, &zoom) && zoom > 0;
        } else if (arg == "--projection") {
            ok = parseInt(value, &view.projection);
        } else if (arg == "--lon") {
            ok = parseNumber(value, &view.lon);
        } else if (arg == "--lat") {
            ok = parseNumber(value, &view.lat);
        } else if (arg == "--scale") {
            ok = parseNumber(value, &view.scale) && view.scale > 0;
        } else if (arg == "--width") {
            ok = parseInt(value, &view.width) && view.width > 0;
        } else if (arg == "--height") {
            ok = parseInt(value, &view.height) && view.height > 0;
        } else if (arg == "--outline") {
            ok = parseNumber(value, &labels.labelOutline);
            places.placesOutline = labels.labelOutline;
        } else if (arg == "--min-pop") {
            ok = parseNumber(value, &places.placesMinPop);
        } else if (arg == "--label-rank") {
            ok = parseNumber(value, &labels.labelRank);
        } else if (arg == "--crop") {
            ok = parseCrop(value, &gCrop);
        } else if (arg == "--only") {
            places.placesOnly = value;
        } else {
            std::fprintf(stderr, "unknown option %s\n%s", argv[i - 1], kUsage);
            return 2;
        }
        if (!ok) {
            std::fprintf(stderr, "bad value for %s: %s\n", argv[i - 1], argv[i]);
            return 2;
        }
    }
    if ((data.empty() == region.empty()) || out.empty()) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    if (font.empty()) font = (data.empty() ? std::string("resources") : data) + "/fonts/Inter.ttf";
    ot::FontFace face;
    std::string err;
    if (!ot::loadFontFace(font, &face, &err)) {
        std::fprintf(stderr, "%s\n", err.c_str());
        return 1;
    }
    if (!region.empty()) return renderRegion(region, zoom, view, face, out);
    return renderWorld(data, level, view, labels, places, face, out);
}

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

#include "command_line.hpp"
#include "ot/context.hpp"
#include "ot/dataset.hpp"
#include "ot/font.hpp"
#include "ot/image.hpp"
#include "ot/image_size.hpp"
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

bool parseCrop(std::string_view text, Crop* crop) {
    int32_t values[4];
    for (int i = 0; i < 4; ++i) {
        const size_t comma = i < 3 ? text.find(',') : text.size();
        if (comma == std::string_view::npos || !ot::tool::parseInteger(text.substr(0, comma), &values[i])) return false;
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
    int32_t level = 50;
    double zoom = 1.0;

    ot::tool::CommandLine options;
    options.text("--data", &data)
        .text("--region", &region)
        .text("--font", &font)
        .text("--out", &out)
        .oneOf("--level", &level, {110, 50, 10})
        .number("--zoom", &zoom, ot::tool::kAboveZero)
        .oneOf("--projection", &view.projection, {0, 1, 2})
        .number("--lon", &view.lon)
        .number("--lat", &view.lat)
        .number("--scale", &view.scale, ot::tool::kAboveZero)
        .integer("--width", &view.width, 1, ot::kMaxImageSide)
        .integer("--height", &view.height, 1, ot::kMaxImageSide)
        .value("--outline",
               [&](std::string_view value) {
                   if (!ot::tool::parseNumber(value, &labels.labelOutline) || labels.labelOutline < 0) return false;
                   places.placesOutline = labels.labelOutline;
                   return true;
               })
        .number("--min-pop", &places.placesMinPop, 0.0)
        .number("--label-rank", &labels.labelRank)
        .value("--crop", [](std::string_view value) { return parseCrop(value, &gCrop); })
        .text("--only", &places.placesOnly)
        .flag("--growing", [&labels] { labels.constantSize = false; })
        .flag("--upper", [&labels] { labels.labelUpper = true; })
        .flag("--boxes", [&labels] { labels.labelBoxes = true; });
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

// Renders the text layers onto a map frame, to look at them without a host: the world map with
// its country names and places, placed as the plug-in places them, or a place package with its
// regional labels.
//
//   ot-render-labels --data resources --level 50 --out world.png
//   ot-render-labels --region resources/maps/hamburg --font resources/fonts/Inter.ttf --out hamburg.png

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include "command_line.hpp"
#include "ot/context.hpp"
#include "ot/dataset.hpp"
#include "ot/font.hpp"
#include "ot/image.hpp"
#include "ot/image_size.hpp"
#include "ot/label_style.hpp"
#include "ot/label_space.hpp"
#include "ot/labels.hpp"
#include "ot/projector.hpp"
#include "ot/regional_label_style.hpp"
#include "ot/regional_map.hpp"
#include "ot/render.hpp"
#include "ot/style.hpp"
#include "ot/view.hpp"
#include "ot/world_names.hpp"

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
    // Together with h, w is the size of the part that is written, and x and y are where that part
    // starts in the frame; writeImage crops only when w is above 0.
    int w = 0;
    int h = 0;
};
// Set by --crop while main parses the options, and read by writeImage; left at all zeros, the
// whole frame is written.
Crop gCrop;

// Reads four comma-separated integers into x, y, w and h, and accepts them only when w and h are
// both above 0. Example: "100,50,640,360" gives x 100, y 50, w 640, h 360. x and y are not checked
// against the frame.
bool parseCrop(std::string_view text, Crop* crop) {
    int32_t values[4];
    for (int i = 0; i < 4; ++i) {
        // The first three fields end at a comma, and fewer than three commas fail with npos; the
        // fourth field takes whatever text is left.
        const size_t comma = i < 3 ? text.find(',') : text.size();
        if (comma == std::string_view::npos || !ot::tool::parseInteger(text.substr(0, comma), &values[i])) return false;
        // On the fourth pass comma equals text.size(), so comma + 1 would go past the end; the min
        // keeps remove_prefix within the view.
        text.remove_prefix(std::min(text.size(), comma + 1));
    }
    *crop = {values[0], values[1], values[2], values[3]};
    return crop->w > 0 && crop->h > 0;
}

// To crop, it blits the whole frame into a new w x h image at (-x, -y), so that frame pixel (x, y)
// lands at the part's origin. Example: crop 100,50,640,360 draws the frame at (-100, -50) and
// keeps frame columns 100..739 and rows 50..409.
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
    // Both write paths end here on failure, with the message that writePng put into err.
    std::fprintf(stderr, "%s\n", err.c_str());
    return false;
}

// The data sets the world names read: the level's countries, and its places, or with a list of
// names those of the finest level, as the plug-in takes them at a fixed detail level.
struct WorldSets {
    ot::Dataset land;
    ot::Dataset places;
    // Optional: loadWorldSets ignores whether this load worked, and renderWorld uses borders only
    // when they have records.
    ot::Dataset borders;
};

// Example with data "resources", level 50 and no list: it loads resources/ne_50m.otd,
// resources/ne_50m_places.otd and resources/ne_50m_borders.otd. With a list, the places come from
// ne_10m_places.otd. Because of the ||, places are not tried once land has failed, and err holds
// the failing load's message.
bool loadWorldSets(const std::string& data, int level, bool listed, WorldSets* sets, std::string* err) {
    const auto stem = [&](int each) { return data + "/ne_" + std::to_string(each) + "m"; };
    if (!sets->land.load(stem(level) + ".otd", err) ||
        !sets->places.load(stem(listed ? 10 : level) + "_places.otd", err))
        return false;
    sets->borders.load(stem(level) + "_borders.otd");
    return true;
}

// Draws the land map first, then places the country and place names on it and writes the frame.
// Returns 1 on any failure and 0 on success, which main uses as the exit code.
int renderWorld(const std::string& data, int level, ot::View view, const ot::LabelStyle& labels,
                const ot::PlaceStyle& places, const ot::FontFace& face, const std::string& out) {
    WorldSets sets;
    std::string err;
    // A non-empty --only list is what makes the places come from the finest level.
    if (!loadWorldSets(data, level, !places.placesOnly.empty(), &sets, &err)) {
        std::fprintf(stderr, "%s\n", err.c_str());
        return 1;
    }
    ot::MapLayers layers;
    // Borders are passed to the map only when they have records, and drawBorders follows that same
    // test.
    if (!sets.borders.records.empty()) layers.borders = &sets.borders;
    ot::MapStyle style;
    style.drawBorders = layers.borders != nullptr;

    ot::Image image(view.width, view.height);
    if (!ot::renderMap(image, sets.land, view, style, nullptr, &err, layers)) {
        std::fprintf(stderr, "render: %s\n", err.c_str());
        return 1;
    }
    // The names are placed as the plug-in places them: each over its range of map scales.
    ot::WorldNameSettings settings;
    settings.projection = view.projection;
    // Frame width over height, rounded to four decimals: 1920 x 1080 gives 1.77777..., which
    // becomes round(17777.7...) / 1e4 = 1.7778.
    settings.aspect = std::round(1e4 * view.width / view.height) / 1e4;
    settings.labelsOn = labels.showLabels;
    settings.labels = labels;
    // Each kind of name gets a single data set that covers every scale from 0 to infinity, so the
    // ranges come from that set alone.
    settings.countryLevels = {{&sets.land, 0.0, INFINITY}};
    settings.placesOn = places.placesShow;
    settings.places = places;
    settings.placeLevels = {{&sets.places, 0.0, INFINITY}};
    const std::shared_ptr<const ot::WorldNameRanges> ranges = ot::computeWorldNameRanges(settings, face);
    const ot::Projector projector(view);
    // One label space is passed to placeWorldNames for both countries and places; removed is
    // filled by that call and printed as the names taken away.
    ot::LabelSpace space;
    int removed = 0;
    ot::WorldNameLayers names = ot::placeWorldNames(*ranges, projector, view, labels, places, face, space, &removed);
    // Scales the halo against a 1080-pixel-high frame: a height of 2160 gives 2.0, and 540 gives
    // 0.5.
    const double sizeFactor = view.height / 1080.0;
    // Country labels are drawn before place names, so the halo test for the places sees the
    // country labels already on the image, and place names are drawn over them.
    for (ot::TextLayer* layer : {&names.countries, &names.places}) {
        ot::haloOnUnreadableGround(layer, image, sizeFactor);
        ot::Context ctx(image);
        ot::drawTextLayer(ctx, face, *layer);
    }
    if (!writeImage(image, out)) return 1;
    std::printf("%s: %d country labels, %d places, %zu place names, %d names taken away\n", out.c_str(),
                names.countries.count, names.places.count, names.places.texts.size(), removed);
    return 0;
}

// Loads the place package, fits a Mercator view to it, scales that view by zoom, fills the frame
// with the land colour, and draws the map items and then the regional labels. items and labels are
// counted by the two draw calls.
int renderRegion(const std::string& folder, double zoom, ot::View view, const ot::FontFace& face,
                 const std::string& out) {
    ot::RegionalMap map;
    std::string err;
    if (!map.load(folder, &err)) {
        std::fprintf(stderr, "%s\n", err.c_str());
        return 1;
    }
    // Any --projection value is overridden here, and fitView then sets the view for the map.
    view.projection = ot::kProjectionMercator;
    map.fitView(&view, 0.08, false);
    // The zoom multiplies the fitted scale: zoom 2 shows half the fitted extent in each direction,
    // at twice the size.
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

// Parses the options into the view and the two styles, checks that exactly one mode was chosen,
// loads the font, and hands over to renderRegion or renderWorld. Usage errors exit with 2, and
// failures to load or write exit with 1.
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
                   // The outline must parse and be 0 or more. One value sets both the country
                   // label outline and the place name outline.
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
    // data.empty() == region.empty() holds when both --data and --region are given or when neither
    // is.
    if ((data.empty() == region.empty()) || out.empty()) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    // With no --font, world mode uses DATA/fonts/Inter.ttf and region mode uses
    // resources/fonts/Inter.ttf, relative to the working directory.
    if (font.empty()) font = (data.empty() ? std::string("resources") : data) + "/fonts/Inter.ttf";
    ot::FontFace face;
    std::string err;
    if (!ot::loadFontFace(font, &face, &err)) {
        std::fprintf(stderr, "%s\n", err.c_str());
        return 1;
    }
    // Region mode takes only the frame size, --zoom and --crop; it ignores the world options such
    // as --level and the label styles.
    if (!region.empty()) return renderRegion(region, zoom, view, face, out);
    return renderWorld(data, level, view, labels, places, face, out);
}

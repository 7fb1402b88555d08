// Time per frame of the world map on the committed world data: countries, lakes, 1.2 px borders
// and one highlighted country, for every detail level on the whole flat world at 1920 x 1080 and
// 3840 x 2160 and on a globe of radius 519 px centred on 10 E, 50 N; then two frames whose cost
// should follow what is visible (a 96 x 54 frame, and a flat view at scale 8 over Europe).
// ORBITERRA_RESOURCES in the environment points elsewhere than the source tree's resources folder.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <map>
#include <memory>
#include <string>

#include "../MinorFaults.h"
#include "ot/dataset.hpp"
#include "ot/image.hpp"
#include "ot/render.hpp"
#include "ot/rgba.hpp"
#include "ot/style.hpp"
#include "ot/view.hpp"

namespace {

struct World {
    ot::Dataset land;
    ot::Dataset lakes;
    ot::Dataset borders;
    std::string error;
};

std::string resources() {
    const char* env = std::getenv("ORBITERRA_RESOURCES");
    return env ? env : ORBITERRA_RESOURCES;
}

const World& world(int level) {
    static std::map<int, std::unique_ptr<World>> loaded;
    auto& slot = loaded[level];
    if (!slot) {
        slot = std::make_unique<World>();
        const std::string stem = resources() + "/ne_" + std::to_string(level) + "m";
        if (!slot->land.load(stem + ".otd", &slot->error)) return *slot;
        slot->lakes.load(stem + "_lakes.otd", nullptr);
        slot->borders.load(stem + "_borders.otd", nullptr);
    }
    return *slot;
}

enum Frame { kFlat1080, kFlat2160, kGlobe1080, kTiny, kEurope };

ot::View viewFor(Frame frame) {
    ot::View view;
    view.width = 1920;
    view.height = 1080;
    switch (frame) {
        case kFlat2160:
            view.width = 3840;
            view.height = 2160;
            break;
        case kGlobe1080:
            // A radius of 519 px; scale 1 is 0.45 x 1080 = 486 px.
            view.projection = ot::kProjectionGlobe;
            view.scale = 519.0 / 486.0;
            view.lon = 10;
            view.lat = 50;
            break;
        case kTiny:
            view.width = 96;
            view.height = 54;
            break;
        case kEurope:
            view.scale = 8;
            view.lon = 10;
            view.lat = 50;
            break;
        case kFlat1080:
            break;
    }
    return view;
}

const char* frameName(Frame frame) {
    switch (frame) {
        case kFlat1080:
            return "flat 1920x1080";
        case kFlat2160:
            return "flat 3840x2160";
        case kGlobe1080:
            return "globe 1920x1080";
        case kTiny:
            return "flat 96x54";
        case kEurope:
            return "flat 1920x1080 scale 8 Europe";
    }
    return "";
}

// The case's data level (argument 0) and frame (argument 1); null after telling the benchmark
// that the data is missing.
const World* caseData(benchmark::State& state, int* level, Frame* frame) {
    *level = static_cast<int>(state.range(0));
    *frame = static_cast<Frame>(state.range(1));
    const World& data = world(*level);
    if (data.land.records.empty()) {
        state.SkipWithError(("world data missing: " + data.error).c_str());
        return nullptr;
    }
    return &data;
}

void renderWorld(benchmark::State& state) {
    int level = 0;
    Frame frame = kFlat1080;
    const World* found = caseData(state, &level, &frame);
    if (!found) return;
    const World& data = *found;
    const ot::View view = viewFor(frame);
    ot::MapStyle style;
    style.drawBorders = true;
    style.markCountry = "Germany";
    ot::MapLayers layers;
    if (!data.lakes.records.empty()) layers.lakes = &data.lakes;
    if (!data.borders.records.empty()) layers.borders = &data.borders;

    ot::Image image(view.width, view.height);
    ot::RenderStats stats;
    std::string err;
    // A frame that draws nothing would time nothing.
    if (!ot::renderMap(image, data.land, view, style, &stats, &err, layers) || stats.countries == 0) {
        state.SkipWithError(("frame not drawn: " + err).c_str());
        return;
    }
    const long faultsBefore = minorFaults();
    for (auto _ : state) {
        ot::renderMap(image, data.land, view, style, &stats, &err, layers);
        benchmark::DoNotOptimize(image.row(0));
    }
    const long faults = minorFaults() - faultsBefore;
    state.counters["countries"] = stats.countries;
    state.counters["points"] = stats.points;
    state.counters["faults"] =
        benchmark::Counter(static_cast<double>(faults), benchmark::Counter::kAvgIterations);
    state.SetLabel(std::to_string(level) + "m " + frameName(frame));
}

BENCHMARK(renderWorld)
    ->ArgsProduct({{110, 50, 10}, {kFlat1080, kFlat2160, kGlobe1080}})
    ->Args({10, kTiny})
    ->Args({10, kEurope})
    ->ArgNames({"level", "frame"})
    ->Unit(benchmark::kMillisecond);

// The mesh look (land style 4) without borders or highlight: the whole flat world at 110 m with
// the default mesh density and with density 2, the Europe view at 10 m (scale 8, as zoom 3), and
// the whole flat world at 10 m; all 1920 x 1080.
void renderMesh(benchmark::State& state) {
    int level = 0;
    Frame frame = kFlat1080;
    const World* found = caseData(state, &level, &frame);
    if (!found) return;
    const World& data = *found;
    const ot::View view = viewFor(frame);
    ot::MapStyle style;
    style.landStyle = 4;
    style.meshDensity = static_cast<int32_t>(state.range(2));
    style.waterColour = ot::Rgba{0, 0, 0, 1};
    style.landColour = ot::Rgba{1, 1, 1, 1};
    ot::Image image(view.width, view.height);
    ot::RenderStats stats;
    std::string err;
    // A frame without a lit pixel drew no mesh and would time nothing.
    if (!ot::renderMap(image, data.land, view, style, &stats, &err, {}) || stats.countries == 0) {
        state.SkipWithError(("frame not drawn: " + err).c_str());
        return;
    }
    long lit = 0;
    for (int y = 0; y < view.height; ++y)
        for (int x = 0; x < view.width; ++x) lit += (image.pixelAt(x, y) & 0xFFu) != 0;
    if (lit == 0) {
        state.SkipWithError("no mesh line drawn");
        return;
    }
    for (auto _ : state) {
        ot::renderMap(image, data.land, view, style, &stats, &err, {});
        benchmark::DoNotOptimize(image.row(0));
    }
    state.counters["lit"] = static_cast<double>(lit);
    state.SetLabel(std::to_string(level) + "m " + frameName(frame) + " mesh density " + std::to_string(style.meshDensity));
}

BENCHMARK(renderMesh)
    ->Args({110, kFlat1080, 7})
    ->Args({110, kFlat1080, 2})
    ->Args({10, kEurope, 7})
    ->Args({10, kFlat1080, 7})
    ->ArgNames({"level", "frame", "density"})
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

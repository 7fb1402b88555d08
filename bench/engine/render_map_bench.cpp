// Time per frame of the world map on the committed world data, for every detail level and
// projection at 1920 x 1080 and 3840 x 2160. ORBITERRA_RESOURCES in the environment points
// elsewhere than the source tree's resources folder.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <map>
#include <memory>
#include <string>

#include "ot/dataset.hpp"
#include "ot/image.hpp"
#include "ot/render.hpp"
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

void renderWorld(benchmark::State& state) {
    const int level = static_cast<int>(state.range(0));
    const int projection = static_cast<int>(state.range(1));
    const int height = static_cast<int>(state.range(2));
    const World& data = world(level);
    if (data.land.records.empty()) {
        state.SkipWithError(("world data missing: " + data.error).c_str());
        return;
    }
    ot::View view;
    view.projection = projection;
    view.lon = 10;
    view.lat = projection == ot::kProjectionGlobe ? 30 : 0;
    view.width = height * 16 / 9;
    view.height = height;
    ot::MapStyle style;
    style.drawBorders = true;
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
    for (auto _ : state) {
        ot::renderMap(image, data.land, view, style, &stats, &err, layers);
        benchmark::DoNotOptimize(image.row(0));
    }
    state.counters["countries"] = stats.countries;
    state.counters["points"] = stats.points;
    state.SetLabel(std::to_string(level) + "m " + (projection == 2 ? "globe" : projection == 1 ? "mercator" : "equirect") +
                   " " + std::to_string(view.width) + "x" + std::to_string(height));
}

BENCHMARK(renderWorld)
    ->ArgsProduct({{110, 50, 10}, {0, 1, 2}, {1080, 2160}})
    ->ArgNames({"level", "projection", "height"})
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

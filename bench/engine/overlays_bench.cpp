// Cost of each overlay and of the pixel look on a 1920 x 1080 frame over the committed 50 m world
// data (Europe, Mercator). Each case draws once first and skips with an error when nothing was
// drawn. ORBITERRA_RESOURCES in the environment points elsewhere than the source tree's resources.

#include <benchmark/benchmark.h>

#include <cmath>
#include <string>
#include <vector>

#include "ot/context.hpp"
#include "ot/dataset.hpp"
#include "ot/font.hpp"
#include "ot/image.hpp"
#include "ot/overlays.hpp"
#include "ot/projector.hpp"
#include "ot/view.hpp"
#include "world_sets.hpp"

namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;

struct Data : WorldSets {
    ot::FontFace face;
};

const Data& data() {
    static const Data loaded = [] {
        Data d;
        loadWorldSets(50, &d);
        d.ok = d.ok && ot::loadFontFace(benchResources() + "/fonts/Inter.ttf", &d.face, &d.error);
        return d;
    }();
    return loaded;
}

ot::View frameView() {
    ot::View view;
    view.projection = ot::kProjectionMercator;
    view.lon = 10;
    view.lat = 48;
    view.scale = 4;
    view.width = kWidth;
    view.height = kHeight;
    return view;
}

// Draws once into a fresh frame and reports the number of pixels drawn.
template <typename Draw>
int drawOnce(Draw&& draw) {
    ot::Image image(kWidth, kHeight);
    {
        ot::Context ctx(image);
        draw(ctx, image);
    }
    int covered = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) covered += image.row(y)[x] != 0;
    return covered;
}

template <typename Draw>
void timeOverlay(benchmark::State& state, Draw&& draw) {
    if (!data().ok) {
        state.SkipWithError(("world data missing: " + data().error).c_str());
        return;
    }
    if (drawOnce(draw) == 0) {
        state.SkipWithError("nothing drawn");
        return;
    }
    ot::Image image(kWidth, kHeight);
    for (auto _ : state) {
        ot::Context ctx(image);
        draw(ctx, image);
        ctx.end();
        benchmark::DoNotOptimize(image.row(0));
    }
}

void routeAirLine(benchmark::State& state) {
    const ot::View view = frameView();
    const ot::Projector projector(view);
    ot::RouteStyle style;
    style.routeShow = true;
    style.routeStations = "Paris, Berlin, Athens";
    style.routeLineStyle = static_cast<int32_t>(state.range(0));
    style.routeGlow = state.range(1) != 0;
    style.routeProgress = 0.8;
    timeOverlay(state, [&](ot::Context& ctx, const ot::Image& image) {
        ot::drawRoute(ctx, data().land, projector, view, style, image, nullptr, &data().places, nullptr);
    });
    state.SetLabel(std::string(state.range(0) == 0 ? "solid" : state.range(0) == 1 ? "dashed" : "dotted") +
                   (style.routeGlow ? " + glow" : ""));
}
BENCHMARK(routeAirLine)->Args({0, 0})->Args({1, 0})->Args({2, 0})->Args({1, 1})->Unit(benchmark::kMillisecond);

// Draws the road line in road mode up to `progress`, its stations at its ends and `middle`, with
// or without its glow. With `moving`, each frame's camera stands a little east of the last one's,
// so no frame repeats the line of an earlier one.
void timeRoad(benchmark::State& state, const std::vector<ot::Point>& road, const ot::Point& middle, double progress,
              bool glow = false, bool moving = false) {
    const std::vector<ot::Point> stations = {road.front(), middle, road.back()};
    ot::RouteStyle style;
    style.routeShow = true;
    style.roadMode = true;
    style.geometry = &road;
    style.stationPoints = &stations;
    style.routeProgress = progress;
    style.routeGlow = glow;
    int frame = 0;
    timeOverlay(state, [&](ot::Context& ctx, const ot::Image& image) {
        ot::View view = frameView();
        if (moving) view.lon += 1e-6 * ++frame;
        const ot::Projector projector(view);
        ot::drawRoute(ctx, data().land, projector, view, style, image, nullptr, &data().places, nullptr);
    });
}

void routeRoad(benchmark::State& state) {
    // A winding road of 20,000 points from Hamburg towards Munich.
    std::vector<ot::Point> road;
    for (int i = 0; i < 20000; ++i) {
        const double t = i / 19999.0;
        road.push_back({10.0 + 1.5 * t + 0.05 * std::sin(i * 0.05), 53.55 - 5.4 * t + 0.03 * std::cos(i * 0.07)});
    }
    timeRoad(state, road, road[10000], 0.7);
    state.SetLabel("road mode, 20000 points");
}
BENCHMARK(routeRoad)->Unit(benchmark::kMillisecond);

void routeZigzag(benchmark::State& state) {
    // A road that zigzags across the frame from its bottom to its top and back, `points` times,
    // left to right: every pixel row is crossed by each of its legs. A million points is the
    // loaders' limit. The second argument turns the line's glow on; the third holds the camera
    // still, so that the line is painted from its kept measure.
    const int points = static_cast<int>(state.range(0));
    const bool glow = state.range(1) != 0;
    const bool still = state.range(2) != 0;
    std::vector<ot::Point> road;
    for (int i = 0; i < points; ++i) {
        const double t = i / (points - 1.0);
        road.push_back({2.0 + 16.0 * t, i % 2 ? 54.0 : 42.0});
    }
    timeRoad(state, road, road[static_cast<std::size_t>(points / 2)], 1.0, glow, !still);
    state.SetLabel("road mode, zigzag of " + std::to_string(points) + " points" + (glow ? ", glow" : "") +
                   (still ? ", still camera" : ""));
}
BENCHMARK(routeZigzag)
    ->ArgsProduct({{2000, 30000, 60000, 1000000}, {0}, {0}})
    ->Args({30000, 1, 0})
    ->Args({30000, 0, 1})
    ->Args({30000, 1, 1})
    ->Unit(benchmark::kMillisecond);

void pointers(benchmark::State& state) {
    const ot::View view = frameView();
    const ot::Projector projector(view);
    ot::PointerStyleSet style;
    style.pointerCountries = "Spain, Poland, Italy, Rome, Wien, Stockholm";
    style.pointerStyle = static_cast<int32_t>(state.range(0));
    style.pointerGlow = state.range(1) != 0;
    style.time = 0.4;
    timeOverlay(state, [&](ot::Context& ctx, const ot::Image& image) {
        ot::drawPointers(ctx, data().land, projector, view, style, image, nullptr, &data().places, nullptr);
    });
    static const char* const kNames[] = {"area", "outline", "pulse rings", "pins"};
    state.SetLabel(std::string(kNames[state.range(0)]) + (style.pointerGlow ? " + glow" : ""));
}
BENCHMARK(pointers)
    ->Args({0, 0})
    ->Args({0, 1})
    ->Args({1, 0})
    ->Args({2, 0})
    ->Args({3, 0})
    ->Args({3, 1})
    ->Unit(benchmark::kMillisecond);

void infoBox(benchmark::State& state) {
    const ot::View view = frameView();
    const ot::Projector projector(view);
    ot::InfoBoxStyle style;
    style.infoFields = "pop,gdp,continent,region,subregion,income,economy,iso";
    timeOverlay(state, [&](ot::Context& ctx, const ot::Image&) {
        ot::drawInfoBox(ctx, data().land, projector, view, style, data().face, nullptr);
    });
    state.SetLabel("country at the centre, 8 rows");
}
BENCHMARK(infoBox)->Unit(benchmark::kMillisecond);

void navigationHud(benchmark::State& state) {
    const ot::View view = frameView();
    ot::NavigationHud hud;
    hud.panel = true;
    hud.from = "Hamburg";
    hud.to = "München";
    hud.lengthMetres = 612345;
    hud.progress = 0.4;
    timeOverlay(state, [&](ot::Context& ctx, const ot::Image&) { ot::drawNavigationHud(ctx, view, data().face, hud); });
    state.SetLabel("route and compass cards");
}
BENCHMARK(navigationHud)->Unit(benchmark::kMillisecond);

void pixelStyle(benchmark::State& state) {
    ot::PixelStyle style;
    style.pixelEnabled = true;
    if (state.range(0) == 0) style.pixelGlow = 0;
    ot::Image frame(kWidth, kHeight);
    {
        ot::Context ctx(frame);
        ctx.setFillStyle(0xFF3080C0u);
        ctx.fillAll();
        ctx.setFillStyle(0xFFF0F0F0u);
        ctx.fillRect(400, 300, 800, 400);
    }
    ot::Image image = frame.deepCopy();
    if (!ot::applyPixelStyle(image, style)) {
        state.SkipWithError("pixel look refused");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        image = frame.deepCopy();
        state.ResumeTiming();
        ot::applyPixelStyle(image, style);
        benchmark::DoNotOptimize(image.row(0));
    }
    state.SetLabel(state.range(0) ? "default look" : "default look without glow");
}
BENCHMARK(pixelStyle)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

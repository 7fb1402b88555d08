// Cost of working out the world names' ranges (once per set of values they depend on) and of
// choosing a frame's names from them, over the committed world data of every detail level. The
// rings are decoded once before timing, as a running plug-in has them after its first frame.
// ORBITERRA_RESOURCES in the environment points elsewhere than the source tree's resources.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>

#include "ot/dataset.hpp"
#include "ot/font.hpp"
#include "ot/label_space.hpp"
#include "ot/projector.hpp"
#include "ot/view.hpp"
#include "ot/world_names.hpp"

namespace {

struct Data {
    ot::Dataset land[3];
    ot::Dataset places[3];
    ot::FontFace face;
    std::string error;
    bool ok = false;
};

constexpr int kLevels[3] = {110, 50, 10};

const Data& data() {
    static const Data loaded = [] {
        Data d;
        const char* env = std::getenv("ORBITERRA_RESOURCES");
        const std::string dir = env ? env : ORBITERRA_RESOURCES;
        d.ok = ot::loadFontFace(dir + "/fonts/SourceSerif4.ttf", &d.face, &d.error);
        for (int l = 0; l < 3 && d.ok; ++l) {
            const std::string level = std::to_string(kLevels[l]);
            d.ok = d.land[l].load(dir + "/ne_" + level + "m.otd", &d.error) &&
                   d.places[l].load(dir + "/ne_" + level + "m_places.otd", &d.error);
        }
        return d;
    }();
    return loaded;
}

// Country names and places over the three levels as the plug-in asks for them, a 16:9 frame.
ot::WorldNameSettings settings(double minPop, int projection) {
    const Data& d = data();
    ot::WorldNameSettings s;
    s.projection = projection;
    s.aspect = 16.0 / 9.0;
    s.labelsOn = true;
    s.placesOn = true;
    s.places.placesMinPop = minPop;
    for (int l = 0; l < 3; ++l) {
        const ot::ScaleSpan span = ot::detailLevelScales(kLevels[l]);
        s.countryLevels.push_back({&d.land[l], span.from, span.to});
        s.placeLevels.push_back({&d.places[l], span.from, span.to});
    }
    return s;
}

// Ranges worked out anew after a change, as a slider drag asks for them. Range 0: the least
// population of a place (0: every place of every level); range 1: what changes between two
// workings, 0 the country names' size (the places' dots and names are kept), 1 the least
// population (the countries' names are kept); range 2: the projection, Mercator (the default),
// the plain map or the globe.
void BM_RangesWorkedOut(benchmark::State& state) {
    if (!data().ok) {
        state.SkipWithError(data().error.c_str());
        return;
    }
    ot::WorldNameSettings s = settings(static_cast<double>(state.range(0)), static_cast<int>(state.range(2)));
    const size_t names = ot::computeWorldNameRanges(s, data().face)->names.size();
    int step = 0;
    for (auto _ : state) {
        ++step;
        if (state.range(1) == 0)
            s.labels.labelSize = 1.0 + 1e-9 * step;
        else
            s.places.placesMinPop = static_cast<double>(state.range(0)) + 1e-6 * step;
        benchmark::DoNotOptimize(ot::computeWorldNameRanges(s, data().face));
    }
    state.counters["names"] = static_cast<double>(names);
}
BENCHMARK(BM_RangesWorkedOut)
    ->ArgsProduct(
        {{1000000, 0}, {0, 1}, {ot::kProjectionMercator, ot::kProjectionEquirectangular, ot::kProjectionGlobe}})
    ->Unit(benchmark::kMillisecond);

// The names of one 1920 x 1080 frame of `projection` over (lon, lat) at view scale `scale`, their
// ranges worked out before.
void frameNamesChosen(benchmark::State& state, int projection, double lon, double lat, double scale) {
    if (!data().ok) {
        state.SkipWithError(data().error.c_str());
        return;
    }
    const auto ranges = ot::computeWorldNameRanges(settings(1000000, projection), data().face);
    ot::View view;
    view.projection = projection;
    view.lon = lon;
    view.lat = lat;
    view.scale = scale;
    view.width = 1920;
    view.height = 1080;
    const ot::Projector projector(view);
    int shown = 0;
    for (auto _ : state) {
        ot::LabelSpace space;
        const ot::WorldNameLayers layers = ot::placeWorldNames(*ranges, projector, view, ranges->settings.labels,
                                                               ranges->settings.places, data().face, space, nullptr);
        shown = static_cast<int>(layers.countries.texts.size() + layers.places.texts.size());
        benchmark::DoNotOptimize(shown);
    }
    if (shown == 0) state.SkipWithError("no name shown");
    state.counters["names"] = shown;
}

// A flat frame over Europe at the view scale of the range (in tenths).
void BM_FrameNamesChosen(benchmark::State& state) {
    frameNamesChosen(state, ot::kProjectionEquirectangular, 10, 50, static_cast<double>(state.range(0)) / 10.0);
}
BENCHMARK(BM_FrameNamesChosen)->Arg(8)->Arg(80)->Unit(benchmark::kMillisecond);

// A globe over southern Asia (lon 100, lat 15), where the globe bends the names off its middle, at
// the zoom of the range (in tenths; view scale 2^zoom).
void BM_GlobeFrameNamesChosen(benchmark::State& state) {
    frameNamesChosen(state, ot::kProjectionGlobe, 100, 15, std::exp2(static_cast<double>(state.range(0)) / 10.0));
}
BENCHMARK(BM_GlobeFrameNamesChosen)->Arg(3)->Arg(15)->Arg(25)->Unit(benchmark::kMillisecond);

// The names of the first 1920 x 1080 frame over Europe (lon 10, lat 50) after a change, as a
// slider drag asks for them: the ranges worked out as that frame asks, and its names placed. The
// previous set of values stays alive, as the plug-in keeps it, so the half of the names a change
// leaves alone is kept. Ranges 0 - 2 as for BM_RangesWorkedOut, with 2 in range 1 for the places'
// text size (projection: Mercator or the globe); range 3: the zoom (view scale 2^zoom).
void BM_FrameNamesAfterChange(benchmark::State& state) {
    if (!data().ok) {
        state.SkipWithError(data().error.c_str());
        return;
    }
    const double minPop = static_cast<double>(state.range(0));
    ot::WorldNameSettings s = settings(minPop, static_cast<int>(state.range(2)));
    ot::View view;
    view.projection = s.projection;
    view.lon = 10;
    view.lat = 50;
    view.scale = std::exp2(static_cast<double>(state.range(3)));
    view.width = 1920;
    view.height = 1080;
    const ot::Projector projector(view);
    std::shared_ptr<ot::WorldNameRangeWork> previous;
    int shown = 0;
    const auto frameAfterChange = [&](int step) {
        if (state.range(1) == 0)
            s.labels.labelSize = 1.0 + 1e-9 * step;
        else if (state.range(1) == 1)
            s.places.placesMinPop = minPop + 1e-6 * step;
        else
            s.places.placesTextSize = 1.0 + 1e-6 * step;
        auto work = std::make_shared<ot::WorldNameRangeWork>(s, data().face);
        ot::LabelSpace space;
        const ot::WorldNameLayers layers =
            ot::placeWorldNames(*work, projector, view, s.labels, s.places, data().face, space, nullptr);
        shown = static_cast<int>(layers.countries.texts.size() + layers.places.texts.size());
        previous = std::move(work);
    };
    frameAfterChange(0);  // the rings decoded and the other half's names kept, as in a running plug-in
    int step = 0;
    for (auto _ : state) {
        frameAfterChange(++step);
        benchmark::DoNotOptimize(shown);
    }
    if (shown == 0) state.SkipWithError("no name shown");
    state.counters["names"] = shown;
}
BENCHMARK(BM_FrameNamesAfterChange)
    ->ArgsProduct({{1000000, 0}, {0, 1, 2}, {ot::kProjectionMercator, ot::kProjectionGlobe}, {1, 3}})
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

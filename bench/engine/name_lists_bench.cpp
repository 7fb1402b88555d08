// Cost of a frame whose name lists are long and unknown: 10,000 entries of the colour and value
// lists, 15,000 names of the highlight and pointer lists, 256 route stations, against a frame
// with short lists (the route through two known stations); each
// with the lists as they stay over an animation, and edited before every frame. The
// 10 m world data (the set the plug-in checks names against) drawn flat at 1920 x 1080; each case
// draws once first and skips with an error when nothing was drawn.

#include <benchmark/benchmark.h>

#include <string>

#include "ot/context.hpp"
#include "ot/dataset.hpp"
#include "ot/image.hpp"
#include "ot/overlays.hpp"
#include "ot/projector.hpp"
#include "ot/render.hpp"
#include "ot/style.hpp"
#include "ot/view.hpp"
#include "world_sets.hpp"

namespace {

const WorldSets& data() {
    static const WorldSets loaded = [] {
        WorldSets sets;
        loadWorldSets(10, &sets);
        return sets;
    }();
    return loaded;
}

ot::View frameView() {
    ot::View view;
    view.width = 1920;
    view.height = 1080;
    return view;
}

enum List { kShort, kColours, kValues, kMarked, kPointers, kStations };

// `count` names no data set knows, each followed by `suffix`, joined by ", ".
std::string unknownNames(int count, const char* suffix) {
    std::string text;
    for (int i = 0; i < count; ++i) text += (i ? ", Nirgendland" : "Nirgendland") + std::to_string(i) + suffix;
    return text;
}

struct Lists {
    ot::MapStyle map;
    ot::PointerStyleSet pointers;
    ot::RouteStyle route;
};

void fillLists(List list, Lists* lists) {
    ot::MapStyle* map = &lists->map;
    ot::PointerStyleSet* pointers = &lists->pointers;
    lists->route.routeShow = true;
    lists->route.routeStations = "Berlin, Rom";
    map->markCountry = "Germany";
    map->countryColours = "Frankreich: rot, Afrika: gelb";
    map->countryValues = "Spanien: 3, Italien: 5";
    pointers->pointerCountries = "Spain, Poland, Rome";
    switch (list) {
        case kColours: map->countryColours = unknownNames(10000, ": rot"); break;
        case kValues: map->countryValues = unknownNames(10000, ": 12"); break;
        case kMarked: map->markCountry = unknownNames(15000, ""); break;
        case kPointers: pointers->pointerCountries = unknownNames(15000, ""); break;
        case kStations: lists->route.routeStations = unknownNames(256, ""); break;
        case kShort: break;
    }
}

const char* listName(List list) {
    switch (list) {
        case kShort: return "short lists";
        case kColours: return "10000 unknown colour entries";
        case kValues: return "10000 unknown value entries";
        case kMarked: return "15000 unknown marked names";
        case kPointers: return "15000 unknown pointer names";
        case kStations: return "256 unknown stations";
    }
    return "";
}

// One frame: the world map with its lists, then the pointers and the route over it.
bool drawFrame(ot::Image& image, const Lists& lists, ot::RenderStats* stats, std::string* err) {
    const ot::View view = frameView();
    if (!ot::renderMap(image, data().land, view, lists.map, stats, err, {})) return false;
    ot::Context ctx(image);
    const ot::Projector projector(view);
    ot::drawPointers(ctx, data().land, projector, view, lists.pointers, image, nullptr, &data().places, nullptr);
    ot::drawRoute(ctx, data().land, projector, view, lists.route, image, nullptr, &data().places, nullptr);
    return true;
}

void frameWithLists(benchmark::State& state) {
    if (!data().ok) {
        state.SkipWithError(("world data missing: " + data().error).c_str());
        return;
    }
    const List list = static_cast<List>(state.range(0));
    Lists lists;
    fillLists(list, &lists);
    const ot::View view = frameView();
    ot::Image image(view.width, view.height);
    ot::RenderStats stats;
    std::string err;
    if (!drawFrame(image, lists, &stats, &err) || stats.countries == 0) {
        state.SkipWithError(("frame not drawn: " + err).c_str());
        return;
    }
    // A list edited between frames is resolved again: its first entry changes every frame.
    const bool edited = state.range(1) != 0;
    const Lists base = lists;
    long frame = 0;
    for (auto _ : state) {
        if (edited) {
            const std::string first = "Neuland" + std::to_string(frame++) + ", ";
            lists.map.countryColours = first + base.map.countryColours;
            lists.map.countryValues = first + base.map.countryValues;
            lists.map.markCountry = first + base.map.markCountry;
            lists.pointers.pointerCountries = first + base.pointers.pointerCountries;
            lists.route.routeStations = first + base.route.routeStations;
        }
        drawFrame(image, lists, &stats, &err);
        benchmark::DoNotOptimize(image.row(0));
    }
    state.SetLabel(std::string(listName(list)) + (edited ? ", edited every frame" : ""));
}

BENCHMARK(frameWithLists)
    ->ArgsProduct({benchmark::CreateDenseRange(kShort, kStations, 1), {0, 1}})
    ->ArgNames({"list", "edited"})
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

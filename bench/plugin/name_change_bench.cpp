// What a change of a value the world names' ranges hang on costs the frame after it, against a
// steady frame of the same view: 1920 x 1080 over Europe (lon 10, lat 50, zoom 3, or 1 for the
// whole world's width), flat or on the globe, with country names and places, through the host
// library and the staged bundle. Each step nudges the value a little further, so no kept set of
// ranges is found again, as during a slider drag. A nudge of the zoom keeps the ranges: a frame of
// a moving view, as in an animation. A change of the font (the five bundled ones in turn, the size
// nudged so no kept set is found) works out every range anew, with faces chosen before. An own font
// file, eight copies of one font in turn (the size nudged likewise), is each time a face no name
// was shaped with lately: every place is shaped and every glyph drawn anew.

#include <benchmark/benchmark.h>
#include <ofxhost/Host.h>

#include <string>
#include <vector>

#include "PluginSession.h"

namespace {

enum Change { kNone, kNameSize, kLeastPopulation, kZoom, kPlaceTextSize, kFont, kOwnFont };

constexpr int kOwnFontCopies = 8;

// Copies of the bundle's serif font, made once.
const std::vector<std::string>& ownFontFiles() {
    static const std::vector<std::string> files = copiesOfSerifFont("own-font-", kOwnFontCopies);
    return files;
}

void frameAfterChange(benchmark::State& state) {
    Session* s = sessionFor(state);
    if (!s) return;
    if (!freshInstance(s)) {
        state.SkipWithError("no instance");
        return;
    }
    const auto change = static_cast<Change>(state.range(1));
    const double leastPopulation = static_cast<double>(state.range(2));
    ofxhost::Instance& i = *s->instance;
    i.setValue("preset", {static_cast<double>(state.range(0))});
    i.setValue("showLabels", {1});
    i.setValue("placesShow", {1});
    i.setValue("placesMinPop", {leastPopulation});
    i.setValue("projection", {static_cast<double>(state.range(3))});
    i.setValue("lon", {10});
    i.setValue("lat", {50});
    const double zoom = static_cast<double>(state.range(4));
    i.setValue("zoom", {zoom});
    ofxhost::Image image(1920, 1080, ofxhost::Depth::Byte);
    if (i.render(0, image) != kOfxStatOK) {
        state.SkipWithError("the first frame did not render");
        return;
    }
    if (change == kOwnFont && ownFontFiles().empty()) {
        state.SkipWithError("no copies of the font");
        return;
    }
    int step = 0;
    for (auto _ : state) {
        ++step;
        if (change == kNameSize) i.setValue("labelSize", {1.0 + 1e-6 * step});
        if (change == kLeastPopulation) i.setValue("placesMinPop", {leastPopulation + step});
        if (change == kZoom) i.setValue("zoom", {zoom + 1e-6 * step});
        if (change == kPlaceTextSize) i.setValue("placesTextSize", {1.0 + 1e-6 * step});
        if (change == kFont) {
            i.setValue("labelFont", {static_cast<double>(step % 5)});
            i.setValue("labelSize", {1.0 + 1e-6 * step});
        }
        if (change == kOwnFont) {
            i.setString("labelFontFile", ownFontFiles()[static_cast<size_t>(step % kOwnFontCopies)]);
            i.setValue("labelSize", {1.0 + 1e-6 * step});
        }
        if (i.render(0, image) != kOfxStatOK) {
            state.SkipWithError("render failed");
            return;
        }
    }
}

// Looks: 0 Standard, 2 Atlas. Least population 0: every place of every level. Projection 1
// Mercator (the default), 2 the globe. At zoom 1 a flat map shows no place of the finest level.
BENCHMARK(frameAfterChange)
    ->ArgNames({"look", "change", "leastPopulation", "projection", "zoom"})
    ->ArgsProduct({{0, 2},
                   {kNone, kNameSize, kLeastPopulation, kZoom, kPlaceTextSize, kFont, kOwnFont},
                   {1000000, 0},
                   {1, 2},
                   {3}})
    ->ArgsProduct({{0, 2}, {kNone, kNameSize, kLeastPopulation, kPlaceTextSize, kFont, kOwnFont}, {0}, {1}, {1}})
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return runPluginBenchmarks(argc, argv); }

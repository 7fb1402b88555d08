// A 1920 x 1080 frame over Europe on Mercator (lon 10, lat 50, zoom 3) at each detail level, with
// the state borders on or off, through the host library and the staged bundle: what the borders
// add to a frame once their set is loaded, with the camera standing still (a steady frame) or
// panning a hundredth of a degree a frame. CPU is the process's, every thread's: on a
// loaded machine it says more than the real time.

#include <benchmark/benchmark.h>
#include <ofxhost/Host.h>

#include "PluginSession.h"

namespace {

void statesFrame(benchmark::State& state) {
    Session* s = sessionFor(state);
    if (!s) return;
    if (!freshInstance(s)) {
        state.SkipWithError("no instance");
        return;
    }
    ofxhost::Instance& i = *s->instance;
    // detailLevel option: 1 is 110 m, 2 is 50 m, 3 is 10 m; projection 1 is Mercator.
    i.setValue("detailLevel", {static_cast<double>(state.range(0))}, false);
    i.setValue("statesShow", {static_cast<double>(state.range(1))}, false);
    i.setValue("projection", {1}, false);
    i.setValue("lon", {10}, false);
    i.setValue("lat", {50}, false);
    i.setValue("zoom", {3}, false);
    ofxhost::Image image(1920, 1080, ofxhost::Depth::Byte);
    // The first frame loads the sets and is not what is measured.
    if (i.render(0, image) != kOfxStatOK) {
        state.SkipWithError("render failed");
        return;
    }
    const bool panning = state.range(2) != 0;
    double t = 1;
    for (auto _ : state) {
        if (panning) i.setValue("lon", {10 + 0.01 * t}, false);
        if (i.render(t, image) != kOfxStatOK) {
            state.SkipWithError("render failed");
            return;
        }
        t += 1;
    }
}

BENCHMARK(statesFrame)
    ->ArgNames({"detailLevel", "statesShow", "panning"})
    ->ArgsProduct({{1, 2, 3}, {0, 1}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

}  // namespace

int main(int argc, char** argv) { return runPluginBenchmarks(argc, argv); }

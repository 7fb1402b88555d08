// Frames per second of a whole 1920 x 1080 frame through the host library and the staged bundle,
// at each detail level. The log goes into a temporary HOME.

#include <benchmark/benchmark.h>
#include <ofxhost/Host.h>

#include "PluginSession.h"

namespace {

void frame(benchmark::State& state) {
    Session* s = sessionFor(state);
    if (!s) return;
    // detailLevel option: 1 is 110 m, 2 is 50 m, 3 is 10 m.
    s->instance->setValue("detailLevel", {static_cast<double>(state.range(0))}, false);
    s->instance->setValue("drawBorders", {1}, false);
    ofxhost::Image image(1920, 1080, ofxhost::Depth::Byte);
    double t = 0;
    for (auto _ : state) {
        if (s->instance->render(t, image) != kOfxStatOK) {
            state.SkipWithError("render failed");
            return;
        }
        t += 1;
    }
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

BENCHMARK(frame)->ArgName("detailLevel")->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) { return runPluginBenchmarks(argc, argv); }

// Each of the eleven looks on a 1920 x 1080 frame through the host library and the staged bundle:
// the look is chosen as a user chooses it on a new instance, then frames are rendered with the
// camera still (its view-only work may be kept between frames) or panning a degree of longitude
// every frame, with country names and places switched off or on; three of the looks
// also at 3840 x 2160 with the camera still. `faults` counts the minor page faults
// per frame after the first: a steady frame should find its memory where the last one left it.

#include <benchmark/benchmark.h>
#include <ofxhost/Host.h>

#include "../MinorFaults.h"
#include "PluginSession.h"

#include <string>

namespace {

constexpr int kLooks = 11;
constexpr int kWidth = 1920;
constexpr int kHeight = 1080;

// True when some pixel of the frame is not transparent black.
bool drewSomething(const ofxhost::Image& image) {
    for (int y = 0; y < image.height(); y += 7)
        for (int x = 0; x < image.width(); x += 7)
            if (image.sample(x, y, 3) > 0) return true;
    return false;
}

void look(benchmark::State& state) {
    Session* s = sessionFor(state);
    if (!s) return;
    if (!freshInstance(s)) {
        state.SkipWithError("no instance");
        return;
    }
    const bool moving = state.range(1) != 0;
    const bool names = state.range(2) != 0;
    const int lines = static_cast<int>(state.range(3));
    s->instance->setValue("lon", {0}, false);
    s->instance->setValue("preset", {static_cast<double>(state.range(0))});
    // Some looks bring their names; without names means without any, as a user switches them off.
    s->instance->setValue("showLabels", {names ? 1.0 : 0.0});
    s->instance->setValue("placesShow", {names ? 1.0 : 0.0});
    ofxhost::Image image(lines * kWidth / kHeight, lines, ofxhost::Depth::Byte);
    if (s->instance->render(0, image) != kOfxStatOK || !drewSomething(image)) {
        state.SkipWithError("the look's first frame did not render");
        return;
    }
    double t = 1;
    const long faultsBefore = minorFaults();
    for (auto _ : state) {
        if (moving) s->instance->setValue("lon", {static_cast<double>(static_cast<int>(t) % 60)}, false);
        if (s->instance->render(t, image) != kOfxStatOK) {
            state.SkipWithError("render failed");
            return;
        }
        t += 1;
    }
    state.counters["faults"] = benchmark::Counter(static_cast<double>(minorFaults() - faultsBefore),
                                                  benchmark::Counter::kAvgIterations);
    state.SetLabel(std::string(moving ? "moving camera" : "still camera") + (names ? ", names and places" : ""));
}

BENCHMARK(look)
    ->ArgNames({"look", "moving", "names", "lines"})
    ->ArgsProduct({benchmark::CreateDenseRange(0, kLooks - 1, 1), {0, 1}, {0, 1}, {kHeight}})
    ->ArgsProduct({{2, 5, 10}, {0}, {0, 1}, {2 * kHeight}})
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return runPluginBenchmarks(argc, argv); }

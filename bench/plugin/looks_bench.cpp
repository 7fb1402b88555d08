// Each of the eleven looks on a 1920 x 1080 frame through the host library and the staged bundle:
// the look is chosen as a user chooses it on a new instance, then frames are rendered with the camera still (its
// view-only work may be kept between frames) or panning a degree of longitude every frame. Then
// the looks with country names and places on, the camera still, at 1080 lines; and three of them
// at 2160 lines with and without names.

#include <benchmark/benchmark.h>
#include <ofxhost/Host.h>

#include "../PluginBenchMain.h"
#include "PluginSession.h"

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

// Frames of the look chosen as a user chooses it, `width` x `height`, with or without names.
void renderLook(benchmark::State& state, int width, int height, bool moving, bool named) {
    Session* s = sessionFor(state);
    if (!s) return;
    if (!freshInstance(s)) {
        state.SkipWithError("no instance");
        return;
    }
    s->instance->setValue("lon", {0}, false);
    s->instance->setValue("preset", {static_cast<double>(state.range(0))});
    s->instance->setValue("showLabels", {named ? 1.0 : 0.0}, false);
    s->instance->setValue("placesShow", {named ? 1.0 : 0.0}, false);
    ofxhost::Image image(width, height, ofxhost::Depth::Byte);
    if (s->instance->render(0, image) != kOfxStatOK || !drewSomething(image)) {
        state.SkipWithError("the look's first frame did not render");
        return;
    }
    double t = 1;
    for (auto _ : state) {
        if (moving) s->instance->setValue("lon", {static_cast<double>(static_cast<int>(t) % 60)}, false);
        if (s->instance->render(t, image) != kOfxStatOK) {
            state.SkipWithError("render failed");
            return;
        }
        t += 1;
    }
    state.SetLabel(moving ? "moving camera" : "still camera");
}

void look(benchmark::State& state) { renderLook(state, kWidth, kHeight, state.range(1) != 0, false); }

void namedLook(benchmark::State& state) {
    const int lines = static_cast<int>(state.range(1));
    renderLook(state, lines * 16 / 9, lines, false, state.range(2) != 0);
}

BENCHMARK(look)
    ->ArgNames({"look", "moving"})
    ->ArgsProduct({benchmark::CreateDenseRange(0, kLooks - 1, 1), {0, 1}})
    ->Unit(benchmark::kMillisecond);

BENCHMARK(namedLook)
    ->ArgNames({"look", "lines", "names"})
    ->ArgsProduct({benchmark::CreateDenseRange(0, kLooks - 1, 1), {kHeight}, {1}})
    ->ArgsProduct({{2, 5, 10}, {2 * kHeight}, {0, 1}})
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    runWithTemporaryHome(argc, argv);
    closeSession();
    return 0;
}

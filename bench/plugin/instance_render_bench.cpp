// Frames per second of a whole 1920 x 1080 frame through the host library and the staged bundle,
// at each detail level; and, as orbiterra-render does per frame, one frame at the default settings
// and the writing of its PNG at each depth. The log goes into a temporary HOME.

#include <benchmark/benchmark.h>
#include <ofxhost/Host.h>

#include "PngWriter.h"

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace {

struct Session {
    std::unique_ptr<ofxhost::Bundle> bundle;
    std::unique_ptr<ofxhost::Instance> instance;
};

Session* session(std::string* error) {
    static Session s;
    static bool tried = false;
    if (!tried) {
        tried = true;
        const char* path = std::getenv("ORBITERRA_BUNDLE");
        s.bundle = ofxhost::Bundle::open(path ? path : ORBITERRA_BUNDLE, error);
        if (!s.bundle || s.bundle->pluginCount() == 0) return nullptr;
        ofxhost::Plugin plugin = s.bundle->plugin(0);
        if (plugin.load() != kOfxStatOK || plugin.describe() != kOfxStatOK) return nullptr;
        s.instance = plugin.createInstance(ofxhost::InstanceOptions());
    }
    return s.instance ? &s : nullptr;
}

// The session, or null after telling the benchmark why there is none.
Session* sessionFor(benchmark::State& state) {
    std::string error;
    Session* s = session(&error);
    if (!s) state.SkipWithError(("bundle: " + error).c_str());
    return s;
}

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

constexpr ofxhost::Depth kDepths[] = {ofxhost::Depth::Byte, ofxhost::Depth::Short, ofxhost::Depth::Float};

// A frame at every parameter's default in a fresh instance, as orbiterra-render renders one;
// null after telling the benchmark why when it does not render.
struct DefaultFrame {
    std::unique_ptr<ofxhost::Instance> instance;
    std::unique_ptr<ofxhost::Image> image;
};

DefaultFrame defaultFrameFor(benchmark::State& state) {
    DefaultFrame f;
    Session* s = sessionFor(state);
    if (!s) return f;
    ofxhost::InstanceOptions options;
    options.depth = kDepths[state.range(0)];
    f.instance = s->bundle->plugin(0).createInstance(options);
    f.image = std::make_unique<ofxhost::Image>(1920, 1080, options.depth);
    if (!f.instance || f.instance->render(0, *f.image) != kOfxStatOK || f.image->sample(960, 540, 3) == 0.0) {
        state.SkipWithError("the default frame did not render");
        f.instance.reset();
    }
    return f;
}

void defaultFrame(benchmark::State& state) {
    DefaultFrame f = defaultFrameFor(state);
    if (!f.instance) return;
    double t = 1;
    for (auto _ : state) {
        if (f.instance->render(t, *f.image) != kOfxStatOK) {
            state.SkipWithError("render failed");
            return;
        }
        t += 1;
    }
}

void pngWrite(benchmark::State& state) {
    DefaultFrame f = defaultFrameFor(state);
    if (!f.instance) return;
    const std::string path = (std::filesystem::temp_directory_path() / "orbiterra-bench-frame.png").string();
    std::string error;
    for (auto _ : state) {
        if (!render::writePng(path, *f.image, &error)) {
            state.SkipWithError(error.c_str());
            return;
        }
    }
    state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(path));
    std::filesystem::remove(path);
}

// Argument: 0 for 8-bit, 1 for 16-bit, 2 for float.
BENCHMARK(defaultFrame)->ArgName("depth")->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(pngWrite)->ArgName("depth")->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    const std::filesystem::path home = std::filesystem::temp_directory_path() / "orbiterra-bench-home";
    std::filesystem::create_directories(home / "Library");
    setenv("HOME", home.c_str(), 1);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

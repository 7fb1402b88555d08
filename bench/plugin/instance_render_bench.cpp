// Frames per second of a whole 1920 x 1080 frame through the host library and the staged bundle,
// at each detail level. The log goes into a temporary HOME.

#include <benchmark/benchmark.h>
#include <ofxhost/Host.h>

#include "../PluginBenchMain.h"

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace {

struct Session {
    std::unique_ptr<ofxhost::Bundle> bundle;
    std::unique_ptr<ofxhost::Instance> instance;
};

// Made before the bundle loads, so at exit it would outlive the plug-in's own statics: main
// closes it first.
Session gSession;

Session* session(std::string* error) {
    static bool tried = false;
    if (!tried) {
        tried = true;
        const char* path = std::getenv("ORBITERRA_BUNDLE");
        gSession.bundle = ofxhost::Bundle::open(path ? path : ORBITERRA_BUNDLE, error);
        if (!gSession.bundle || gSession.bundle->pluginCount() == 0) return nullptr;
        ofxhost::Plugin plugin = gSession.bundle->plugin(0);
        if (plugin.load() != kOfxStatOK || plugin.describe() != kOfxStatOK) return nullptr;
        gSession.instance = plugin.createInstance(ofxhost::InstanceOptions());
    }
    return gSession.instance ? &gSession : nullptr;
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

}  // namespace

int main(int argc, char** argv) {
    runWithTemporaryHome(argc, argv);
    gSession.instance.reset();
    gSession.bundle.reset();
    return 0;
}

// Frames per second of a whole 1920 x 1080 frame through the host library and the staged bundle,
// at each detail level. The log goes into a temporary HOME.

#include <benchmark/benchmark.h>
#include <ofxhost/Host.h>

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

void frame(benchmark::State& state) {
    std::string error;
    Session* s = session(&error);
    if (!s) {
        state.SkipWithError(("bundle: " + error).c_str());
        return;
    }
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
    const std::filesystem::path home = std::filesystem::temp_directory_path() / "orbiterra-bench-home";
    std::filesystem::create_directories(home / "Library");
    setenv("HOME", home.c_str(), 1);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

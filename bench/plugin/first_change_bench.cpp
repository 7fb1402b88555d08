// What the frame after a change costs against a steady frame, the first change of its kind in
// the process and the later ones: 1920 x 1080 over Europe (lon 10, lat 50, zoom 3, Mercator),
// the Standard look with country names and places, through the host library and the staged
// bundle. Meant to run one case per process (bench/first-change-costs does so): what a process
// loads or builds once, a data set, the globe's tables, a font's faces and measures, glyph masks,
// is paid by the first change that needs it. Each change also nudges the country names' size by
// a millionth, so no set of ranges worked out before is found again, as during a slider drag.
// Frames are timed in CPU time of the whole process, which the other jobs of a shared machine
// leave alone. Counters: `steady` the steady frame in ms, `first` what the first measured change
// costs more than a steady frame of the new values, in those frames, `warm` the median of the
// later ones.

#include <benchmark/benchmark.h>
#include <ofxhost/Host.h>

#include <algorithm>
#include <ctime>
#include <string>
#include <vector>

#include "PluginSession.h"

namespace {

enum Kind { kNameSize, kPlaceTextSize, kFontChosenBefore, kNewFont, kGlobe, kFinestLevel };

constexpr int kChanges = 4;
constexpr int kSteadyFrames = 5;

double cpuMs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// Change `step` (from 1) of its kind; false when it is not measured (the way back of a kind that
// goes back and forth, or the first pick of a font to come back to).
bool applyChange(ofxhost::Instance& i, Kind kind, int step, const std::vector<std::string>& fonts) {
    i.setValue("labelSize", {(kind == kNameSize ? 1.0 + 0.05 * step : 1.0) + 1e-6 * step});
    switch (kind) {
        case kNameSize: return true;
        case kPlaceTextSize: i.setValue("placesTextSize", {1.0 + 0.05 * step}); return true;
        case kFontChosenBefore: i.setValue("labelFont", {static_cast<double>(step % 2)}); return step > 1;
        case kNewFont: i.setString("labelFontFile", fonts[static_cast<size_t>(step - 1)]); return true;
        case kGlobe: i.setValue("projection", {step % 2 ? 2.0 : 1.0}); return step % 2 == 1;
        case kFinestLevel: i.setValue("detailLevel", {step % 2 ? 3.0 : 0.0}); return step % 2 == 1;
    }
    return false;
}

void firstChange(benchmark::State& state) {
    const auto kind = static_cast<Kind>(state.range(0));
    const double leastPopulation = static_cast<double>(state.range(1));
    const int steps = kind == kFontChosenBefore ? kChanges + 1 : kind == kGlobe || kind == kFinestLevel ? 2 * kChanges : kChanges;
    const std::vector<std::string> fonts = kind == kNewFont ? copiesOfSerifFont("first-change-font-", kChanges) : std::vector<std::string>();
    if (kind == kNewFont && fonts.empty()) {
        state.SkipWithError("no copies of the font");
        return;
    }
    Session* s = sessionFor(state);
    if (!s) return;
    for (auto _ : state) {
        if (!freshInstance(s)) {
            state.SkipWithError("no instance");
            return;
        }
        ofxhost::Instance& i = *s->instance;
        i.setValue("showLabels", {1});
        i.setValue("placesShow", {1});
        i.setValue("placesMinPop", {leastPopulation});
        i.setValue("lon", {10});
        i.setValue("lat", {50});
        i.setValue("zoom", {3});
        ofxhost::Image image(1920, 1080, ofxhost::Depth::Byte);
        auto frame = [&] {
            const double start = cpuMs();
            const bool ok = i.render(0, image) == kOfxStatOK;
            return ok ? cpuMs() - start : -1.0;
        };
        auto steady = [&] {
            std::vector<double> times;
            for (int k = 0; k < kSteadyFrames; ++k) times.push_back(frame());
            if (*std::min_element(times.begin(), times.end()) < 0) return -1.0;
            return median(std::vector<double>(times.end() - 3, times.end()));
        };
        if (frame() < 0) {
            state.SkipWithError("the first frame did not render");
            return;
        }
        std::vector<double> costs;
        std::vector<double> steadies{steady()};
        for (int step = 1; step <= steps; ++step) {
            const bool measured = applyChange(i, kind, step, fonts);
            const double changed = frame();
            const double after = steady();
            if (changed < 0 || after <= 0) {
                state.SkipWithError("a frame did not render");
                return;
            }
            // Against the steady frame of the new values: a globe or the 10 m level draws more.
            if (measured) costs.push_back((changed - after) / after);
            steadies.push_back(after);
        }
        state.counters["steady"] = median(steadies);
        state.counters["first"] = costs.front();
        state.counters["warm"] = median(std::vector<double>(costs.begin() + 1, costs.end()));
    }
}

// Kinds as above; least population 1000000 (the default) or 0, every place of every level.
BENCHMARK(firstChange)
    ->ArgNames({"kind", "leastPopulation"})
    ->ArgsProduct({{kNameSize, kPlaceTextSize, kFontChosenBefore, kNewFont, kGlobe, kFinestLevel}, {1000000, 0}})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return runPluginBenchmarks(argc, argv); }

// The regional names of the Hamburg sample keeping off a route line on a 1280 x 720 frame: the
// squares along the line and the names placed around them, for an ordinary winding line and for
// one zigzagging across the frame, each of `points` points. The line itself is not drawn.
// ORBITERRA_RESOURCES in the environment points elsewhere than the source tree's resources.

#include <benchmark/benchmark.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include <ot/context.hpp>
#include <ot/font.hpp>
#include <ot/geometry2d.hpp>
#include <ot/image.hpp>
#include <ot/label_space.hpp>
#include <ot/labels.hpp>
#include <ot/projector.hpp>
#include <ot/regional_label_style.hpp>
#include <ot/regional_map.hpp>
#include <ot/view.hpp>

#include "instance/line_keep_out.hpp"
#include "world_sets.hpp"

namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 720;
// The half side of the squares with the route marker shown, at 720 lines.
constexpr double kHalf = 10.0 * kHeight / 1080.0;

struct Data {
    ot::RegionalMap map;
    ot::FontFace face;
    bool ok = false;
    std::string error;
};

const Data& data() {
    static const Data loaded = [] {
        Data d;
        d.ok = d.map.load(benchResources() + "/maps/hamburg", &d.error) &&
               ot::loadFontFace(benchResources() + "/fonts/Inter.ttf", &d.face, &d.error);
        return d;
    }();
    return loaded;
}

// The sample's centre at 0.6 pixels per metre, where its road names show.
ot::View frameView() {
    ot::View view;
    view.projection = ot::kProjectionMercator;
    view.lon = 9.9925;
    view.lat = 53.5435;
    view.scale = 0.6 * 111320.0 * std::cos(view.lat * std::numbers::pi / 180.0) * 360.0 / kWidth;
    view.width = kWidth;
    view.height = kHeight;
    return view;
}

std::vector<ot::Vec2> lineOf(int points, bool zigzag) {
    std::vector<ot::Vec2> line;
    for (int i = 0; i < points; ++i) {
        const double t = i / (points - 1.0);
        const double x = 100 + (kWidth - 200) * t;
        line.push_back({x, zigzag ? (i % 2 ? kHeight - 60.0 : 60.0) : kHeight / 2.0 + 150 * std::sin(6 * t)});
    }
    return line;
}

// Places and draws the names once; the number drawn, -1 when one lies on a kept square.
int drawNames(const std::vector<ot::Vec2>& line, ot::Image& image) {
    const ot::View view = frameView();
    ot::RegionalLabelStyle style;
    style.keepOut = frame::boxesAlong(line, kHalf, kWidth, kHeight);
    ot::LabelSpace space;
    int drawn = 0;
    {
        ot::Context ctx(image);
        ot::drawRegionalLabels(ctx, data().map, ot::Projector(view), view, style, data().face, &drawn, space);
    }
    for (const ot::TakenBox& name : space.taken())
        for (const ot::Box& kept : style.keepOut)
            if (ot::touchesOrOverlaps(name.box, kept)) return -1;
    return drawn;
}

void namesAlongALine(benchmark::State& state) {
    if (!data().ok) {
        state.SkipWithError(data().error.c_str());
        return;
    }
    const bool zigzag = state.range(1) != 0;
    const std::vector<ot::Vec2> line = lineOf(static_cast<int>(state.range(0)), zigzag);
    ot::Image image(kWidth, kHeight);
    const int drawn = drawNames(line, image);
    if (drawn <= 0) {
        state.SkipWithError(drawn < 0 ? "a name lies on the line" : "no name drawn");
        return;
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(drawNames(line, image));
    }
    state.SetLabel(std::string(zigzag ? "zigzag" : "winding") + ", " + std::to_string(drawn) + " names");
}
BENCHMARK(namesAlongALine)
    ->ArgNames({"points", "zigzag"})
    ->ArgsProduct({{400, 2000, 30000}, {0, 1}})
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

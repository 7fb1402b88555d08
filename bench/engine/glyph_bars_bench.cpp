// Cost of one glyph mask of many thin upright bars, as a font may hold: `bars` bars side by side in
// a box of 24 x 16 pixels, each half as wide as their spacing, their figures handed to the glyph
// mask raster right to left or left to right. Each case first checks its mask: the same bytes in
// either order, and every pixel of the box half covered. The "crossing" counter is the time per
// crossing of a probe line (two a bar, four probe lines a row).

#include <benchmark/benchmark.h>

#include <cstdlib>

#include "gfx/glyph_mask_raster.hpp"

namespace {

constexpr double kWidthPx = 24.0;
constexpr double kHeightPx = 16.0;
// Off the pixel grid, as a glyph at a part of a pixel lies.
constexpr double kLeft = 0.375;
constexpr double kTop = 0.25;

void addBars(ot::GlyphMaskRaster& raster, int bars, bool rightToLeft) {
    const double step = kWidthPx / bars;
    for (int k = 0; k < bars; ++k) {
        const int i = rightToLeft ? bars - 1 - k : k;
        const double x = kLeft + i * step;
        raster.moveTo(x, kTop);
        raster.lineTo(x + 0.5 * step, kTop);
        raster.lineTo(x + 0.5 * step, kTop + kHeightPx);
        raster.lineTo(x, kTop + kHeightPx);
        raster.closeFigure();
    }
}

ot::GlyphMask barsMask(ot::GlyphMaskRaster& raster, int bars, bool rightToLeft) {
    raster.reset();
    addBars(raster, bars, rightToLeft);
    ot::GlyphMask mask;
    raster.rasterise(&mask);
    return mask;
}

// Whole pixels of the box away from its sides hold half coverage, give or take the bars a pixel
// cuts and float sums.
bool isHalfCovered(const ot::GlyphMask& mask, int bars) {
    if (mask.width < 20 || mask.height < 12) return false;
    const int tolerance = 3 + 255 * 24 / bars;
    for (int y = 1; y + 1 < mask.height; ++y) {
        for (int x = 1; x + 1 < mask.width; ++x) {
            if (std::abs(mask.at(x, y) - 128) > tolerance) return false;
        }
    }
    return true;
}

void glyphBars(benchmark::State& state) {
    const int bars = static_cast<int>(state.range(0));
    const bool rightToLeft = state.range(1) != 0;
    ot::GlyphMaskRaster raster;
    const ot::GlyphMask mask = barsMask(raster, bars, rightToLeft);
    if (mask.coverage != barsMask(raster, bars, !rightToLeft).coverage || !isHalfCovered(mask, bars)) {
        state.SkipWithError("mask not as drawn");
        return;
    }
    for (auto _ : state) {
        ot::GlyphMask out = barsMask(raster, bars, rightToLeft);
        benchmark::DoNotOptimize(out.coverage.data());
    }
    const double crossings = 2.0 * bars * 4.0 * mask.height;
    state.counters["crossing"] =
        benchmark::Counter(crossings, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

BENCHMARK(glyphBars)
    ->ArgNames({"bars", "rightToLeft"})
    ->ArgsProduct({{500, 1000, 2000}, {1, 0}})
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

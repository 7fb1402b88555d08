// Cost of a name's glyph masks: a frame of country names with halos (Inter, 800 x 400), drawn at
// one size again and again (every mask kept) or at a fresh size each time (every mask new, as in
// the frame after a change of the names' size or in a zoom). A clip off the pixel grid sends the
// same drawing through Cairo's glyph cache instead of the engine's own masks. The "mask" counter
// is the time per glyph mask drawn (a letter and its halo count as two).

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "ot/context.hpp"
#include "ot/font.hpp"
#include "ot/image.hpp"
#include "world_sets.hpp"

namespace {

constexpr int kWidth = 800;
constexpr int kHeight = 400;
constexpr uint32_t kGround = 0xFF1E3348u;
constexpr uint32_t kLetters = 0xFFF4EEDDu;
constexpr uint32_t kHalo = 0xE0101820u;
constexpr double kHaloWidth = 2.2;

const std::vector<std::string> kNames = {
    "Deutschland", "Frankreich", "Polen",      "Österreich", "Schweiz",    "Italien",    "Spanien",
    "Portugal",    "Belgien",    "Niederlande", "Dänemark",  "Tschechien", "Slowakei",   "Ungarn",
    "Slowenien",   "Kroatien",   "Rumänien",   "Bulgarien",  "Griechenland", "Norwegen", "Schweden",
    "Finnland",    "Estland",    "Lettland",   "Litauen",    "Belarus",    "Ukraine",    "Moldau"};

const ot::FontFace* face() {
    static ot::FontFace f;
    static const bool ok = f.createFromFile(benchResources() + "/fonts/Inter.ttf");
    return ok ? &f : nullptr;
}

// Draws every name with its halo at the size; the count of glyph masks drawn.
int drawNames(ot::Image& image, const ot::FontFace& face, double size, bool offGrid) {
    ot::Font font;
    if (!font.create(face, size, 600.0)) return 0;
    ot::Context ctx(image);
    if (offGrid) ctx.clipToRect(0.5, 0.5, kWidth - 1.0, kHeight - 1.0);
    ctx.setStrokeWidth(kHaloWidth);
    ctx.setStrokeStyle(kHalo);
    ctx.setFillStyle(kLetters);
    int masks = 0;
    for (std::size_t i = 0; i < kNames.size(); ++i) {
        ot::GlyphRun run;
        if (!font.shape(kNames[i], &run)) continue;
        const double x = 10.0 + static_cast<double>(i % 4) * 195.3 + 0.37 * static_cast<double>(i);
        const double y = 30.0 + static_cast<double>(i / 4) * 52.6 + 0.11 * static_cast<double>(i);
        ctx.strokeGlyphRun(x, y, font, run);
        ctx.fillGlyphRun(x, y, font, run);
        masks += 2 * static_cast<int>(run.glyphs.size());
    }
    return masks;
}

int inkedPixels(const ot::Image& image) {
    int n = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) n += image.pixelAt(x, y) != kGround;
    return n;
}

void glyphMasks(benchmark::State& state) {
    const bool freshSize = state.range(0) != 0;
    const bool offGrid = state.range(1) != 0;
    const ot::FontFace* f = face();
    if (!f) {
        state.SkipWithError("no font");
        return;
    }
    ot::Image image(kWidth, kHeight);
    {
        ot::Context ctx(image);
        ctx.setFillStyle(kGround);
        ctx.fillAll();
    }
    const int masks = drawNames(image, *f, 15.0, offGrid);
    if (masks == 0 || inkedPixels(image) < 20 * static_cast<int>(kNames.size())) {
        state.SkipWithError("nothing drawn");
        return;
    }
    // Each fresh size a little larger than the one before, as during a zoom.
    double size = 15.0;
    for (auto _ : state) {
        if (freshSize) size += 1.0 / 4096.0;
        benchmark::DoNotOptimize(drawNames(image, *f, size, offGrid));
    }
    state.counters["mask"] = benchmark::Counter(masks, benchmark::Counter::kIsIterationInvariantRate |
                                                           benchmark::Counter::kInvert);
}

BENCHMARK(glyphMasks)->ArgNames({"freshSize", "offGrid"})->ArgsProduct({{0, 1}, {0, 1}})->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();

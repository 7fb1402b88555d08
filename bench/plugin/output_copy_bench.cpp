// The copy of a 1920 x 1080 frame image into a host buffer of each depth (RGBA, rows flipped),
// as a frame's last step does it. The frame holds a map-like mix: opaque, half-transparent and
// empty pixels.

#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "instance/output_conversion.hpp"
#include "ot/image.hpp"

namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;

// Tiles of 64 x 64 pixels: where (x / 64 + y / 64) % 3 is 0 the tile is empty, otherwise alpha is
// 255 on even tile columns and 128 on odd ones. For example, x = 64, y = 0 gives a = 128.
ot::Image makeFrame() {
    ot::Image frame(kWidth, kHeight);
    ot::ImagePixels px(frame);
    for (int y = 0; y < px.height(); ++y) {
        uint32_t* row = px.row(y);
        for (int x = 0; x < px.width(); ++x) {
            const uint32_t a = (x / 64 + y / 64) % 3 == 0 ? 0u : (x / 64) % 2 == 0 ? 255u : 128u;
            // Taking c modulo a + 1 keeps each colour channel, c, a - c and c / 2, at or below
            // alpha, and makes an empty pixel all zero.
            const uint32_t c = static_cast<uint32_t>(x + y) % (a + 1);
            row[x] = a << 24 | c << 16 | (a - c) << 8 | c / 2;
        }
    }
    return frame;
}

template <class T>
void copyCase(benchmark::State& state, OFX::BitDepthEnum depth) {
    const ot::Image frame = makeFrame();
    const OfxRectI bounds{0, 0, kWidth, kHeight};
    const std::ptrdiff_t rowValues = 4 * kWidth;
    std::vector<T> host(static_cast<std::size_t>(rowValues) * kHeight);
    // copyFrameRows reaches each host row through this, row y starting 4 * kWidth values in.
    const RowAddress rowAt = [&host, rowValues](int y) -> void* { return host.data() + y * rowValues; };
    // A depth copyFrameRows turns down is skipped here, so the timed loop never runs it.
    if (!copyFrameRows(frame, OFX::ePixelComponentRGBA, depth, rowAt, bounds, bounds)) {
        state.SkipWithError("depth not served");
        return;
    }
    for (auto _ : state) {
        copyFrameRows(frame, OFX::ePixelComponentRGBA, depth, rowAt, bounds, bounds);
        benchmark::DoNotOptimize(host.data());
        benchmark::ClobberMemory();
    }
    // The whole host buffer per copy: 1920 * 1080 * 4 * sizeof(T), 8,294,400 bytes at 8 bits.
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(host.size() * sizeof(T)));
}

void copy8(benchmark::State& state) { copyCase<unsigned char>(state, OFX::eBitDepthUByte); }
void copy16(benchmark::State& state) { copyCase<unsigned short>(state, OFX::eBitDepthUShort); }
void copyFloat(benchmark::State& state) { copyCase<float>(state, OFX::eBitDepthFloat); }

BENCHMARK(copy8)->Unit(benchmark::kMillisecond);
BENCHMARK(copy16)->Unit(benchmark::kMillisecond);
BENCHMARK(copyFloat)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

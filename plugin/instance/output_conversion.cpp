/*
 * Copies a frame image of packed 32-bit pixels into an OFX output image, converting to RGBA, RGB
 * or alpha at 8-bit, 16-bit or float depth, and scales a frame by scene opacity. Each source word
 * holds alpha in bits 24–31, red in 16–23, green in 8–15 and blue in 0–7. copyToOutput passes a
 * row-address callback to copyFrameRows, which checks the format and reads the frame once. It then
 * dispatches through copyByDepth and blitToOutput to a per-row converter chosen at compile time.
 * Byte-level fast paths are used only on little-endian hosts, and SSE2 variants handle four pixels
 * at a time.
 */
#include "instance/output_conversion.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace ot {

// Returns false only when the pixels cannot be accessed; an opacity of 1 or more leaves the image
// untouched.
bool applySceneOpacity(Image& image, double opacity) {
    // NaN, infinities and negative values all clamp to 0, which clears every byte; values above 1
    // clamp to 1.
    const double a = !std::isfinite(opacity) || opacity < 0.0 ? 0.0 : std::min(opacity, 1.0);
    if (a >= 1.0) return true;
    ImagePixels pixels(image);
    if (!pixels.isValid()) return false;
    // An empty image needs no scaling and counts as success.
    if (pixels.width() < 1 || pixels.height() < 1) return true;
    // 16-bit fixed point once; per pixel only integer multiplies and shifts.
    const uint32_t k = static_cast<uint32_t>(std::lround(a * 65536.0));
    for (int y = 0; y < pixels.height(); ++y) {
        uint32_t* row = pixels.row(y);
        for (int x = 0; x < pixels.width(); ++x) {
            const uint32_t p = row[x];
            uint32_t out = 0;
            // All four bytes, alpha included, are scaled by the same factor, so premultiplied
            // colour stays consistent with its alpha.
            for (int shift = 0; shift < 32; shift += 8) {
                const uint32_t v = (p >> shift) & 0xFFu;
                // Rounds to nearest: with opacity 0.5, k is 32768 and a byte of 255 gives
                // (255*32768+32768)>>16 = 128. Since k never exceeds 65536, no result passes 255
                // or spills into the next byte.
                out |= ((v * k + 32768u) >> 16) << shift;
            }
            row[x] = out;
        }
    }
    return true;
}

}  // namespace ot

namespace {

// The frame image's rows as read once for the whole copy.
struct FrameRows {
    const unsigned char* data = nullptr;
    std::ptrdiff_t stride = 0;  // bytes
    int width = 0;
    int height = 0;

    // The offset is computed in bytes from the stride, so padded rows and a negative stride both
    // work.
    const uint32_t* row(int r) const { return reinterpret_cast<const uint32_t*>(data + r * stride); }
};

// v / 255 in double precision rounded to float, for every 8-bit value.
struct FloatChannels {
    std::array<float, 256> value{};
    // Each entry is divided in double precision before narrowing, so entry 255 is exactly 1.0f and
    // entry 0 is 0.0f.
    FloatChannels() {
        for (int v = 0; v < 256; ++v) value[static_cast<std::size_t>(v)] = static_cast<float>(v / 255.0);
    }
};

// A function-local static is built once, on first use, and C++ makes that initialisation
// thread-safe.
const FloatChannels& floatChannels() {
    static const FloatChannels table;
    return table;
}

template <class T, int max>
T channel(uint32_t v, const float* floats) {
    if constexpr (max == 1) {
        return floats[v];
    } else if constexpr (max == 65535) {
        // Multiplying by 257 copies the byte into both halves, so 0x80 becomes 0x8080 and 255
        // becomes 65535.
        return static_cast<T>(v * 257u);
    } else {
        return static_cast<T>(v);
    }
}

// Red and blue swapped within each word: bytes B, G, R, A in memory become R, G, B, A.
inline uint32_t swapRedBlue(uint32_t p) { return (p & 0xFF00FF00u) | ((p >> 16) & 0xFFu) | ((p & 0xFFu) << 16); }

#if defined(__SSE2__)
// swapRedBlue on four pixels.
inline __m128i swapRedBlue4(__m128i p) {
    const __m128i keep = _mm_set1_epi32(static_cast<int>(0xFF00FF00u));
    const __m128i low = _mm_set1_epi32(0xFF);
    return _mm_or_si128(_mm_or_si128(_mm_and_si128(p, keep), _mm_and_si128(_mm_srli_epi32(p, 16), low)),
                        _mm_slli_epi32(_mm_and_si128(p, low), 16));
}
#endif

// The vector loop stores unaligned, and the scalar tail handles the last n mod 4 pixels. memcpy
// writes through the byte pointer with no alignment assumption.
void convertRowRgba8(const uint32_t* src, unsigned char* dst, int n) {
    int i = 0;
#if defined(__SSE2__)
    for (; i + 4 <= n; i += 4) {
        const __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + 4 * i), swapRedBlue4(p));
    }
#endif
    for (; i < n; ++i) {
        const uint32_t q = swapRedBlue(src[i]);
        std::memcpy(dst + 4 * i, &q, sizeof q);
    }
}

// 16-bit RGBA: the four bytes of the R, G, B, A word spread into 16-bit lanes and times 257.
void convertRowRgba16(const uint32_t* src, unsigned short* dst, int n) {
    int i = 0;
#if defined(__SSE2__)
    // Four pixels at a time: bytes interleaved with zeros into 16-bit lanes, then times 257.
    const __m128i zero = _mm_setzero_si128();
    const __m128i times = _mm_set1_epi16(257);
    for (; i + 4 <= n; i += 4) {
        const __m128i q = swapRedBlue4(_mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i)));
        // The low unpack widens pixels 0–1 into eight 16-bit lanes and the high unpack widens
        // pixels 2–3, so together they fill 16 shorts.
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + 4 * i), _mm_mullo_epi16(_mm_unpacklo_epi8(q, zero), times));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + 4 * i + 8), _mm_mullo_epi16(_mm_unpackhi_epi8(q, zero), times));
    }
#endif
    for (; i < n; ++i) {
        uint64_t t = swapRedBlue(src[i]);
        // For the word 0x44332211, this step gives 0x0000443300002211 and the next gives
        // 0x0044003300220011. In little-endian memory that is the lanes 0x11, 0x22, 0x33, 0x44,
        // each then multiplied by 257.
        t = (t | t << 16) & 0x0000FFFF0000FFFFull;
        t = (t | t << 8) & 0x00FF00FF00FF00FFull;
        t *= 257u;  // no lane reaches past 65535
        std::memcpy(dst + 4 * i, &t, sizeof t);
    }
}

// Float RGBA: a map repeats its pixels along a row, so a pixel like the one before takes its
// values without looking them up again.
void convertRowRgbaFloat(const uint32_t* src, float* dst, int n, const float* floats) {
    // Starting from 0 with every channel set to floats[0] matches what pixel 0 would produce, so a
    // leading run of zero pixels is still correct.
    uint32_t last = 0;
    float r = floats[0], g = floats[0], b = floats[0], a = floats[0];
    for (int i = 0; i < n; ++i, dst += 4) {
        const uint32_t p = src[i];
        if (p != last) {
            last = p;
            // Channels are taken by shifting the word, not by reading bytes, so this path needs no
            // endianness check.
            r = floats[(p >> 16) & 0xFFu];
            g = floats[(p >> 8) & 0xFFu];
            b = floats[p & 0xFFu];
            a = floats[p >> 24];
        }
        dst[0] = r;
        dst[1] = g;
        dst[2] = b;
        dst[3] = a;
    }
}

// One row of n pixels.
template <class T, int components, int max>
void convertRow(const uint32_t* src, T* dst, int n, const float* floats) {
    constexpr bool little = std::endian::native == std::endian::little;
    // The 8-bit and 16-bit fast paths depend on the bytes being in memory order B, G, R, A, which
    // holds only on little-endian hosts.
    if constexpr (components == 4 && max == 255 && little) {
        convertRowRgba8(src, dst, n);
    } else if constexpr (components == 4 && max == 65535 && little) {
        convertRowRgba16(src, dst, n);
    } else if constexpr (components == 4 && max == 1) {
        convertRowRgbaFloat(src, dst, n, floats);
    } else {
        for (int i = 0; i < n; ++i, dst += components) {
            const uint32_t p = src[i];
            if constexpr (components == 1) {
                // Single-component output takes the alpha byte.
                dst[0] = channel<T, max>(p >> 24, floats);
            } else {
                dst[0] = channel<T, max>((p >> 16) & 0xFFu, floats);
                dst[1] = channel<T, max>((p >> 8) & 0xFFu, floats);
                dst[2] = channel<T, max>(p & 0xFFu, floats);
                if constexpr (components == 4) dst[3] = channel<T, max>(p >> 24, floats);
            }
        }
    }
}

// Output rows are indexed in window coordinates, while frame rows are indexed from bounds.y2 down.
template <class T, int components, int max>
void blitToOutput(const FrameRows& src, const RowAddress& rowAt, const OfxRectI& window, const OfxRectI& bounds) {
    // The columns of the window the image covers; the ones outside are left alone.
    const int x0 = std::max(window.x1, bounds.x1);
    const int x1 = std::min(window.x2, bounds.x1 + src.width);
    if (x0 >= x1) return;
    const float* floats = max == 1 ? floatChannels().value.data() : nullptr;
    for (int y = window.y1; y < window.y2; ++y) {
        // With bounds.y2 = 100, output row 0 reads frame row 99, and output row 99 reads frame row
        // 0.
        const int r = bounds.y2 - 1 - y;  // the frame image's row 0 is the top
        if (r < 0 || r >= src.height) continue;
        T* dst = static_cast<T*>(rowAt(y));
        if (!dst) continue;
        // rowAt returns the address of column window.x1. With window.x1 = 10, bounds.x1 = 20 and a
        // width of 20, the copy reads from source column 0, writes from destination pixel 10, and
        // converts 20 pixels.
        convertRow<T, components, max>(src.row(r) + (x0 - bounds.x1), dst + (x0 - window.x1) * components, x1 - x0,
                                       floats);
    }
}

// Maps a bit depth to its element type and maximum value; half, custom and any other depth return
// false without writing.
template <int components>
bool copyByDepth(const FrameRows& src, OFX::BitDepthEnum depth, const RowAddress& rowAt, const OfxRectI& window,
                 const OfxRectI& bounds) {
    switch (depth) {
        case OFX::eBitDepthUByte: blitToOutput<unsigned char, components, 255>(src, rowAt, window, bounds); return true;
        case OFX::eBitDepthUShort:
            blitToOutput<unsigned short, components, 65535>(src, rowAt, window, bounds);
            return true;
        case OFX::eBitDepthFloat: blitToOutput<float, components, 1>(src, rowAt, window, bounds); return true;
        default: return false;
    }
}

// Lets copyFrameRows reject an unsupported format before reading the frame.
bool served(OFX::PixelComponentEnum components, OFX::BitDepthEnum depth) {
    const bool knownComponents = components == OFX::ePixelComponentRGBA || components == OFX::ePixelComponentRGB ||
                                 components == OFX::ePixelComponentAlpha;
    const bool knownDepth =
        depth == OFX::eBitDepthUByte || depth == OFX::eBitDepthUShort || depth == OFX::eBitDepthFloat;
    return knownComponents && knownDepth;
}

}  // namespace

bool copyFrameRows(const ot::Image& frame, OFX::PixelComponentEnum components, OFX::BitDepthEnum depth,
                   const RowAddress& rowAt, const OfxRectI& window, const OfxRectI& bounds) {
    // Unsupported formats report false, but a frame with no pixel data reports true and writes
    // nothing.
    if (!served(components, depth)) return false;
    FrameRows src;
    if (const uint32_t* top = frame.row(0)) {
        src.data = reinterpret_cast<const unsigned char*>(top);
        src.stride = frame.stride();
        src.width = frame.width();
        src.height = frame.height();
    }
    if (!src.data) return true;
    switch (components) {
        case OFX::ePixelComponentRGBA: return copyByDepth<4>(src, depth, rowAt, window, bounds);
        case OFX::ePixelComponentRGB: return copyByDepth<3>(src, depth, rowAt, window, bounds);
        // Only alpha reaches this case, because served has already excluded every other component
        // type.
        default: return copyByDepth<1>(src, depth, rowAt, window, bounds);
    }
}

bool copyToOutput(const ot::Image& frame, OFX::Image& output, const OfxRectI& window, const OfxRectI& bounds) {
    return copyFrameRows(frame, output.getPixelComponents(), output.getPixelDepth(),
                         [&output, x = window.x1](int y) { return output.getPixelAddress(x, y); }, window, bounds);
}

// Returns a fixed label for each known depth, and "none" for any value not listed.
const char* depthName(OFX::BitDepthEnum depth) {
    switch (depth) {
        case OFX::eBitDepthUByte: return "8bit";
        case OFX::eBitDepthUShort: return "16bit";
        case OFX::eBitDepthHalf: return "half";
        case OFX::eBitDepthFloat: return "float";
        case OFX::eBitDepthCustom: return "custom";
        default: return "none";
    }
}

// Returns a fixed label for each known component layout, and "none" for any value not listed.
const char* componentsName(OFX::PixelComponentEnum components) {
    switch (components) {
        case OFX::ePixelComponentRGBA: return "RGBA";
        case OFX::ePixelComponentRGB: return "RGB";
        case OFX::ePixelComponentAlpha: return "A";
        case OFX::ePixelComponentCustom: return "custom";
        default: return "none";
    }
}

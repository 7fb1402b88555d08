#include "instance/output_conversion.hpp"

#include <cmath>
#include <cstdint>

namespace ot {

bool applySceneOpacity(Image& image, double opacity) {
    const double a = !std::isfinite(opacity) || opacity < 0.0 ? 0.0 : std::min(opacity, 1.0);
    if (a >= 1.0) return true;
    ImagePixels pixels(image);
    if (!pixels.isValid()) return false;
    if (pixels.width() < 1 || pixels.height() < 1) return true;
    // 16-bit fixed point once; per pixel only integer multiplies and shifts.
    const uint32_t k = static_cast<uint32_t>(std::lround(a * 65536.0));
    for (int y = 0; y < pixels.height(); ++y) {
        uint32_t* row = pixels.row(y);
        for (int x = 0; x < pixels.width(); ++x) {
            const uint32_t p = row[x];
            uint32_t out = 0;
            for (int shift = 0; shift < 32; shift += 8) {
                const uint32_t v = (p >> shift) & 0xFFu;
                out |= ((v * k + 32768u) >> 16) << shift;
            }
            row[x] = out;
        }
    }
    return true;
}

}  // namespace ot

namespace {

template <class T, int max>
T channel(uint32_t v) {
    if constexpr (max == 1) {
        return static_cast<T>(static_cast<double>(v) / 255.0);
    } else if constexpr (max == 65535) {
        return static_cast<T>(v * 257u);
    } else {
        return static_cast<T>(v);
    }
}

template <class T, int components, int max>
void blitToOutput(const ot::Image& src, OFX::Image& out, const OfxRectI& window, const OfxRectI& bounds) {
    for (int y = window.y1; y < window.y2; ++y) {
        const int r = bounds.y2 - 1 - y;  // the frame image's row 0 is the top
        if (r < 0 || r >= src.height()) continue;
        T* dst = static_cast<T*>(out.getPixelAddress(window.x1, y));
        if (!dst) continue;
        const uint32_t* row = src.row(r);
        for (int x = window.x1; x < window.x2; ++x, dst += components) {
            const int c = x - bounds.x1;
            if (c < 0 || c >= src.width()) continue;
            const uint32_t p = row[c];
            const uint32_t alpha = p >> 24, red = (p >> 16) & 0xFFu, green = (p >> 8) & 0xFFu, blue = p & 0xFFu;
            if constexpr (components == 1) {
                dst[0] = channel<T, max>(alpha);
            } else {
                dst[0] = channel<T, max>(red);
                dst[1] = channel<T, max>(green);
                dst[2] = channel<T, max>(blue);
                if constexpr (components == 4) dst[3] = channel<T, max>(alpha);
            }
        }
    }
}

template <int components>
bool copyByDepth(const ot::Image& src, OFX::Image& out, const OfxRectI& window, const OfxRectI& bounds) {
    switch (out.getPixelDepth()) {
        case OFX::eBitDepthUByte: blitToOutput<unsigned char, components, 255>(src, out, window, bounds); return true;
        case OFX::eBitDepthUShort:
            blitToOutput<unsigned short, components, 65535>(src, out, window, bounds);
            return true;
        case OFX::eBitDepthFloat: blitToOutput<float, components, 1>(src, out, window, bounds); return true;
        default: return false;
    }
}

}  // namespace

bool copyToOutput(const ot::Image& frame, OFX::Image& output, const OfxRectI& window, const OfxRectI& bounds) {
    switch (output.getPixelComponents()) {
        case OFX::ePixelComponentRGBA: return copyByDepth<4>(frame, output, window, bounds);
        case OFX::ePixelComponentRGB: return copyByDepth<3>(frame, output, window, bounds);
        case OFX::ePixelComponentAlpha: return copyByDepth<1>(frame, output, window, bounds);
        default: return false;
    }
}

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

const char* componentsName(OFX::PixelComponentEnum components) {
    switch (components) {
        case OFX::ePixelComponentRGBA: return "RGBA";
        case OFX::ePixelComponentRGB: return "RGB";
        case OFX::ePixelComponentAlpha: return "A";
        case OFX::ePixelComponentCustom: return "custom";
        default: return "none";
    }
}

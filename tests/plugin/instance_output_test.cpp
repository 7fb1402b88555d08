// The frame image copied into the host's buffer: flipped rows, each served depth and layout,
// only the render window, and the scene opacity of a studio scene.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "instance_test_support.hpp"
#include "instance/output_conversion.hpp"
#include "ot/context.hpp"
#include "ot/image.hpp"

using namespace instancetest;

namespace {

// At 1280 x 720, Mercator, scale 1, centre 0/0: column 658 is 5 degrees east; row 287 from the
// top is 20 degrees north (Sahara), row 432 is 20 degrees south (Atlantic).
constexpr int kW = 1280;
constexpr int kH = 720;
// One column serves both samples: the land row and the water row are both read at x 658.
constexpr int kX = 658;
constexpr int kLandRow = 287;
constexpr int kWaterRow = 432;

// Pure blue water, land with red 255, green 128 and blue 0, water filled, borders off and
// projection 1, so the pixels at the two sample rows hold exactly these colours.
void plainColours(ofxhost::Instance& instance) {
    instance.setValue("waterColour", {0, 0, 1, 1}, false);
    instance.setValue("landColour", {1, 128.0 / 255, 0, 1}, false);
    instance.setValue("fillWater", {1}, false);
    instance.setValue("drawBorders", {0}, false);
    instance.setValue("projection", {1}, false);
}

// One output format, together with the value of a full channel in it: 255 for bytes, 65535 for
// shorts, 1 for floats.
struct Expect {
    ofxhost::Depth depth;
    ofxhost::Layout layout;
    double full;  // a full channel in the stored units
};

// Renders once for each depth and layout and prints every channel at the land row, then at the
// water row. The land green of 128 becomes 32896 (128 × 257) in shorts and 0.501961 (128 / 255) in
// floats. Rows are counted from the top, so finding the Sahara at row 287 shows the host's
// bottom-up rows were flipped.
TEST(InstanceOutput, EveryServedDepthAndLayoutWithTheRowFlip) {
    const Outcome o = run(realBundle(), [](ofxhost::Instance& instance, std::string& out) {
        plainColours(instance);
        for (const Expect e : {Expect{ofxhost::Depth::Byte, ofxhost::Layout::RGBA, 255},
                               Expect{ofxhost::Depth::Short, ofxhost::Layout::RGBA, 65535},
                               Expect{ofxhost::Depth::Float, ofxhost::Layout::RGBA, 1},
                               Expect{ofxhost::Depth::Byte, ofxhost::Layout::Alpha, 255},
                               Expect{ofxhost::Depth::Short, ofxhost::Layout::Alpha, 65535},
                               Expect{ofxhost::Depth::Float, ofxhost::Layout::Alpha, 1}}) {
            const ofxhost::Image img = renderFrame(instance, 0, kW, kH, e.depth, e.layout);
            // Land comes before water, so each RGBA line holds 8 values and each Alpha line holds
            // 2.
            for (int row : {kLandRow, kWaterRow})
                for (int c = 0; c < img.components(); ++c) out += std::to_string(img.sample(kX, row, c)) + " ";
            out += "\n";
        }
    });
    const std::string want =
        "255.000000 128.000000 0.000000 255.000000 0.000000 0.000000 255.000000 255.000000 \n"
        "65535.000000 32896.000000 0.000000 65535.000000 0.000000 0.000000 65535.000000 65535.000000 \n"
        "1.000000 0.501961 0.000000 1.000000 0.000000 0.000000 1.000000 1.000000 \n"
        "255.000000 255.000000 \n"
        "65535.000000 65535.000000 \n"
        "1.000000 1.000000 \n";
    EXPECT_EQ(o.out, want);
    // There is one timing line per render, six in all. The second (16-bit RGBA) and the sixth
    // (float alpha) name their format, and the first reports ok.
    const auto timing = o.logged("render t=0.000");
    ASSERT_EQ(timing.size(), 6u);
    EXPECT_NE(timing[1].find("depth=16bit comps=RGBA"), std::string::npos);
    EXPECT_NE(timing[5].find("depth=float comps=A"), std::string::npos);
    EXPECT_NE(timing[0].find(" ok gesamt="), std::string::npos);
}

// First, the host hands out no output image at t=2, which must give exactly one error and no
// timing line. Then a zero-width image is logged as empty, with no timing line; the lambda still
// goes on to write "rendered".
TEST(InstanceOutput, NoImageOrEmptyBoundsEndTheFrameUnwritten) {
    ofxhost::InstanceOptions options;
    options.faults.noOutputImage = true;
    Outcome o = run(realBundle(), options, [](ofxhost::Instance& instance, std::string&) {
        ofxhost::Image image(64, 36, ofxhost::Depth::Byte);
        instance.render(2, image);
    });
    EXPECT_EQ(o.logged("[ERROR] ").size(), 1u);
    EXPECT_EQ(o.logged("render: kein Ausgabebild von fetchImage(t=2.000)").size(), 1u);
    EXPECT_TRUE(o.logged("render t=").empty());
    o = run(realBundle(), [](ofxhost::Instance& instance, std::string& out) {
        ofxhost::Image image(0, 36, ofxhost::Depth::Byte);
        instance.render(0, image);
        out = "rendered";
    });
    EXPECT_EQ(o.out, "rendered");
    EXPECT_EQ(o.logged("render: leeres Bild (0x36)").size(), 1u);
    EXPECT_TRUE(o.logged("render t=").empty());
}

// If clipPreferences fails, the lambda throws before writing anything, so the output stays empty
// and the check fails.
TEST(InstanceOutput, OutputIsDeclaredPremultiplied) {
    const Outcome o = run(realBundle(), [](ofxhost::Instance& instance, std::string& out) {
        std::string premultiplication;
        if (instance.clipPreferences(&premultiplication) != kOfxStatOK) throw 1;
        out = premultiplication;
    });
    EXPECT_EQ(o.out, "OfxImageAlphaPremultiplied");
}

// The comparison is exact against 128/255 rounded once to float, so the float channel must be the
// byte divided by 255 and nothing else.
TEST(InstanceOutput, FloatChannelIsTheByteOver255) {
    const Outcome o = run(realBundle(), [](ofxhost::Instance& instance, std::string& out) {
        plainColours(instance);
        const ofxhost::Image img = renderFrame(instance, 0, kW, kH, ofxhost::Depth::Float);
        out = std::to_string(img.sample(kX, kLandRow, 1) == static_cast<double>(static_cast<float>(128.0 / 255.0)));
    });
    EXPECT_EQ(o.out, "1");
}

// The buffer is filled with 7 and only the window x 100 to 199, host rows 100 to 149, is rendered.
// All 5000 pixels inside must change, and all 921600 − 5000 outside must stay as they were.
TEST(InstanceOutput, OnlyTheRenderWindowIsWritten) {
    const Outcome o = run(realBundle(), [](ofxhost::Instance& instance, std::string& out) {
        plainColours(instance);
        ofxhost::Image img(kW, kH, ofxhost::Depth::Byte);
        img.fill(7);
        // Host coordinates count rows from the bottom.
        if (instance.render(0, img, OfxRectI{100, 100, 200, 150}, OfxPointD{1, 1}) != kOfxStatOK) throw 1;
        int written = 0, kept = 0;
        for (int yTop = 0; yTop < kH; ++yTop)
            for (int x = 0; x < kW; ++x) {
                // Turns a top-down row into the host's bottom-up row: yTop 0 is host row 719.
                const int yHost = kH - 1 - yTop;
                const bool inside = x >= 100 && x < 200 && yHost >= 100 && yHost < 150;
                // A pixel counts as untouched only while both its alpha and its red are still 7.
                const bool untouched = img.sample(x, yTop, 3) == 7 && img.sample(x, yTop, 0) == 7;
                if (inside && !untouched) ++written;
                if (!inside && untouched) ++kept;
            }
        out = std::to_string(written) + " " + std::to_string(kept);
    });
    EXPECT_EQ(o.out, std::to_string(100 * 50) + " " + std::to_string(kW * kH - 100 * 50));
    EXPECT_EQ(o.logged("win=(100,100..200,150)").size(), 1u);
}

// With region style 1, opacity 0.5 gives alpha 128 on the water, 1.2 gives 255 and -0.1 gives 0.
// Region style 0 with opacity 1 gives 255.
TEST(InstanceOutput, StudioSceneIsScaledByTheOpacityAtTheEnd) {
    struct Case {
        double regionStyle;
        double opacity;
        double alpha;
    };
    for (const Case c : {Case{1, 0.5, 128}, Case{1, 1.2, 255}, Case{1, -0.1, 0}, Case{0, 1, 255}}) {
        SCOPED_TRACE(c.opacity);
        const Outcome o = run(realBundle(), [&](ofxhost::Instance& instance, std::string& out) {
            plainColours(instance);
            instance.setValue("regionStyle", {c.regionStyle}, false);
            instance.setValue("opacity", {c.opacity}, false);
            const ofxhost::Image img = renderFrame(instance, 0, kW, kH);
            // The water is full blue at full alpha before scaling, so after the opacity its blue
            // and its alpha must both equal the expected alpha.
            out = std::to_string(img.sample(kX, kWaterRow, 3)) + " " + std::to_string(img.sample(kX, kWaterRow, 2));
        });
        EXPECT_EQ(o.out, std::to_string(c.alpha) + " " + std::to_string(c.alpha));
    }
}

// The scene opacity's integer rule, on images made here.
TEST(SceneOpacity, ScalesEveryChannelWithRounding) {
    struct Case {
        double opacity;
        uint32_t in;
        uint32_t out;
    };
    const double nan = std::nan("");
    // Each channel is multiplied and rounded, halves going up. At 0.5, 0xFF becomes 0x80 (127.5 to
    // 128) and 0x20 becomes 0x10. At 0.25, 0xC8 (200) becomes 0x32 (50), 0x02 (0.5) becomes 0x01
    // and 0x01 becomes 0. Opacity above 1 leaves the pixels unchanged, while below 0, NaN and
    // infinity all clear them to 0.
    const Case cases[] = {
        {0.5, 0xFF804020u, 0x80402010u},  {0.25, 0xFFC80102u, 0x40320001u},
        {1.2, 0xFF804020u, 0xFF804020u},  {-0.1, 0xFF804020u, 0u},
        {nan, 0xFFFFFFFFu, 0u},           {INFINITY, 0xFFFFFFFFu, 0u},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.opacity);
        ot::Image image(3, 2);
        {
            ot::ImagePixels px(image);
            ASSERT_TRUE(px.isValid());
            for (int y = 0; y < 2; ++y)
                for (int x = 0; x < 3; ++x) px.row(y)[x] = c.in;
        }
        ASSERT_TRUE(ot::applySceneOpacity(image, c.opacity));
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 3; ++x) EXPECT_EQ(image.pixelAt(x, y), c.out);
    }
    // On an empty image, opacity 0.5 reports failure and opacity 1.0 reports success.
    ot::Image empty;
    EXPECT_FALSE(ot::applySceneOpacity(empty, 0.5));
    EXPECT_TRUE(ot::applySceneOpacity(empty, 1.0));
}

// Every alpha against every colour value: pixel (x, y) holds alpha y, red x, green 255 - x and
// blue (x * 7) & 255, whether or not that is a valid premultiplied colour; the copy only converts.
uint32_t tablePixel(int x, int y) {
    // tablePixel(10, 200) has alpha 200, red 10, green 245 and blue 70.
    const uint32_t v = static_cast<uint32_t>(x);
    return static_cast<uint32_t>(y) << 24 | v << 16 | (255u - v) << 8 | ((v * 7u) & 255u);
}

// The channel as the per-pixel formula gives it, in the output's units.
double expectedChannel(OFX::BitDepthEnum depth, uint32_t v) {
    // In shorts, v × 257 maps 255 to 65535. In floats, v / 255 is rounded once to float. In bytes,
    // v is kept as it is.
    if (depth == OFX::eBitDepthUShort) return v * 257.0;
    if (depth == OFX::eBitDepthFloat) return static_cast<float>(static_cast<double>(v) / 255.0);
    return v;
}

// Fills a 256 x 256 frame from the table and copies it into a host buffer whose bounds are offset
// and whose rows are padded. This is done for three windows: the whole bounds, a single row and a
// single column. Every value inside a window must follow the channel formula from the flipped
// frame row; every value outside it, and all the padding, must stay 77.
template <class T>
void checkCopy(OFX::PixelComponentEnum components, OFX::BitDepthEnum depth, int count) {
    constexpr int kSide = 256;
    ot::Image frame(kSide, kSide);
    {
        ot::ImagePixels px(frame);
        ASSERT_TRUE(px.isValid());
        for (int y = 0; y < kSide; ++y)
            for (int x = 0; x < kSide; ++x) px.row(y)[x] = tablePixel(x, y);
    }
    // The host's bounds start at (-7, 3); its rows are 5 values longer than the pixels need.
    const OfxRectI bounds{-7, 3, -7 + kSide, 3 + kSide};
    // Each host row holds 256 pixels of count values each, followed by 5 padding values.
    const int rowValues = kSide * count + 5;
    const T sentinel = static_cast<T>(77);
    for (const OfxRectI window : {bounds, OfxRectI{10, 40, 100, 41}, OfxRectI{-7, 3, -6, 259}}) {
        SCOPED_TRACE(testing::Message() << "window " << window.x1 << "," << window.y1 << ".." << window.x2 << ","
                                        << window.y2);
        std::vector<T> host(static_cast<std::size_t>(rowValues) * kSide, sentinel);
        // Returns the address of the window's first column in host row y, because copyFrameRows
        // writes from there. For window {10, 40, ...}, row 40 starts at (40 − 3) × rowValues + (10
        // + 7) × count.
        const RowAddress rowAt = [&](int y) -> void* {
            return host.data() + static_cast<std::ptrdiff_t>(y - bounds.y1) * rowValues +
                   static_cast<std::ptrdiff_t>(window.x1 - bounds.x1) * count;
        };
        ASSERT_TRUE(copyFrameRows(frame, components, depth, rowAt, window, bounds));
        int wrong = 0;
        for (int y = bounds.y1; y < bounds.y2; ++y) {
            for (int x = bounds.x1; x < bounds.x2; ++x) {
                const bool inside = x >= window.x1 && x < window.x2 && y >= window.y1 && y < window.y2;
                // Host row y holds frame row bounds.y2 − 1 − y: host row 3 is frame row 255, and
                // host row 258 is frame row 0.
                const uint32_t p = tablePixel(x - bounds.x1, bounds.y2 - 1 - y);
                const uint32_t rgba[4] = {(p >> 16) & 255u, (p >> 8) & 255u, p & 255u, p >> 24};
                for (int c = 0; c < count; ++c) {
                    const T got = host[static_cast<std::size_t>((y - bounds.y1) * rowValues + (x - bounds.x1) * count + c)];
                    // A layout with one channel receives the alpha.
                    const double want = !inside ? sentinel : expectedChannel(depth, count == 1 ? rgba[3] : rgba[c]);
                    // Every wrong value is counted, but only the first five are reported.
                    if (static_cast<double>(got) != want && ++wrong <= 5)
                        ADD_FAILURE() << "pixel " << x << "," << y << " channel " << c << ": " << +got << " not " << want;
                }
            }
        }
        EXPECT_EQ(wrong, 0);
        // The padding after each row stays the host's.
        for (int y = 0; y < kSide; ++y)
            for (int k = kSide * count; k < rowValues; ++k)
                ASSERT_EQ(host[static_cast<std::size_t>(y * rowValues + k)], sentinel);
    }
}

// Checks RGBA, RGB and Alpha at byte, short and float depths. Then half depth and custom
// components must both be refused, and the host buffer must keep all its 5.0 values.
TEST(InstanceOutput, EveryDepthAndLayoutGivesTheChannelFormulaForEveryValue) {
    struct Layout {
        OFX::PixelComponentEnum components;
        int count;
    };
    for (const Layout l : {Layout{OFX::ePixelComponentRGBA, 4}, Layout{OFX::ePixelComponentRGB, 3},
                           Layout{OFX::ePixelComponentAlpha, 1}}) {
        SCOPED_TRACE(l.count);
        checkCopy<unsigned char>(l.components, OFX::eBitDepthUByte, l.count);
        checkCopy<unsigned short>(l.components, OFX::eBitDepthUShort, l.count);
        checkCopy<float>(l.components, OFX::eBitDepthFloat, l.count);
    }
    ot::Image frame(4, 4);
    std::vector<float> host(64, 5.0f);
    const RowAddress rowAt = [&](int y) -> void* { return host.data() + y * 16; };
    EXPECT_FALSE(copyFrameRows(frame, OFX::ePixelComponentRGBA, OFX::eBitDepthHalf, rowAt, {0, 0, 4, 4}, {0, 0, 4, 4}));
    EXPECT_FALSE(copyFrameRows(frame, OFX::ePixelComponentCustom, OFX::eBitDepthFloat, rowAt, {0, 0, 4, 4}, {0, 0, 4, 4}));
    for (float v : host) ASSERT_EQ(v, 5.0f);
}

}  // namespace

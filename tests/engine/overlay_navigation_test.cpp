/*
 * Tests the navigation HUD: its texts for distance, progress, heading and coordinates, its
 * cleaning of place names, and where its drawing may change pixels. The text functions are checked
 * by exact strings, including NaN, infinite and out-of-range input. The drawing fixture fills the
 * frame with kGround and sets a route, so every pixel unlike kGround was drawn. Those pixels are
 * bounded by the cards' scaled layout boxes, must be absent at invalid opacity, and are probed for
 * the needle and progress bar.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "draw/overlays/navigation_text.hpp"
#include "gfx_test_support.hpp"
#include "ot/context.hpp"
#include "ot/font.hpp"
#include "ot/image.hpp"
#include "ot/overlays.hpp"

namespace ot {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// Zero, negative, non-finite and too-large distances give a dash. Below 1000 m the value is
// rounded to whole metres, so 999.6 stays in metres as 1000 m. From 1000 it is written in km with
// one decimal after a comma, and from 100000 in whole km.
TEST(NavigationTexts, Distance) {
    struct Case {
        double metres;
        const char* text;
    };
    const Case cases[] = {
        {0, "—"},          {-5, "—"},          {kNaN, "—"},           {kInf, "—"},         {2e9, "—"},
        {999.4, "999 m"},  {999.6, "1000 m"},  {1000, "1,0 km"},      {12345, "12,3 km"}, {99999, "100,0 km"},
        {100000, "100 km"}, {1e9, "1000000 km"}, {0.4, "0 m"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.metres);
        EXPECT_EQ(hudDistanceText(c.metres), c.text);
    }
}

TEST(NavigationTexts, Percentage) {
    struct Case {
        double progress;
        const char* text;
    };
    // Progress is clamped to 0..1, with NaN as 0, then rounded half up: 0.125 gives 12.5, so 13 %.
    const Case cases[] = {{-0.5, "0 %"}, {kNaN, "0 %"}, {0.123, "12 %"}, {0.125, "13 %"}, {1.7, "100 %"}, {1, "100 %"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.progress);
        EXPECT_EQ(hudPercentText(c.progress), c.text);
    }
}

TEST(NavigationTexts, AngleAndCoordinates) {
    struct AngleCase {
        double rotation;
        const char* text;
    };
    // hudAngle brings any rotation into 0..360: -90 gives 270, 450 gives 90 and -720 gives 0,
    // while -0.0 and NaN both print as 0°.
    const AngleCase angles[] = {{-90, "270°"}, {450, "90°"}, {0, "0°"}, {-0.0, "0°"}, {kNaN, "0°"}, {-720, "0°"}};
    for (const AngleCase& c : angles) {
        SCOPED_TRACE(c.rotation);
        EXPECT_EQ(hudAngleText(hudAngle(c.rotation)), c.text);
    }
    struct CoordinateCase {
        double value, limit;
        const char* positive;
        const char* negative;
        const char* text;
    };
    // Coordinates get four decimals after a comma and a hemisphere letter chosen by sign. A value
    // beyond the limit, or NaN, gives a dash; the limit itself is kept, and -0.0 counts as
    // positive.
    const CoordinateCase coordinates[] = {
        {53.5511, 90, "N", "S", "53,5511° N"}, {-9.99, 180, "O", "W", "9,9900° W"}, {91, 90, "N", "S", "—"},
        {-90, 90, "N", "S", "90,0000° S"},     {0, 180, "O", "W", "0,0000° O"},     {-0.0, 180, "O", "W", "0,0000° O"},
        {180.5, 180, "O", "W", "—"},           {kNaN, 90, "N", "S", "—"},
    };
    for (const CoordinateCase& c : coordinates) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(hudCoordinateText(c.value, c.limit, c.positive, c.negative), c.text);
    }
}

TEST(NavigationTexts, SanitisedNames) {
    struct Case {
        std::string in, out;
    };
    // Tabs, newlines and NUL become spaces; bytes that are not valid UTF-8, and a sequence cut off
    // at the end, are dropped, while whole characters are kept.
    const Case cases[] = {
        {"Hamburg\tAltona\n", "Hamburg Altona "},
        {"K\xC3\xB6ln", "K\xC3\xB6ln"},
        {"K\xC3ln\x80\xFF!", "Kln!"},
        {"Ende \xE2\x82", "Ende "},
        {std::string("a\0b", 3), "a b"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(sanitiseHudText(c.in), c.out);
    }
    EXPECT_EQ(sanitiseHudText(std::string(2000, 'x')).size(), 512u);
    // 511 ASCII bytes and a two-byte character would make 513: the character is left out.
    EXPECT_EQ(sanitiseHudText(std::string(511, 'x') + "\xC3\xB6").size(), 511u);
}

class NavigationDrawing : public ::testing::Test {
protected:
    NavigationDrawing() {
        std::string err;
        EXPECT_TRUE(loadFontFace(test::interFontPath(), &face, &err)) << err;
        hud.panel = true;
        hud.from = "Hamburg";
        hud.to = "Uetersen";
        hud.lengthMetres = 31234;
        hud.progress = 0.5;
    }

    Image draw(View view) {
        // Filling with kGround makes every pixel the HUD draws stand out.
        Image image = test::filledImage(view.width, view.height, kGround);
        Context ctx(image);
        drawNavigationHud(ctx, view, face, hud);
        ctx.end();
        return image;
    }

    static constexpr uint32_t kGround = 0xFF404040;
    FontFace face;
    NavigationHud hud;
};

// Half-open: x1 and y1 lie outside.
struct Rect {
    int x0, y0, x1, y1;
    bool holds(int x, int y) const { return x >= x0 && x < x1 && y >= y0 && y < y1; }
};

// The pixels a card image of that layout size at that layout place may touch.
Rect cardRect(double x, double y, double w, double h, double s) {
    // Scales by s and rounds outward, flooring the start and ceiling the end of the ceiled size;
    // at s = 1 the route card covers 26..368 × 26..392.
    return {static_cast<int>(std::floor(x * s)), static_cast<int>(std::floor(y * s)),
            static_cast<int>(std::ceil(x * s + std::ceil(w * s))), static_cast<int>(std::ceil(y * s + std::ceil(h * s)))};
}

TEST_F(NavigationDrawing, ChangesOnlyPixelsInsideItsCards) {
    struct Case {
        int w, h;
        bool panel;
    };
    const Case cases[] = {{1920, 1080, true}, {1080, 1920, true}, {1280, 720, true}, {1920, 1080, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.w);
        SCOPED_TRACE(c.panel);
        hud.panel = c.panel;
        const Image image = draw(test::frameView(c.w, c.h));
        // Layout is in 1080-line units scaled by the shorter side; the compass sits 226 units from
        // the right edge, at 1694 on a 1920 × 1080 frame.
        const double s = std::min(c.w, c.h) / 1080.0;
        const Rect route = cardRect(26, 26, 342, 366, s);
        const Rect compass = cardRect(c.w / s - 226, 26, 200, 201, s);
        int inRoute = 0;
        int inCompass = 0;
        int outside = 0;
        for (int y = 0; y < c.h; ++y) {
            for (int x = 0; x < c.w; ++x) {
                if (image.pixelAt(x, y) == kGround) continue;
                // With the panel off, pixels in the route box count as outside, so the route card
                // must not be drawn at all.
                if (c.panel && route.holds(x, y)) ++inRoute;
                else if (compass.holds(x, y)) ++inCompass;
                else ++outside;
            }
        }
        EXPECT_EQ(outside, 0);
        // More than 10000 changed pixels shows the card was really drawn.
        EXPECT_GT(inCompass, 10000);
        EXPECT_EQ(inRoute > 10000, c.panel);
    }
}

TEST_F(NavigationDrawing, NothingAtZeroOrInvalidOpacity) {
    // Zero, negative, NaN and infinite opacity must each leave every pixel as filled.
    for (double opacity : {0.0, -1.0, kNaN, kInf}) {
        SCOPED_TRACE(opacity);
        hud.opacity = opacity;
        const Image image = draw(test::frameView(640, 360));
        const Image ground = test::filledImage(640, 360, kGround);
        int changed = 0;
        for (int y = 0; y < 360; ++y)
            for (int x = 0; x < 640; ++x) changed += image.pixelAt(x, y) != ground.pixelAt(x, y);
        EXPECT_EQ(changed, 0);
    }
}

TEST_F(NavigationDrawing, NeedleAndProgressBarFollowTheValues) {
    const uint32_t accent = 0xFF0A7AFF;  // the default accent (0.04, 0.48, 1)
    View view = test::frameView(1920, 1080);
    // Turned by -90 degrees north lies to the left: the needle's north half covers (38, 47) of the card.
    view.rotation = -90;
    // 1694 is the compass card's left edge, 1920 - 226.
    EXPECT_EQ(draw(view).pixelAt(1694 + 38, 26 + 47), accent);
    view.rotation = 0;
    EXPECT_NE(draw(view).pixelAt(1694 + 38, 26 + 47), accent);
    EXPECT_EQ(draw(view).pixelAt(1694 + 45, 26 + 35), accent) << "north straight up";

    // The bar runs from 37 to 37 + 268 × p at rows 318 .. 323 of the route card.
    hud.progress = 0.5;
    const Image half = draw(view);
    // At p = 0.5 the bar ends at 37 + 134 = 171, so column 150 is on it and column 200 is not; at
    // p = 0, column 150 is bare.
    EXPECT_EQ(half.pixelAt(26 + 150, 26 + 320), accent);
    EXPECT_NE(half.pixelAt(26 + 200, 26 + 320), accent);
    hud.progress = 0;
    EXPECT_NE(draw(view).pixelAt(26 + 150, 26 + 320), accent);
}

}  // namespace
}  // namespace ot

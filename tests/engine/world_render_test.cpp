/*
 * Tests renderMap on a small world fixture, mostly on a flat 360 x 180 view at one pixel per
 * degree, by probing single pixels at chosen places. The render helper sizes an image to the view,
 * calls renderMap with stats and an error string, and expects success. The at helper turns a
 * Probe's degrees into that pixel. The tests cover fills, shared borders between neighbouring
 * countries, highlight, lakes, opacity, glow, coast outlines and land styles. They also check
 * render stats, byte-identical seeded frames across runs and threads, stages that leave a frame
 * unchanged, and failures that leave the caller's stats alone.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "gfx_test_support.hpp"
#include "ot/image.hpp"
#include "ot/render.hpp"
#include "ot/rgba.hpp"
#include "ot/style.hpp"
#include "ot/view.hpp"
#include "world_fixture.hpp"

namespace ot {
namespace {

// One pixel per degree: pixel (lon + 180, 90 - lat).
View flatView() { return test::frameView(360, 180); }

// A named spot in degrees, read through at(), so it only maps to the right pixel on an unshifted
// flatView.
struct Probe {
    const char* what;
    double lon;
    double lat;
};
constexpr Probe kOcean{"ocean", -150, 0};
constexpr Probe kBrazil{"Brazil", -54, -14};
constexpr Probe kGermany{"Germany", 10.5, 50.5};
constexpr Probe kChile{"Chile", -72.5, -35};

// Truncates to a pixel index; for Germany, 10.5 + 180 = 190.5 gives column 190 and 90 - 50.5 =
// 39.5 gives row 39. Views shifted by lon must use pixelAt directly, as the border tests do.
uint32_t at(const Image& image, const Probe& p) {
    return image.pixelAt(static_cast<int>(p.lon + 180), static_cast<int>(90 - p.lat));
}

// ok stays false unless renderMap reports success.
struct Frame {
    Image image;
    RenderStats stats;
    bool ok = false;
};

// The image must be created at the view's size before renderMap; on failure the error text is
// printed by the expectation, and the frame is still returned for probing.
Frame render(const Dataset& land, const View& view, const MapStyle& style, const MapLayers& layers = {}) {
    Frame f;
    f.image.create(view.width, view.height);
    std::string err;
    f.ok = renderMap(f.image, land, view, style, &f.stats, &err, layers);
    EXPECT_TRUE(f.ok) << err;
    return f;
}

TEST(RenderMap, NeighboursOfOneColourShowNoSeam) {
    // France and Germany share the meridian of 7 E from 47 to 50 N. Shifted by a quarter degree
    // it runs through the middle of pixel column 186; filled one by one, each country would
    // cover half of that column and the black sea would show through.
    const Dataset world = test::worldFixture();
    View view = flatView();
    // Without the shift, 7 E would fall on the edge between columns 186 and 187, each column would
    // be covered by a single country, and no pixel would be shared.
    view.lon = 0.25;
    struct Case {
        const char* what;
        int32_t landStyle;
        const char* countryColours;
        uint32_t land;
    };
    // land is the ARGB value expected in all three columns. With both countries in one colour, the
    // border column must match their insides exactly.
    const Case cases[] = {
        {"shaded, equal tones", 1, "", 0xFFFFFFFFu},
        {"own colours, the same for both", 0, "France: #ff0000; Germany: #ff0000", 0xFFFF0000u},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MapStyle style;
        style.landStyle = c.landStyle;
        style.shadeBy = 2;
        style.shadeContrast = 0;
        style.countryColours = c.countryColours;
        style.waterColour = Rgba{0, 0, 0, 1};
        style.landColour = Rgba{1, 1, 1, 1};
        const Frame f = render(world, view, style);
        // Rows 41 and 42 cover 49 to 47 N, inside the 47 to 50 N stretch where the two boxes meet.
        for (int y = 41; y <= 42; ++y) {
            EXPECT_EQ(f.image.pixelAt(184, y), c.land);  // inside France
            EXPECT_EQ(f.image.pixelAt(186, y), c.land);  // the shared border
            EXPECT_EQ(f.image.pixelAt(188, y), c.land);  // inside Germany
        }
    }
}

TEST(RenderMap, NeighboursOfDifferentColoursShareTheirBorder) {
    // As above, the border at 7 E runs through column 186 (6.25 to 7.25 E): France covers three
    // quarters of it, Germany one. Filled one after another, the later one would cover its part
    // of a pixel in which the black sea still shows through the earlier one's edge: a line
    // darker than both.
    std::vector<OtdItem> items = {
        test::country("France", "Frankreich", "FRA", "Europe", "Europe", "Western Europe", {test::box(-2, 43, 7, 50)}),
        test::country("Germany", "Deutschland", "DEU", "Europe", "Europe", "Western Europe", {test::box(7, 47, 14, 54)}),
    };
    // The populations differ by a factor of a hundred, so that the population-shaded case gives
    // the two countries different tones.
    items[0].population = 1e6;
    items[1].population = 1e8;
    const Dataset world = test::loadItems(items);
    View view = flatView();
    view.lon = 0.25;
    struct Case {
        const char* what;
        void (*set)(MapStyle*);
        uint32_t france;
        uint32_t germany;
    };
    // A zero france value means the case fixes no colours; only the blend at the border is
    // checked.
    const Case cases[] = {
        {"one coloured, one plain", [](MapStyle* s) { s->countryColours = "France: #ff0000"; }, 0xFFFF0000u,
         0xFFFFFFFFu},
        {"both coloured", [](MapStyle* s) { s->countryColours = "France: #ff0000; Germany: #0000ff"; }, 0xFFFF0000u,
         0xFF0000FFu},
        {"plain dimmed", [](MapStyle* s) { s->countryColours = "France: #00ff00", s->dimOthers = 0.5; }, 0xFF00FF00u,
         0xFF808080u},
        {"by values", [](MapStyle* s) { s->countryValues = "Frankreich: 1; Deutschland: 2"; }, 0, 0},
        {"shaded by population", [](MapStyle* s) { s->landStyle = 1, s->shadeBy = 0, s->shadeContrast = 0.8; }, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MapStyle style;
        style.waterColour = Rgba{0, 0, 0, 1};
        style.landColour = Rgba{1, 1, 1, 1};
        c.set(&style);
        const Frame f = render(world, view, style);
        for (int y = 41; y <= 42; ++y) {
            const uint32_t france = f.image.pixelAt(184, y);
            const uint32_t germany = f.image.pixelAt(188, y);
            if (c.france != 0) {
                EXPECT_EQ(france, c.france);
                EXPECT_EQ(germany, c.germany);
            }
            // If the two insides were equal, a border of that same colour would pass the blend
            // check without proving anything.
            ASSERT_NE(france, germany) << "the case must colour the two apart";
            // Each by its share, within rounding, in every channel.
            const uint32_t border = f.image.pixelAt(186, y);
            // All four bytes of the ARGB word are checked, alpha included.
            for (int shift : {0, 8, 16, 24}) {
                const int a = static_cast<int>((france >> shift) & 0xFFu);
                const int b = static_cast<int>((germany >> shift) & 0xFFu);
                const int got = static_cast<int>((border >> shift) & 0xFFu);
                // France covers 6.25 to 7 E of column 186, three quarters of it. With France red
                // and Germany blue, the red byte should be about 0.75 × 255 ≈ 191 and the blue
                // byte about 64.
                EXPECT_NEAR(got, 0.75 * a + 0.25 * b, 2.0) << "channel at bit " << shift << ", row " << y;
            }
        }
    }
}

TEST(RenderMap, WaterLandHighlightAndColoursOnTheFlatMap) {
    const Dataset world = test::worldFixture();
    MapStyle style;
    style.markCountry = "Deutschland";
    style.countryColours = "Chile: #00ff00";
    const Frame f = render(world, flatView(), style);
    struct Case {
        Probe probe;
        Rgba colour;
    };
    const Case cases[] = {
        {kOcean, style.waterColour},
        {kBrazil, style.landColour},
        {kGermany, style.markColour},
        {kChile, Rgba{0, 1, 0, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.probe.what);
        EXPECT_EQ(at(f.image, c.probe), toBl(c.colour));
    }
    EXPECT_EQ(f.stats.countries, 6);
    EXPECT_EQ(f.stats.rings, 6);
    // The fixture's rings are boxes of four points each.
    EXPECT_EQ(f.stats.points, 5 * 4 + 2 * 4);  // Fiji crosses 180 degrees: drawn at both edges
    EXPECT_EQ(f.stats.firstHighlight, 1);
    EXPECT_FALSE(f.stats.partialMatch);
    EXPECT_FALSE(f.stats.unresolved);
    EXPECT_GE(f.stats.milliseconds, 0.0);
}

TEST(RenderMap, BackgroundHighlightModesLakesAndOpacity) {
    const Dataset world = test::worldFixture();
    const Dataset lakes = test::loadItems({test::country("See", "", "", "", "", "", {test::box(-56, -16, -52, -12)})});

    MapStyle style;
    style.fillWater = false;
    style.markCountry = "Atlantis";
    style.onlyHighlighted = true;
    Frame f = render(world, flatView(), style);
    EXPECT_EQ(at(f.image, kOcean), 0u);   // the host sees the map over transparency
    EXPECT_EQ(at(f.image, kBrazil), 0u);  // nothing highlighted, nothing drawn
    EXPECT_TRUE(f.stats.unresolved);
    EXPECT_EQ(f.stats.firstHighlight, -1);
    EXPECT_EQ(f.stats.countries, 0);

    style = MapStyle();
    style.lakeColour = Rgba{0, 0, 1, 1};
    style.lakesUseWaterColour = false;
    style.opacity = 0.5;
    MapLayers layers;
    layers.lakes = &lakes;
    f = render(world, flatView(), style, layers);
    // The expected ocean pixel is the water colour with each byte scaled by 128 / 256, the same
    // rounding the lake check spells out.
    const uint32_t water = toBl(style.waterColour);
    uint32_t halved = 0;
    for (int shift = 0; shift < 32; shift += 8) halved |= ((((water >> shift) & 0xFFu) * 128u) >> 8) << shift;
    EXPECT_EQ(at(f.image, kOcean), halved);
    EXPECT_EQ(at(f.image, kBrazil), 0x7F00007Fu);  // the blue lake at half opacity: (255 × 128) >> 8
    // One ring more than the fixture's six: the lake's box.
    EXPECT_EQ(f.stats.rings, 7);
    EXPECT_EQ(f.stats.points, 28);  // lakes do not count
}

TEST(RenderMap, GlowPulsesWithTime) {
    const Dataset world = test::worldFixture();
    MapStyle style;
    style.markCountry = "Deutschland";
    style.markGlow = true;
    style.glowSize = 40;
    style.glowPulse = 1;
    style.glowPulseSpeed = 0.5;
    const Probe beside{"beside Germany", 10.5, 56.5};
    // The reference is a render with the default style, so a pixel that differs from it shows that
    // glow was drawn there.
    const uint32_t plain = at(render(world, flatView(), MapStyle()).image, beside);
    // Time 1 must match the plain frame and times 0 and 2 must not; only this on/off pattern is
    // checked, not the glow's strength.
    for (const auto& [time, glows] : {std::pair{0.0, true}, std::pair{1.0, false}, std::pair{2.0, true}}) {
        SCOPED_TRACE(time);
        style.time = time;
        const uint32_t p = at(render(world, flatView(), style).image, beside);
        EXPECT_EQ(p != plain, glows);
    }
}

// Stars, grain and night lights all draw on their own seeds. The same style and view must
// therefore give the same bytes on every render, whether run in sequence or concurrently.
TEST(RenderMap, SeededLooksGiveIdenticalFrames) {
    const Dataset world = test::worldFixture();
    View globe = flatView();
    globe.projection = kProjectionGlobe;
    globe.scale = 0.6;
    MapStyle style;
    style.starsShow = true;
    style.starCount = 500;
    style.grain = 0.7;
    style.landStyle = 3;  // night lights
    style.dayNight = true;
    style.sunShow = true;
    style.vignette = true;
    const Frame first = render(world, globe, style);
    const Frame second = render(world, globe, style);
    EXPECT_TRUE(test::sameBytes(first.image, second.image));

    // The vector is sized before the threads start, so each thread's target pointer stays valid
    // while it writes its own Frame.
    std::vector<Frame> parallel(2);
    std::vector<std::thread> threads;
    for (Frame& f : parallel) threads.emplace_back([&, target = &f] { *target = render(world, globe, style); });
    for (std::thread& t : threads) t.join();
    for (const Frame& f : parallel) EXPECT_TRUE(test::sameBytes(first.image, f.image));

    // Stars lie only outside the globe, grain changed the water.
    const Frame calm = render(world, globe, MapStyle());
    // With the default style, the corner outside the globe at scale 0.6 stays zero. This is the
    // baseline that the starry frame must differ from.
    EXPECT_EQ(calm.image.pixelAt(5, 5), 0u);
    EXPECT_FALSE(test::sameBytes(first.image, calm.image));
}

// Each case sets one stage to a value at which it should change no byte compared with the default
// frame.
TEST(RenderMap, StagesThatLeaveAFrameAsItIs) {
    const Dataset world = test::worldFixture();
    const Frame base = render(world, flatView(), MapStyle());
    struct Case {
        const char* what;
        void (*set)(MapStyle*);
    };
    const Case cases[] = {
        {"sun on a flat map", [](MapStyle* s) { s->sunShow = true; }},
        {"depth blur untilted", [](MapStyle* s) { s->depthBlur = true; }},
        {"opacity 0.9995", [](MapStyle* s) { s->opacity = 0.9995; }},
        {"anaglyph shift 0.4 px", [](MapStyle* s) { s->anaglyph = 1, s->anaglyphOffset = 0.4 * 1080 / 180; }},
        {"vignette amount 0", [](MapStyle* s) { s->vignette = true, s->vignetteAmount = 0; }},
        {"glow without gain", [](MapStyle* s) { s->markGlow = true, s->glowGain = 0; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MapStyle style;
        c.set(&style);
        EXPECT_TRUE(test::sameBytes(render(world, flatView(), style).image, base.image));
    }
}

TEST(RenderMap, CoastOutlineLiesOutsideTheLand) {
    const Dataset world = test::worldFixture();
    MapStyle style;
    style.landOutline = true;
    // (no comment; the existing one already gives the width)
    style.landOutlineWidth = 18;  // 3 pixels at a height of 180
    style.landOutlineColour = Rgba{1, 0, 0, 1};
    const Frame f = render(world, flatView(), style);
    EXPECT_EQ(at(f.image, kBrazil), toBl(style.landColour));
    // Column 126 is 54 W, and row 88 is 2 N, Brazil's north edge. One pixel down and right lies
    // inside the land and keeps the land colour.
    EXPECT_EQ(f.image.pixelAt(126 + 1, 90 - 2 + 1), toBl(style.landColour));   // just inside the coast at 2 N
    // Two rows north of the coast lies within the three-pixel outline, which is drawn on the water
    // side.
    EXPECT_EQ(f.image.pixelAt(126, 90 - 2 - 2), 0xFFFF0000u);                  // two pixels north of it
    EXPECT_EQ(at(f.image, kOcean), toBl(style.waterColour));
}

TEST(RenderMap, LandStylesVeilAndRaisedWall) {
    const Dataset world = test::worldFixture();
    const MapStyle plain;
    // Darkens the default land colour's RGB by f and keeps its alpha, for expected shaded and wall
    // pixels.
    auto scaled = [&](double f) {
        return toBl(Rgba{plain.landColour.r * f, plain.landColour.g * f, plain.landColour.b * f, plain.landColour.a});
    };
    // Brazil spans 70 W .. 38 W and 30 S .. 2 N: a wall 6 pixels deep lies below its south edge.
    const Probe belowBrazil{"below Brazil", -54, -33};
    struct Expect {
        Probe probe;
        uint32_t argb;
    };
    struct Case {
        const char* what;
        void (*set)(MapStyle*);
        std::vector<Expect> expect;
    };
    const Case cases[] = {
        // The veil takes the water's colour at the capped alpha, never the water's own alpha.
        {"veil capped at 1", [](MapStyle* s) { s->dimOthers = 2, s->waterColour.a = 0.5; },
         {{kBrazil, toBl(Rgba{plain.waterColour.r, plain.waterColour.g, plain.waterColour.b, 1})},
          {kGermany, toBl(plain.markColour)}}},
        // Equal populations: every country sits at the low end, 1 + c (2 * 0 - 1).
        {"shaded", [](MapStyle* s) { s->landStyle = 1, s->shadeContrast = 0.5; },
         {{kBrazil, scaled(0.5)}, {kGermany, toBl(plain.markColour)}, {kChile, 0xFF00FF00u}}},
        {"raised", [](MapStyle* s) { s->landStyle = 5, s->extrudeHeight = 36, s->sidewallBrightness = 0.25; },
         {{kBrazil, toBl(plain.landColour)}, {belowBrazil, scaled(0.25)}, {kGermany, toBl(plain.markColour)}}},
        {"raised without a wall", [](MapStyle* s) { s->landStyle = 5, s->extrudeHeight = 0; },
         {{kBrazil, toBl(plain.landColour)}, {belowBrazil, toBl(plain.waterColour)}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MapStyle style;
        style.markCountry = "Deutschland";
        style.countryColours = "Chile: #00ff00";
        c.set(&style);
        const Frame f = render(world, flatView(), style);
        for (const Expect& e : c.expect) {
            SCOPED_TRACE(e.probe.what);
            EXPECT_EQ(at(f.image, e.probe), e.argb);
        }
    }
}

TEST(RenderMap, FailuresLeaveStatsAlone) {
    const Dataset world = test::worldFixture();
    const Dataset empty;
    const MapStyle style;
    RenderStats stats;
    // The preset values show whether a failing call overwrites them.
    stats.countries = 77;
    std::string err = "alt";
    Image none;
    // An image never created fails first, with its own message.
    EXPECT_FALSE(renderMap(none, world, flatView(), style, &stats, &err, {}));
    EXPECT_EQ(err, "Zielbild ist leer");
    Image image(360, 180);
    // A created image with an empty dataset fails with the dataset message, leaves the preset
    // country count in place, and draws nothing.
    EXPECT_FALSE(renderMap(image, empty, flatView(), style, &stats, &err, {}));
    EXPECT_EQ(err, "kein Datensatz geladen");
    EXPECT_EQ(stats.countries, 77);
    EXPECT_EQ(test::coveredPixels(image), 0);
    // Stats and error may both be null on a successful call.
    EXPECT_TRUE(renderMap(image, world, flatView(), style, nullptr, nullptr, {}));
}

}  // namespace
}  // namespace ot

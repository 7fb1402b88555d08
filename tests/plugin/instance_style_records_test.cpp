// Style records from the parameters: colours pass unconverted, choices are clamped or mapped,
// numbers fall back, the date is read, the studio scene decides the opacities; every look's label
// texts read against the halo or box drawn behind them.

#include <gtest/gtest.h>

#include <ot/contrast.hpp>

#include "instance_test_support.hpp"

using namespace instancetest;

namespace {

using Settings = std::vector<std::pair<std::string, std::vector<double>>>;
using Texts = std::vector<std::pair<std::string, std::string>>;

// Sets every value and text without change notices, then renders frame 0 at the default 320x180
// with the probe bundle, so the outcome carries one frame record.
Outcome frame(const Settings& values, const Texts& texts = {}, const ofxhost::InstanceOptions& options = {}) {
    return run(probeBundle(), options, [&](ofxhost::Instance& instance, std::string&) {
        for (const auto& [id, value] : values) instance.setValue(id, value, false);
        for (const auto& [id, text] : texts) instance.setString(id, text, false);
        renderFrame(instance, 0);
    });
}

using Colour = std::vector<double>;

// Components outside 0..1, such as 2 and -1, reach the record as given: colours are neither
// clamped nor converted.
TEST(InstanceStyle, ColoursPassUnconverted) {
    const Outcome o = frame({{"waterColour", {0.1, 0.2, 0.3, 0.4}},
                             {"landColour", {2, -1, 0.5, 1}},
                             {"routeColour", {0.25, 0.5, 0.75, 1}},
                             {"pixelRasterColour", {0.9, 0.8, 0.7, 0.6}},
                             {"statesColour", {0.3, 0.3, 0.3, 0.3}}});
    const Record& f = o.frames.at(0);
    EXPECT_EQ(numbers(f, "map.waterColour"), (Colour{0.1, 0.2, 0.3, 0.4}));
    EXPECT_EQ(numbers(f, "map.landColour"), (Colour{2, -1, 0.5, 1}));
    EXPECT_EQ(numbers(f, "pixel.pixelRasterColour"), (Colour{0.9, 0.8, 0.7, 0.6}));
    EXPECT_EQ(numbers(f, "states.borderColour"), (Colour{0.3, 0.3, 0.3, 0.3}));
    // With the states colour set as given, the record shows borders drawn and no glow.
    EXPECT_EQ(number(f, "states.drawBorders"), 1);
    EXPECT_EQ(number(f, "states.borderGlow"), 0);
    // The regional halo and water take the map's water colour.
    EXPECT_EQ(numbers(f, "rlabel.haloColour"), (Colour{0.1, 0.2, 0.3, 0.4}));
}

// Each case sets one parameter and reads one field. Out-of-range choices either clamp to an end
// (landStyle 9 gives 5, -1 gives 0) or revert to 0 (anaglyph 5, gridMode 3, routeLineStyle 3).
// gridAspect maps its index to a ratio (3 gives 7/3, 0 gives 16/9), and labelMode is inverted into
// constantSize.
TEST(InstanceStyle, ChoicesAreClampedOrMapped) {
    struct Case {
        const char* param;
        double value;
        const char* field;
        double want;
    };
    const Case cases[] = {
        {"landStyle", 9, "map.landStyle", 5},         {"landStyle", -1, "map.landStyle", 0},
        {"shadeBy", 7, "map.shadeBy", 5},             {"anaglyph", 5, "map.anaglyph", 0},
        {"anaglyph", 4, "map.anaglyph", 4},           {"vignetteShape", 3, "map.vignetteShape", 3},
        {"gridMode", 3, "map.gridMode", 0},           {"gridStyle", 2, "map.gridStyle", 2},
        {"gridAspect", 3, "map.gridAspect", 7.0 / 3}, {"gridAspect", 0, "map.gridAspect", 16.0 / 9},
        {"pointerStyle", 6, "pointer.pointerStyle", 3}, {"infoPosition", 4, "info.infoPosition", 3},
        {"routeLineStyle", 3, "route.routeLineStyle", 0}, {"labelMode", 1, "label.constantSize", 0},
        {"labelMode", 0, "label.constantSize", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.param) + "=" + std::to_string(c.value));
        const Outcome o = frame({{c.param, {c.value}}});
        // DOUBLE_EQ because ratios such as 7/3 travel through the record as text.
        EXPECT_DOUBLE_EQ(number(o.frames.at(0), c.field), c.want);
    }
}

// gridAspect 5 takes the free value 2.5. Without the free parameter the field falls back to 16/9,
// recorded as 1.777778, and when reading gridAspect itself fails the field is 1.
TEST(InstanceStyle, FreeGridAspectAndItsFallback) {
    Outcome o = frame({{"gridAspect", {5}}, {"gridAspectFree", {2.5}}});
    EXPECT_EQ(number(o.frames.at(0), "map.gridAspect"), 2.5);
    ofxhost::InstanceOptions missingFree;
    missingFree.faults.missingParams = {"gridAspectFree"};
    o = frame({{"gridAspect", {5}}}, {}, missingFree);
    // An exact comparison holds because stod reads the recorded text "1.777778" into the same
    // double as this literal.
    EXPECT_EQ(number(o.frames.at(0), "map.gridAspect"), 1.777778);
    ofxhost::InstanceOptions failing;
    failing.faults.failingReads = {"gridAspect"};
    o = frame({}, {}, failing);
    EXPECT_EQ(number(o.frames.at(0), "map.gridAspect"), 1);
}

TEST(InstanceStyle, NumbersFallBackWithTheirOwnValues) {
    ofxhost::InstanceOptions options;
    options.faults.missingParams = {"glowSize", "vignetteAngle", "routeArc", "statesWidth", "labelRank",
                                    "placesMinPop", "lakesOwnColour", "pixelEnabled", "infoCompact"};
    const Outcome o = frame({}, {}, options);
    const Record& f = o.frames.at(0);
    EXPECT_EQ(number(f, "map.glowSize"), 45);
    EXPECT_EQ(number(f, "map.vignetteAngle"), 20);
    EXPECT_EQ(number(f, "route.routeArc"), 0.18);
    EXPECT_EQ(number(f, "states.borderWidth"), 0.7);
    EXPECT_EQ(number(f, "label.labelRank"), 10);
    EXPECT_EQ(number(f, "wplace.placesMinPop"), 1000000);
    EXPECT_EQ(number(f, "map.lakesUseWaterColour"), 1);
    EXPECT_EQ(number(f, "route.minRoadWidth"), 5);
    EXPECT_EQ(number(f, "info.infoCompact"), 1);
}

TEST(InstanceStyle, SwitchesThatTurnIntoOtherFields) {
    // lakesOwnColour 1 turns into lakesUseWaterColour 0 and pixelEnabled 1 into minRoadWidth 0,
    // while an empty infoFields text becomes the default field list.
    Outcome o = frame({{"lakesOwnColour", {1}}, {"pixelEnabled", {1}}}, {{"infoFields", ""}});
    const Record& f = o.frames.at(0);
    EXPECT_EQ(number(f, "map.lakesUseWaterColour"), 0);
    EXPECT_EQ(number(f, "route.minRoadWidth"), 0);
    EXPECT_EQ(f.at("info.infoFields"), "pop,gdp,continent,region");
    EXPECT_EQ(number(f, "route.routeEasing"), 0);
    EXPECT_EQ(number(f, "route.geometry"), 0);
}

// In these cases only YYYY-MM-DD or YYYY/MM/DD with two-digit month and day is read, and the day
// is not checked against the month (February 31 passes). Any other text keeps 2026-06-21.
// "10.03.2024" and "1582-12-31" log a warning, while an empty text and "2024-3-1" fall back
// silently.
TEST(InstanceStyle, DateText) {
    struct Case {
        const char* text;
        int year, month, day;
        bool warns;
    };
    const Case cases[] = {
        {"2024-03-10", 2024, 3, 10, false}, {"2024/03/10", 2024, 3, 10, false},
        {"10.03.2024", 2026, 6, 21, true},  {"2024-3-1", 2026, 6, 21, false},
        {"2024-02-31", 2024, 2, 31, false}, {"", 2026, 6, 21, false},
        {"1582-12-31", 2026, 6, 21, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const Outcome o = frame({}, {{"dnDate", c.text}});
        const Record& f = o.frames.at(0);
        EXPECT_EQ(number(f, "map.dnYear"), c.year);
        EXPECT_EQ(number(f, "map.dnMonth"), c.month);
        EXPECT_EQ(number(f, "map.dnDay"), c.day);
        const std::string warning = std::string("render: Datum '") + c.text + "' unlesbar, erwartet JJJJ-MM-TT";
        // Exactly one warning per render for the warning cases, and none otherwise.
        EXPECT_EQ(o.logged(warning).size(), c.warns ? 1u : 0u);
    }
}

// The studio scene is on with regionStyle 1 or routeMode 2. It then draws the map, regional labels
// and HUD at opacity 1, while opacityValue keeps the set 0.4. Without the studio each layer takes
// 0.4 itself.
TEST(InstanceStyle, StudioSceneDrawsOpaqueAndKeepsTheOpacityForTheEnd) {
    struct Case {
        double regionStyle;
        double routeMode;
        bool studio;
    };
    for (const Case c : {Case{1, 0, true}, Case{0, 2, true}, Case{0, 0, false}}) {
        SCOPED_TRACE(std::to_string(c.regionStyle) + "/" + std::to_string(c.routeMode));
        const Outcome o = frame({{"regionStyle", {c.regionStyle}}, {"routeMode", {c.routeMode}}, {"opacity", {0.4}}});
        const Record& f = o.frames.at(0);
        EXPECT_EQ(number(f, "studio"), c.studio);
        EXPECT_EQ(number(f, "opacityValue"), 0.4);
        EXPECT_EQ(number(f, "map.opacity"), c.studio ? 1 : 0.4);
        EXPECT_EQ(number(f, "rlabel.opacity"), c.studio ? 1 : 0.4);
        EXPECT_EQ(number(f, "hud.opacity"), c.studio ? 1 : 0.4);
        // Region colours: alpha scaled by the map's opacity; the studio look only for regionStyle 1.
        const Colour road = numbers(f, "regional.roadColour");
        // regionStyle 1 gives the fixed studio road colour. Otherwise the standard road colour
        // keeps alpha 0.95 under the studio and 0.95 * 0.4 = 0.38 without it.
        if (c.regionStyle == 1) {
            EXPECT_EQ(road, (Colour{0.412, 0.467, 0.525, 1}));
        } else {
            EXPECT_EQ(road[0], 0.36);
            EXPECT_DOUBLE_EQ(road[3], 0.95 * (c.studio ? 1 : 0.4));
        }
        const Colour dot = numbers(f, "rplace.placesDotColour");
        // Place dots take the mark colour's alpha scaled by the same opacity.
        EXPECT_DOUBLE_EQ(dot[3], numbers(f, "map.markColour")[3] * (c.studio ? 1 : 0.4));
    }
}

// regionStyle is keyed 0 at time 0 and 1 at time 10. Rendering at 10 still leaves the studio off,
// because the scene is taken from the value at time zero.
TEST(InstanceStyle, StudioSceneTakesTheRegionStyleAtTimeZero) {
    const Outcome o = run(probeBundle(), [](ofxhost::Instance& instance, std::string&) {
        instance.setKey("regionStyle", 0, {0}, false);
        instance.setKey("regionStyle", 10, {1}, false);
        renderFrame(instance, 10);
    });
    const Record& f = o.frames.at(0);
    EXPECT_EQ(number(f, "studio"), 0);
    EXPECT_EQ(number(f, "regional.studio"), 0);
}

// With custom colours on, the set park colour passes through and the missing road colour falls
// back to white instead of the studio road colour. The studio flag from regionStyle 1 stays on.
TEST(InstanceStyle, CustomRegionColoursOverrideBothLooks) {
    ofxhost::InstanceOptions options;
    options.faults.missingParams = {"regionRoadColour"};
    const Outcome o = frame({{"regionCustomColours", {1}}, {"regionStyle", {1}}, {"regionParkColour", {0.1, 0.2, 0.3, 0.5}}},
                            {}, options);
    const Record& f = o.frames.at(0);
    EXPECT_EQ(numbers(f, "regional.roadColour"), (Colour{1, 1, 1, 1}));
    EXPECT_EQ(numbers(f, "regional.parkColour"), (Colour{0.1, 0.2, 0.3, 0.5}));
    EXPECT_EQ(number(f, "regional.studio"), 1);
}

TEST(InstanceStyle, RegionalLabelsKeepTheCreditsStripClear) {
    const Outcome o = frame({});
    // 320 x 180: s = 1/6, the strip is 6 pixels high.
    EXPECT_EQ(o.frames.at(0).at("rlabel.keepOut"), "0,174,320,180;");
}

// Options 0 and 7 both give Inter, so an index past the list falls back to it, and option 3 gives
// SpaceGrotesk. Option 1 with an own file uses that path as given, although the file does not
// exist. Only the path's tail is compared, since the record holds a full path.
TEST(InstanceStyle, LabelFont) {
    struct Case {
        double option;
        const char* own;
        const char* file;
    };
    for (const Case c : {Case{0, "", "fonts/Inter.ttf"}, Case{3, "", "fonts/SpaceGrotesk.ttf"},
                         Case{7, "", "fonts/Inter.ttf"}, Case{1, "/nowhere/own.ttf", "/nowhere/own.ttf"}}) {
        SCOPED_TRACE(c.option);
        const Outcome o = frame({{"labelFont", {c.option}}}, {{"labelFontFile", c.own}});
        const std::string font = o.frames.at(0).at("font");
        EXPECT_EQ(font.substr(font.size() - std::string(c.file).size()), c.file);
    }
}

TEST(InstanceStyle, PointerAndMapTimeAreTheFrameSeconds) {
    const Outcome o = run(probeBundle(), [](ofxhost::Instance& instance, std::string&) { renderFrame(instance, 36); });
    // Frame 36 is recorded as 1.5 seconds, so the host renders 24 frames per second here.
    EXPECT_EQ(number(o.frames.at(0), "map.time"), 1.5);
    EXPECT_EQ(number(o.frames.at(0), "pointer.time"), 1.5);
}

}  // namespace

namespace {

// Renders each of the 11 presets once. For every pair of text and backing, the backing chosen by
// readableBacking must reach the minimum contrast, and at least one raw pair must fall short of
// it, so the mending is exercised.
TEST(InstanceStyle, EveryLooksLabelTextsReadAgainstTheirBacking) {
    constexpr int kLooks = 11;
    const Outcome o = run(probeBundle(), [&](ofxhost::Instance& instance, std::string&) {
        for (int look = 0; look < kLooks; ++look) {
            instance.setValue("preset", {double(look)});
            renderFrame(instance, 0);
        }
    });
    ASSERT_EQ(o.frames.size(), static_cast<size_t>(kLooks));
    // Takes the first four components in record order; a colour field with fewer would be read
    // past its end.
    auto rgba = [](const Colour& c) { return ot::Rgba{c[0], c[1], c[2], c[3]}; };
    // Text and backing as the text layers draw them: a label box or outline, a place outline, the
    // regional halo (the look's water colour) under place and road names.
    const std::pair<const char*, const char*> pairs[] = {
        {"label.labelColour", "label.labelOutlineColour"},
        {"wplace.placesTextColour", "wplace.placesOutlineColour"},
        {"rplace.placesTextColour", "rplace.placesOutlineColour"},
        {"rlabel.placeTextColour", "rlabel.haloColour"},
        {"rlabel.roadTextColour", "rlabel.haloColour"},
    };
    int mended = 0;
    for (int look = 0; look < kLooks; ++look) {
        for (const auto& [text, backing] : pairs) {
            SCOPED_TRACE(testing::Message() << "look " << look << ": " << text << " on " << backing);
            const ot::Rgba t = rgba(numbers(o.frames[look], text));
            const ot::Rgba b = rgba(numbers(o.frames[look], backing));
            EXPECT_GE(ot::contrastRatio(t, ot::readableBacking(t, b)), ot::kMinTextContrast);
            mended += ot::contrastRatio(t, b) < ot::kMinTextContrast;
        }
    }
    // The looks as they stand do need it: the standard look's regional places, for one.
    EXPECT_GT(mended, 0);
}

}  // namespace

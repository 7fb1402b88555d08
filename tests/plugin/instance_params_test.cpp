// The instance's parameter handles: what it fetches, what a missing parameter does, and the
// fallbacks of the readers.

#include <gtest/gtest.h>

#include <set>

#include "instance/orbiterra_plugin.hpp"
#include "instance_test_support.hpp"
#include "plugin_test_support.hpp"

using namespace instancetest;

namespace {

// Picks the kind name by member.index(), so the array's order must follow the order in which
// index() numbers the member kinds.
const char* kindOf(const OrbiterraPlugin::HandleMember& member) {
    static const char* const kinds[] = {"OfxParamTypeDouble", "OfxParamTypeBoolean", "OfxParamTypeRGBA",
                                        "OfxParamTypeString", "OfxParamTypeChoice",  "OfxParamTypePushButton",
                                        "OfxParamTypeInteger"};
    return kinds[member.index()];
}

// Every fetched identifier with the kind the instance fetches it as, in fetch order.
std::vector<std::pair<std::string, std::string>> fetched() {
    std::vector<std::pair<std::string, std::string>> list;
    for (size_t row = 0; row < OrbiterraPlugin::fetchTable.size(); ++row) {
        // The bezier identifiers are inserted just before the table row at bezierFetchRow, fly
        // before route for each suffix. The checks below show what this gives: flyBezierX1 at 50,
        // routeBezierY2 at 57, and the bezier row itself, anaglyph, at 58.
        if (row == OrbiterraPlugin::bezierFetchRow) {
            for (const char* suffix : OrbiterraPlugin::bezierSuffixes) {
                list.emplace_back(std::string("flyBezier") + suffix, "OfxParamTypeDouble");
                list.emplace_back(std::string("routeBezier") + suffix, "OfxParamTypeDouble");
            }
        }
        list.emplace_back(OrbiterraPlugin::fetchTable[row].id, kindOf(OrbiterraPlugin::fetchTable[row].member));
    }
    return list;
}

// There are 226 fetched identifiers. Each must be unique, must be described by the plug-in, and
// must carry the same kind that the instance fetches it as.
TEST(InstanceParams, EveryFetchedIdentifierIsDescribedWithItsKind) {
    const auto list = fetched();
    ASSERT_EQ(list.size(), 226u);
    std::set<std::string> unique;
    auto bundle = plugintest::openBundle(plugintest::bundlePath());
    ofxhost::Plugin plugin = plugintest::describedPlugin(*bundle);
    for (const auto& [id, kind] : list) {
        SCOPED_TRACE(id);
        EXPECT_TRUE(unique.insert(id).second);
        const auto param = plugin.param(id);
        ASSERT_TRUE(param.has_value());
        EXPECT_EQ(param->getString("OfxParamPropType"), kind);
    }
    EXPECT_EQ(fetched()[50].first, "flyBezierX1");
    EXPECT_EQ(fetched()[57].first, "routeBezierY2");
    EXPECT_EQ(fetched()[58].first, "anaglyph");
}

// Runs in a child process with a temporary home. Without an output clip, createInstance gives no
// instance, and no log line contains "fehlt", so no parameter was fetched.
TEST(InstanceParams, NoOutputClipMeansNoInstanceAndNoFetch) {
    plugintest::TempHome home;
    const std::string out = plugintest::runInChild(home.path(), [](std::string& text) {
        auto bundle = plugintest::openBundle(plugintest::bundlePath());
        ofxhost::Plugin plugin = plugintest::describedPlugin(*bundle);
        ofxhost::InstanceOptions options;
        options.faults.noOutputClip = true;
        text = plugin.createInstance(options) ? "instance" : "none";
    });
    EXPECT_EQ(out, "none");
    for (const std::string& line : plugintest::readLines(home.logFile()))
        EXPECT_EQ(line.find("fehlt"), std::string::npos) << line;
}

// With every parameter present, nothing is reported missing and the frame renders once.
TEST(InstanceParams, CompleteHostLogsNoMissingParameter) {
    const Outcome o = run(realBundle(), [](ofxhost::Instance& instance, std::string&) { renderFrame(instance, 0); });
    EXPECT_TRUE(o.logged("fehlt").empty());
    EXPECT_EQ(o.logged("render t=0.000").size(), 1u);
}

// pixelGlowRadius is tried missing and as a string parameter; routeBezierY2 and glowSize are tried
// missing. Each case logs exactly one error, and a faulted parameter ignores the value set on the
// host: pixelGlowRadius falls back to 6 and glowSize to 45, while the other one keeps 9 or 77.
TEST(InstanceParams, MissingOrMistypedParameterIsLoggedOnceAndFallsBack) {
    struct Case {
        const char* id;
        bool wrongKind;
    };
    for (const Case c : {Case{"pixelGlowRadius", false}, Case{"pixelGlowRadius", true}, Case{"routeBezierY2", false},
                         Case{"glowSize", false}}) {
        SCOPED_TRACE(std::string(c.id) + (c.wrongKind ? " as another kind" : " missing"));
        ofxhost::InstanceOptions options;
        if (c.wrongKind)
            options.faults.wrongKind[c.id] = "OfxParamTypeString";
        else
            options.faults.missingParams.insert(c.id);
        // The probe bundle records each frame's fields, which number and numbers read back.
        const Outcome o = run(probeBundle(), options, [](ofxhost::Instance& instance, std::string&) {
            instance.setValue("glowSize", {77}, false);
            instance.setValue("pixelGlowRadius", {9}, false);
            renderFrame(instance, 0);
        });
        const auto errors = o.logged("[ERROR]");
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].find(std::string("Parameter '") + c.id +
                                 "' fehlt. Sehr wahrscheinlich ein Node aus einer älteren Version — bitte ein frisches "
                                 "Node anlegen."),
                  std::string::npos);
        ASSERT_EQ(o.frames.size(), 1u);
        const Record& f = o.frames[0];
        EXPECT_EQ(number(f, "pixel.pixelGlowRadius"), std::string(c.id) == "pixelGlowRadius" ? 6 : 9);
        EXPECT_EQ(number(f, "map.glowSize"), std::string(c.id) == "glowSize" ? 45 : 77);
    }
}

// With all 226 identifiers missing, one error is logged for each, and the frame is still rendered
// with the fallbacks checked below.
TEST(InstanceParams, EveryParameterMissingGivesEveryFallback) {
    ofxhost::InstanceOptions options;
    for (const auto& [id, kind] : fetched()) options.faults.missingParams.insert(id);
    const Outcome o = run(probeBundle(), options, [](ofxhost::Instance& instance, std::string&) {
        renderFrame(instance, 0);
    });
    const auto errors = o.logged("fehlt.");
    ASSERT_EQ(errors.size(), 226u);
    const auto list = fetched();
    // errors[i] must name list[i], so the errors come out in fetch order.
    for (size_t i = 0; i < list.size(); ++i)
        EXPECT_NE(errors[i].find("'" + list[i].first + "'"), std::string::npos) << i;
    ASSERT_EQ(o.frames.size(), 1u);
    const Record& f = o.frames[0];
    EXPECT_EQ(number(f, "view.projection"), 1);  // Mercator without the choice
    EXPECT_EQ(number(f, "view.scale"), 1);
    EXPECT_EQ(numbers(f, "map.landColour"), (std::vector<double>{1, 1, 1, 1}));
    EXPECT_EQ(number(f, "map.glowGain"), 1.5);
    EXPECT_EQ(number(f, "map.gridAspect"), 1);
    EXPECT_EQ(number(f, "map.lakesUseWaterColour"), 1);
    EXPECT_EQ(number(f, "label.constantSize"), 1);
    EXPECT_EQ(number(f, "route.routeProgress"), 1);
    EXPECT_EQ(number(f, "route.minRoadWidth"), 5);
    EXPECT_EQ(f.at("info.infoFields"), "pop,gdp,continent,region");
    EXPECT_EQ(number(f, "regionShow"), 1);
    EXPECT_EQ(o.logged("render t=0.000").size(), 1u);
}

// Reads that fail take the same fallbacks that missing parameters do. A NaN dnHour gives 12, and
// an infinite valueMax gives 0.
TEST(InstanceParams, FailingReadsAndNonFiniteValuesTakeTheFallback) {
    ofxhost::InstanceOptions options;
    options.faults.failingReads = {"sunSize", "markCountry", "landStyle", "lightColour", "starCount"};
    const Outcome o = run(probeBundle(), options, [](ofxhost::Instance& instance, std::string&) {
        instance.setValue("dnHour", {std::numeric_limits<double>::quiet_NaN()}, false);
        instance.setValue("valueMax", {std::numeric_limits<double>::infinity()}, false);
        renderFrame(instance, 0);
    });
    ASSERT_EQ(o.frames.size(), 1u);
    const Record& f = o.frames[0];
    EXPECT_EQ(number(f, "map.sunSize"), 60);
    EXPECT_EQ(f.at("map.markCountry"), "");
    EXPECT_EQ(number(f, "map.landStyle"), 0);
    EXPECT_EQ(number(f, "map.starCount"), 400);
    EXPECT_EQ(number(f, "map.dnHour"), 12);
    EXPECT_EQ(number(f, "map.valueMax"), 0);
    for (double c : numbers(f, "map.lightColour")) EXPECT_EQ(c, 1);
}

// One value is set per case: starCount 2000000000 becomes 5000, sunSize 123 stays 123, and
// routeProgress at minus infinity becomes 0.
TEST(InstanceParams, NumbersAreHeldToTheirDeclaredRange) {
    // The host lets every value through; the instance holds each to the range it declared.
    struct Case {
        const char* id;
        double value;
        const char* field;
        double expected;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const Case cases[] = {
        {"starCount", 2000000000, "map.starCount", 5000},
        {"starCount", -7, "map.starCount", 0},
        {"pointerRings", 99, "pointer.pointerRings", 8},
        {"sunSize", 1e12, "map.sunSize", 400},
        {"sunSize", -5, "map.sunSize", 4},
        {"sunSize", 123, "map.sunSize", 123},
        {"routeProgress", 1.7, "route.routeProgress", 1},
        {"routeProgress", -0.2, "route.routeProgress", 0},
        // No progress, not the full route that a missing parameter gives.
        {"routeProgress", nan, "route.routeProgress", 0},
        {"routeProgress", -std::numeric_limits<double>::infinity(), "route.routeProgress", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.id << " = " << c.value);
        const Outcome o = run(probeBundle(), [&](ofxhost::Instance& instance, std::string&) {
            instance.setValue(c.id, {c.value}, false);
            renderFrame(instance, 0);
        });
        ASSERT_EQ(o.frames.size(), 1u);
        EXPECT_EQ(number(o.frames[0], c.field), c.expected);
    }
}

}  // namespace

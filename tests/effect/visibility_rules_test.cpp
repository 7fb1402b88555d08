// The inspector rules, one or two cases per rule of the chain, in chain order.
#include "instance/visibility_rules.hpp"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

namespace {

using ot::inspector::State;

// One row of the rule table: the control to look up, the state to look it up in, and the answer
// that visible() must give. Each rule has cases on both sides where it can, such as rule 4's
// regionRoadColour, which is hidden in workspace 0 at detail 0 and shown once regionCustomColours
// is 1.
struct Case {
    // The chain rule the case exercises. It is used only to label failures and to count the
    // distinct rules; it is not passed to visible().
    int rule;
    // The control's identifier. It is passed to visible() exactly as written, so letter case
    // matters.
    const char* name;
    // The group the control sits in. It may be empty, as in one rule 10 case that still expects
    // the control to be shown.
    const char* group;
    // The workspace the inspector is in. Negative values appear as well, as in rule 4's regionShow
    // case with -1.
    int workspace;
    // Detail level: 0 is compact, 1 is full. Several rules flip on this alone, as rotation does
    // under rule 6.
    int detail;
    // Stored control values. A controller left out of the map is read through the fallback that
    // State's accessors take.
    std::map<std::string, double> values;
    // Controllers being animated. A name listed here counts as on and as matching any option, so
    // rule 7's tiltX with projection 2 is hidden until projection appears here.
    std::set<std::string> animating;
    // The answer visible() must return for this row.
    bool visible;
};

// Builds a fresh State for each case, so no values or animated names carry over from one row to
// the next.
State stateOf(const Case& c) {
    State state;
    // Workspace and detail are copied as they are; visible() reads them to decide whether the
    // filter applies.
    state.workspace = c.workspace;
    state.detail = c.detail;
    // Each stored value goes in under its own name, and the map keys are already unique.
    for (const auto& [name, value] : c.values) state.values.emplace(name, value);
    // The animated names go in without values; rule 53's vignetteColour is listed here even though
    // it has no entry in values.
    for (const auto& name : c.animating) state.animating.insert(name);
    return state;
}

// Compact detail (0) in the workspace of each group, so the filter is on.
const Case kCases[] = {
    {1, "showMapCredits", "routeGroup", 3, 0, {}, {}, true},
    {2, "routeEmbedded", "routeGroup", 8, 1, {{"routeShow", 1}}, {}, false},
    {3, "help1", "helpGroup", 5, 0, {}, {}, true},
    {3, "preset", "presetGroup", 5, 0, {}, {}, true},
    {4, "regionRoadColour", "regionGroup", 0, 0, {}, {}, false},
    {4, "regionRoadColour", "regionGroup", 0, 0, {{"regionCustomColours", 1}}, {}, true},
    {4, "regionRoadColour", "regionGroup", 0, 1, {}, {}, true},
    {4, "regionRoadColour", "regionGroup", 3, 1, {{"regionCustomColours", 1}}, {}, false},
    {4, "regionFile", "regionGroup", 8, 1, {{"regionSource", 1}}, {}, false},
    {4, "regionFile", "regionGroup", 8, 1, {{"regionSource", 0}}, {}, true},
    {4, "regionFile", "regionGroup", 8, 1, {{"regionSource", 1}}, {"regionSource"}, true},
    {4, "regionShow", "regionGroup", 3, 1, {}, {}, false},
    {4, "regionShow", "regionGroup", 2, 0, {}, {}, true},
    {4, "regionShow", "regionGroup", -1, 0, {}, {}, true},
    {4, "regionShow", "regionGroup", 7, 1, {}, {}, false},
    {5, "flyActive", "viewGroup", 0, 0, {{"flyActive", 1}}, {}, true},
    {5, "flyActive", "viewGroup", 0, 0, {{"flyActive", 0}}, {}, false},
    {5, "routeFollowSmoothing", "routeGroup", 1, 0, {{"routeFollow", 1}}, {}, true},
    {5, "routeFollow", "routeGroup", 1, 1, {{"routeFollow", 0}}, {}, false},
    {6, "lon", "viewGroup", 0, 0, {}, {}, true},
    {6, "rotation", "viewGroup", 0, 0, {}, {}, false},
    {6, "rotation", "viewGroup", 0, 1, {}, {}, true},
    {6, "landColour", "styleGroup", 1, 1, {}, {}, false},
    {6, "valueMin", "styleGroup", 2, 0, {}, {}, false},
    {6, "valueMin", "styleGroup", 2, 1, {}, {}, true},
    {6, "markColour", "markGroup", 3, 1, {}, {}, false},
    {6, "markColour", "markGroup", 4, 0, {}, {}, true},
    {6, "routeColour", "routeGroup", 4, 1, {{"routeShow", 1}}, {}, false},
    {6, "routeColour", "routeGroup", 5, 0, {{"routeShow", 1}}, {}, true},
    {6, "valueMin", "styleGroup", 6, 0, {}, {}, true},
    {6, "landColour", "styleGroup", 6, 1, {}, {}, false},
    {6, "vignette", "depthGroup", 7, 0, {}, {}, true},
    {6, "landColour", "styleGroup", 7, 1, {}, {}, false},
    {6, "landColour", "styleGroup", 8, 0, {}, {}, true},
    {7, "tiltX", "viewGroup", 8, 1, {{"projection", 2}}, {}, false},
    {7, "tiltX", "viewGroup", 8, 1, {{"projection", 0}}, {}, true},
    {7, "starsShow", "depthGroup", 8, 1, {}, {}, false},
    {7, "starsShow", "depthGroup", 8, 1, {{"projection", 2}}, {}, true},
    {7, "tiltX", "viewGroup", 8, 1, {{"projection", 2}}, {"projection"}, true},
    {7, "starsShow", "depthGroup", 8, 1, {{"projection", 0}}, {"projection"}, true},
    {8, "flyBezierX1", "viewGroup", 8, 1, {{"flyCustomCurve", 0}}, {}, false},
    {8, "flyBezierX1", "viewGroup", 8, 1, {{"flyCustomCurve", 1}}, {}, true},
    {9, "routeBezierY2", "routeGroup", 8, 1, {{"routeShow", 1}}, {}, false},
    {9, "routeBezierY2", "routeGroup", 8, 1, {{"routeCustomCurve", 1}}, {}, true},
    {10, "landColour2", "styleGroup", 8, 0, {{"landGradient", 0}}, {}, true},
    {10, "landColour2", "", 2, 0, {{"landGradient", 0}}, {}, true},
    {11, "routeFollowSmoothing", "routeGroup", 5, 0, {{"routeShow", 1}, {"routeFollow", 0}}, {}, false},
    {11, "routeFollowSmoothing", "routeGroup", 5, 0, {{"routeShow", 1}, {"routeFollow", 1}}, {}, true},
    {12, "pixelGlow", "styleGroup", 2, 0, {{"pixelEnabled", 0}}, {}, false},
    {12, "pixelGlow", "styleGroup", 2, 0, {{"pixelEnabled", 1}}, {}, true},
    {13, "offsetX", "viewGroup", 1, 0, {}, {}, false},
    {13, "offsetX", "viewGroup", 1, 0, {}, {"offsetX"}, true},
    {14, "flyFrom", "viewGroup", 1, 0, {{"flyActive", 0}}, {}, false},
    {14, "flyFrom", "viewGroup", 1, 0, {{"flyActive", 1}}, {}, true},
    {15, "landColour2", "styleGroup", 2, 0, {{"landGradient", 0}}, {}, false},
    {15, "landColour2", "styleGroup", 2, 0, {{"landGradient", 1}}, {}, true},
    {16, "landOutlineWidth", "styleGroup", 2, 0, {}, {}, false},
    {16, "landOutlineColour", "styleGroup", 2, 0, {{"landOutline", 1}}, {}, true},
    {17, "shadeBy", "styleGroup", 2, 0, {{"landStyle", 2}}, {}, false},
    {17, "shadeContrast", "styleGroup", 2, 0, {{"landStyle", 1}}, {}, true},
    {18, "dotSize", "styleGroup", 2, 0, {{"landStyle", 1}}, {}, false},
    {18, "dotSpacing", "styleGroup", 2, 0, {{"landStyle", 2}}, {}, true},
    {19, "lightColour", "styleGroup", 2, 0, {{"landStyle", 2}}, {}, false},
    {19, "lightsPerCountry", "styleGroup", 2, 0, {{"landStyle", 3}}, {}, true},
    {20, "meshDensity", "styleGroup", 2, 0, {{"landStyle", 3}}, {}, false},
    {20, "meshDensity", "styleGroup", 2, 0, {{"landStyle", 4}}, {}, true},
    {21, "extrudeHeight", "styleGroup", 2, 0, {{"landStyle", 4}}, {}, false},
    {21, "sidewallBrightness", "styleGroup", 2, 0, {{"landStyle", 5}}, {}, true},
    {21, "sidewallBrightness", "styleGroup", 2, 0, {{"landStyle", 0}}, {"landStyle"}, true},
    {22, "lakesOwnColour", "styleGroup", 2, 0, {{"drawLakes", 0}, {"lakesOwnColour", 1}}, {}, false},
    {22, "lakesOwnColour", "styleGroup", 2, 0, {{"drawLakes", 1}}, {}, true},
    {23, "lakeColour", "styleGroup", 2, 0, {{"drawLakes", 1}, {"lakesOwnColour", 0}}, {}, false},
    {23, "lakeColour", "styleGroup", 2, 0, {{"drawLakes", 1}, {"lakesOwnColour", 1}}, {}, true},
    {24, "borderColour", "styleGroup", 2, 0, {{"drawBorders", 0}}, {}, false},
    {24, "borderGlow", "styleGroup", 2, 0, {{"drawBorders", 1}}, {}, true},
    {25, "borderGlowGain", "styleGroup", 2, 0, {{"drawBorders", 1}, {"borderGlow", 0}}, {}, false},
    {25, "borderGlowSize", "styleGroup", 2, 0, {{"drawBorders", 1}, {"borderGlow", 1}}, {}, true},
    {26, "statesColour", "styleGroup", 2, 0, {{"statesShow", 0}}, {}, false},
    {26, "statesWidth", "styleGroup", 2, 0, {{"statesShow", 1}}, {}, true},
    {27, "gridStyle", "styleGroup", 2, 0, {{"gridMode", 0}}, {}, false},
    {27, "gridAboveLand", "styleGroup", 2, 0, {{"gridMode", 2}}, {}, true},
    {28, "graticuleSpacing", "styleGroup", 2, 0, {{"gridMode", 2}}, {}, false},
    {28, "graticuleSpacing", "styleGroup", 2, 0, {{"gridMode", 1}}, {}, true},
    {29, "gridDivisions", "styleGroup", 2, 0, {{"gridMode", 1}}, {}, false},
    {29, "gridAspect", "styleGroup", 2, 0, {{"gridMode", 2}}, {}, true},
    {30, "graticuleSpecialColour", "styleGroup", 2, 0, {{"gridMode", 1}, {"graticuleSpecial", 0}}, {}, false},
    {30, "graticuleSpecialColour", "styleGroup", 2, 0, {{"gridMode", 1}, {"graticuleSpecial", 1}}, {}, true},
    {31, "gridAspectFree", "styleGroup", 2, 0, {{"gridMode", 2}}, {}, false},
    {31, "gridAspectFree", "styleGroup", 2, 0, {{"gridMode", 2}, {"gridAspect", 5}}, {}, true},
    {32, "labelFont", "placesGroup", 3, 0, {{"showLabels", 0}, {"infoShow", 0}}, {}, false},
    {32, "labelFontFile", "placesGroup", 3, 0, {{"showLabels", 0}}, {"infoShow", "labelFontFile"}, true},
    {33, "labelColour", "placesGroup", 3, 0, {{"showLabels", 0}, {"infoShow", 1}}, {}, false},
    {33, "labelColour", "placesGroup", 3, 0, {{"showLabels", 1}}, {}, true},
    {34, "labelOutlineColour", "placesGroup", 3, 0, {{"showLabels", 1}}, {}, false},
    {34, "labelOutlineColour", "placesGroup", 3, 0, {{"showLabels", 1}, {"labelBoxes", 1}}, {}, true},
    {35, "placesMinPop", "placesGroup", 3, 0, {{"placesShow", 0}}, {}, false},
    {35, "placesMinPop", "placesGroup", 3, 0, {{"placesShow", 1}}, {}, true},
    {36, "placesTextColour", "placesGroup", 3, 0, {{"placesShow", 1}, {"placesNames", 0}}, {}, false},
    {36, "placesTextColour", "placesGroup", 3, 0, {{"placesShow", 1}}, {}, true},
    {37, "glowSize", "markGroup", 4, 0, {{"markGlow", 0}}, {}, false},
    {37, "glowPulse", "markGroup", 4, 0, {{"markGlow", 1}}, {}, true},
    {38, "glowPulseSpeed", "markGroup", 4, 0, {{"markGlow", 1}, {"glowPulse", 0}}, {}, false},
    {38, "glowPulseSpeed", "markGroup", 4, 0, {{"markGlow", 1}, {"glowPulse", 0.3}}, {}, true},
    {39, "pointerColour", "markGroup", 4, 0, {{"pointerShow", 0}}, {}, false},
    {39, "pointerColour", "markGroup", 4, 0, {{"pointerShow", 1}}, {}, true},
    {40, "pointerWidth", "markGroup", 4, 0, {{"pointerShow", 1}, {"pointerStyle", 0}}, {}, false},
    {40, "pointerWidth", "markGroup", 4, 0, {{"pointerShow", 1}, {"pointerStyle", 1}}, {}, true},
    {41, "pointerRings", "markGroup", 4, 0, {{"pointerShow", 1}, {"pointerStyle", 1}}, {}, false},
    {41, "pointerRadius", "markGroup", 4, 0, {{"pointerShow", 1}, {"pointerStyle", 2}}, {}, true},
    {42, "pointerGlowSize", "markGroup", 4, 0, {{"pointerShow", 1}}, {}, false},
    {42, "pointerGlowGain", "markGroup", 4, 0, {{"pointerShow", 1}, {"pointerGlow", 1}}, {"pointerGlowGain"}, true},
    {43, "routeFile", "routeGroup", 5, 0, {{"routeShow", 1}, {"routeMode", 0}}, {}, false},
    {43, "routeFit", "routeGroup", 5, 0, {{"routeShow", 1}, {"routeMode", 2}}, {}, true},
    {44, "routePanel", "routeGroup", 5, 0, {{"routeShow", 1}, {"routeHud", 0}}, {}, false},
    {44, "routePanel", "routeGroup", 5, 0, {{"routeShow", 1}, {"routeHud", 1}}, {}, true},
    {45, "routeColour", "routeGroup", 5, 0, {{"routeShow", 0}}, {}, false},
    {45, "routeExample", "routeGroup", 5, 0, {{"routeShow", 0}}, {}, true},
    {46, "routeGlowGain", "routeGroup", 5, 0, {{"routeShow", 1}, {"routeGlow", 0}}, {"routeGlowGain"}, false},
    {46, "routeGlowSize", "routeGroup", 5, 0, {{"routeShow", 1}, {"routeGlow", 1}}, {}, true},
    {47, "routeMarkerSize", "routeGroup", 5, 0, {{"routeShow", 1}}, {}, false},
    {47, "routeMarkerColour", "routeGroup", 5, 0, {{"routeShow", 1}, {"routeMarker", 1}}, {}, true},
    {48, "routeStopColour", "routeGroup", 5, 0, {{"routeShow", 1}, {"routeStops", 0}}, {}, false},
    {48, "routeStopSize", "routeGroup", 5, 0, {{"routeShow", 1}, {"routeStops", 1}}, {}, true},
    {49, "routeDashGap", "routeGroup", 5, 0, {{"routeShow", 1}, {"routeLineStyle", 2}}, {}, false},
    {49, "routeDashLength", "routeGroup", 5, 0, {{"routeShow", 1}, {"routeLineStyle", 1}}, {}, true},
    {50, "routeDotGap", "routeGroup", 5, 0, {{"routeShow", 1}, {"routeLineStyle", 1}}, {}, false},
    {50, "routeDotGap", "routeGroup", 5, 0, {{"routeShow", 1}, {"routeLineStyle", 2}}, {}, true},
    {51, "infoFields", "infoGroup", 6, 0, {{"infoShow", 0}}, {}, false},
    {51, "infoShow", "infoGroup", 6, 0, {{"infoShow", 0}}, {}, true},
    {52, "focusPlane", "depthGroup", 7, 0, {{"depthBlur", 0}}, {}, false},
    {52, "depthBlurAmount", "depthGroup", 7, 0, {{"depthBlur", 1}}, {}, true},
    {53, "vignetteWidth", "depthGroup", 7, 0, {{"vignette", 0}}, {}, false},
    {53, "vignetteColour", "depthGroup", 7, 0, {{"vignette", 1}}, {"vignetteColour"}, true},
    {54, "vignetteAngle", "depthGroup", 7, 0, {{"vignette", 1}, {"vignetteShape", 0}}, {}, false},
    {54, "vignetteLength", "depthGroup", 7, 0, {{"vignette", 1}, {"vignetteShape", 1}}, {}, true},
    {55, "shadowSize", "depthGroup", 7, 0, {{"landShadow", 0}}, {}, false},
    {55, "shadowOpacity", "depthGroup", 7, 0, {{"landShadow", 1}}, {}, true},
    {56, "dnHour", "depthGroup", 7, 0, {{"dayNight", 0}}, {}, false},
    {56, "dnDate", "depthGroup", 7, 0, {{"dayNight", 1}}, {}, true},
    {57, "starCount", "depthGroup", 7, 0, {{"projection", 2}, {"starsShow", 0}}, {}, false},
    {57, "starColour", "depthGroup", 7, 0, {{"projection", 2}, {"starsShow", 1}}, {}, true},
    {58, "sunSize", "depthGroup", 7, 0, {{"projection", 2}, {"sunShow", 0}}, {}, false},
    {58, "sunColour", "depthGroup", 7, 0, {{"projection", 2}, {"sunShow", 1}}, {}, true},
    {59, "anaglyphOffset", "depthGroup", 7, 0, {{"anaglyph", 0}}, {}, false},
    {59, "anaglyphOffset", "depthGroup", 7, 0, {{"anaglyph", 2}}, {}, true},
    {60, "grainSize", "depthGroup", 7, 0, {{"grain", 0}}, {}, false},
    {60, "grainSize", "depthGroup", 7, 0, {{"grain", 0.2}}, {}, true},
    {61, "detailLevel", "viewGroup", 1, 0, {}, {}, true},
    {61, "routeStations", "routeGroup", 5, 0, {{"routeShow", 1}}, {}, true},
};

// Runs every row through visible(). Because each row gets its own State, any row can be added or
// reordered without affecting the others.
TEST(InspectorRules, EachRuleOfTheChainDecidesItsCases) {
    // Collects the distinct rule numbers the table touches, so a rule with no case at all shows up
    // as a count mismatch.
    std::set<int> rules;
    for (const Case& c : kCases) {
        // Each failure is labelled with its rule, control and group, since one row can fail alone
        // among many.
        SCOPED_TRACE(testing::Message() << "rule " << c.rule << ": " << c.name << " in '" << c.group << "'");
        // The name and group go in as the row holds them, and the State comes from that row alone.
        EXPECT_EQ(ot::inspector::visible(c.name, c.group, stateOf(c)), c.visible);
        rules.insert(c.rule);
    }
    // The table must cover 61 distinct rule numbers. Adding a rule to the chain without a row
    // here, or dropping the last row of a rule, changes this count.
    EXPECT_EQ(rules.size(), 61u);
}

// Checks State's accessors directly: an animated controller reads as on and as every option, and a
// missing name falls back to the default the caller passes.
TEST(InspectorRules, AnimatedControllerCountsAsOnAndAsEveryOption) {
    State state;
    // The stored value 0 would read as off and would match no option other than 0.
    state.values.emplace("landStyle", 0);
    // Marking landStyle as animated overrides the stored 0 for both on() and choice().
    state.animating.insert("landStyle");
    // on() returns true here even though the stored value is 0, because the name is animated.
    EXPECT_TRUE(state.on("landStyle", false));
    // Option 4 counts as chosen while landStyle is animated, although the stored value is 0.
    EXPECT_TRUE(state.choice("landStyle", 4, 0));
    // Clearing the animated set leaves only the stored value to decide.
    state.animating.clear();
    // Now the stored 0 does not match option 4, so choice() is false.
    EXPECT_FALSE(state.choice("landStyle", 4, 0));
    // gridAspect has no stored value, so the third argument stands in, and 1 matches 1.
    EXPECT_TRUE(state.choice("gridAspect", 1, 1));
    // placesNames is absent, so on() returns the fallback true.
    EXPECT_TRUE(state.on("placesNames", true));
    // value() hands back the caller's fallback unchanged when the name is not stored.
    EXPECT_EQ(state.value("missing", 2.5), 2.5);
}

// Checks the fixed lists beside the rule chain: how many controllers there are, which controls
// refresh the inspector, which controls are data controls, and oneOf() on an empty list.
TEST(InspectorRules, ControllersAndDataControls) {
    // There are 49 controllers; adding or removing one must change this count.
    EXPECT_EQ(ot::inspector::kControllers.size(), 49u);
    // A change to routeMode makes the inspector refresh.
    EXPECT_TRUE(ot::inspector::refreshes("routeMode"));
    // A change to anaglyph makes the inspector refresh as well.
    EXPECT_TRUE(ot::inspector::refreshes("anaglyph"));
    // The lookup is case-sensitive: routemode differs from routeMode only in case and does not
    // refresh.
    EXPECT_FALSE(ot::inspector::refreshes("routemode"));
    // routeStations is a control with its own row in the rule table, yet changing it does not
    // refresh the inspector.
    EXPECT_FALSE(ot::inspector::refreshes("routeStations"));
    // valueHighColour counts as a data control.
    EXPECT_TRUE(ot::inspector::dataControl("valueHighColour"));
    // landColour is a style control, not a data control.
    EXPECT_FALSE(ot::inspector::dataControl("landColour"));
    // An empty option list matches nothing, so oneOf() is false whatever name it is given.
    EXPECT_FALSE(ot::inspector::oneOf("a", {}));
}

}  // namespace

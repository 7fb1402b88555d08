// The instance's own edits through the host: presets as ordered write logs, the visibility pass,
// route status texts, the search-app start from a bundle whose app is a stand-in and the two
// hand-over buttons.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "instance_test_support.hpp"

using namespace instancetest;
namespace fs = std::filesystem;

namespace {

// The names the plug-in wrote, in order, as the host reported them.
std::string pluginWrites(const ofxhost::Instance& instance) {
    // Each matching change contributes its name plus one space, the same shape as
    // kResetThroughDepthBlur, kResetAfterTilt and kLooks, so expected strings join by plain
    // concatenation. Changes with any other reason, such as the test's own setValue, are skipped.
    std::string names;
    for (const ofxhost::ChangeRecord& change : instance.changes()) {
        if (change.reason == "OfxChangePluginEdited") names += change.name + " ";
    }
    return names;
}

// The common reset is split here because tiltX falls between the two halves and is written only
// for some presets. The expected log is kResetThroughDepthBlur, then "tiltX " when needed, then
// kResetAfterTilt.
const char* const kResetThroughDepthBlur =
    "pixelEnabled labelBoxes regionCustomColours landStyle regionStyle routeHud markGlow glowPulse vignette "
    "landShadow depthBlur ";
// The two halves hold 11 and 14 names, 25 in all, in the same order as kResetNames further down.
const char* const kResetAfterTilt =
    "gridMode borderGlow landOutline routeGlow drawBorders showLabels anaglyph dayNight starsShow sunShow "
    "landGradient grain dimOthers vignetteShape ";

// What each look writes after the common reset, in order.
const char* const kLooks[] = {
    "waterColour landColour markColour ",
    "waterColour landColour markColour landStyle markGlow glowSize glowGain vignette vignetteAmount ",
    "waterColour landColour markColour drawBorders borderColour borderWidth showLabels labelFont labelColour "
    "placesTextColour placesOutlineColour gridMode graticuleSpacing graticuleColour ",
    "waterColour landColour markColour markGlow glowSize glowGain glowPulse vignette vignetteAmount landShadow ",
    "waterColour landColour markColour landStyle dotSpacing dotSize vignette vignetteAmount ",
    "waterColour landColour tiltX depthBlur depthBlurAmount landShadow vignette vignetteAmount drawBorders "
    "borderWidth ",
    "projection waterColour landColour landGradient landColour2 dayNight dnDarkness dnTwilight starsShow sunShow "
    "grain vignette vignetteAmount ",
    "waterColour landColour dimOthers drawBorders borderWidth borderColour showLabels vignette vignetteAmount ",
    "routeHud fillWater regionStyle waterColour landColour markColour pointerColour pointerStyle drawBorders "
    "borderWidth borderColour landOutline landOutlineWidth landOutlineColour showLabels labelFont labelMode "
    "labelUpper labelSize labelColour labelOutline labelOutlineColour placesDotColour placesTextColour "
    "placesOutline placesOutlineColour routeColour routeMarkerColour routeStopColour pointerGlow routeWidth "
    "routeArc vignetteAmount vignetteWidth vignetteSoftness vignetteColour ",
    "routeHud fillWater regionStyle waterColour landColour markColour pointerColour landStyle lightsPerCountry "
    "lightColour drawBorders borderWidth borderColour landOutline landOutlineWidth landOutlineColour showLabels "
    "labelFont labelMode labelUpper labelSize labelColour labelOutline labelOutlineColour placesDotColour "
    "placesTextColour placesOutline placesOutlineColour routeColour routeMarkerColour routeStopColour pointerGlow "
    "markGlow glowSize glowGain vignette vignetteAmount vignetteWidth vignetteSoftness vignetteColour ",
    "pixelEnabled pixelBlockSize pixelDotSpacing pixelDotRadius pixelScanline pixelGlow pixelGlowRadius "
    "pixelRasterColour fillWater regionStyle waterColour landColour markColour drawBorders borderWidth borderColour "
    "borderGlow borderGlowSize borderGlowGain landOutline landOutlineWidth landOutlineColour markGlow glowSize "
    "glowGain showLabels labelBoxes labelUpper labelFont labelMode labelSize labelColour labelOutline "
    "labelOutlineColour placesTextColour placesDotColour placesOutlineColour routeColour routeMarkerColour "
    "routeStopColour routeWidth routeGlow routeGlowSize routeGlowGain routeArc regionCustomColours regionRoadColour "
    "regionCasingColour regionParkColour regionBuildingColour regionUrbanColour regionAgriculturalColour ",
};

// Every preset must write the full common reset and then its look's own names, in that order, as
// plug-in edits. One more check after preset 9 shows that values outside both lists keep what the
// previous preset wrote.
TEST(InstanceEdits, PresetsWriteTheirValuesInOrder) {
    // 11 lies outside the looks: the standard look, without the tilt reset of looks 0 to 7.
    const int presets[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 0};
    // Whatever the lambda appends to out comes back as o.out, which is compared with a string
    // built the same way.
    const Outcome o = run(realBundle(), [&](ofxhost::Instance& instance, std::string& out) {
        for (int preset : presets) {
            // Clearing before each change makes pluginWrites report only the writes caused by this
            // one preset.
            instance.clearRecords();
            instance.setValue("preset", {double(preset)});
            // "|" closes each preset's write list, so a write that moves to the next preset's list
            // changes the string.
            out += pluginWrites(instance) + "|";
            // Preset 9 follows preset 8, which set pointerStyle 3 and routeWidth 6. Neither name
            // is in the reset or in look 9, so both must still read 3 and 6.
            if (preset == 9) {
                // Look 9 names neither the pin style nor the route width that look 8 set.
                out += std::to_string(int(instance.value("pointerStyle", 0)[0])) + "," +
                       std::to_string(int(instance.value("routeWidth", 0)[0])) + "|";
            }
        }
    });
    // The expected string is built from the tables, preset by preset.
    std::string expected;
    for (int preset : presets) {
        // For example, preset 5 gives both reset halves with "tiltX " between them and kLooks[5].
        // Preset 11 gives the reset without tiltX and kLooks[0], because 11 > 10 picks look 0 and
        // 11 <= 7 is false.
        expected += std::string(kResetThroughDepthBlur) + (preset <= 7 ? "tiltX " : "") + kResetAfterTilt +
                    kLooks[preset > 10 ? 0 : preset] + "|";
        // These are the values look 8 wrote, read back after look 9.
        if (preset == 9) expected += "3,6|";
    }
    EXPECT_EQ(o.out, expected);
    // The log names the preset number that was set, so preset 11 logs as 11 even though it applies
    // look 0's values.
    EXPECT_EQ(o.logged("Preset 11 angewandt").size(), 1u);
    EXPECT_EQ(o.logged("Preset 10 angewandt").size(), 1u);
}

// The values each look writes, in the look's own terms: name=value, a colour as r,g,b,a.
const char* const kLookValues[] = {
    // 0
    "waterColour=0.118,0.125,0.137,1 landColour=0.929,0.918,0.898,1 markColour=0.91,0.137,0.102,1 ",
    // 1
    "waterColour=0.02,0.025,0.04,1 landColour=0.06,0.07,0.1,1 markColour=1,0.62,0.2,1 landStyle=3 "
    "markGlow=1 glowSize=55 glowGain=2 vignette=1 vignetteAmount=0.8 ",
    // 2
    "waterColour=0.82,0.86,0.89,1 landColour=0.97,0.96,0.93,1 markColour=0.78,0.28,0.2,1 drawBorders=1 "
    "borderColour=0.35,0.35,0.33,0.7 borderWidth=0.9 showLabels=1 labelFont=2 "
    "labelColour=0.15,0.14,0.12,0.95 placesTextColour=0.15,0.14,0.12,0.95 "
    "placesOutlineColour=0.97,0.96,0.93,0.9 gridMode=1 graticuleSpacing=15 "
    "graticuleColour=0.4,0.4,0.38,0.25 ",
    // 3
    "waterColour=0.118,0.125,0.137,1 landColour=0.929,0.918,0.898,1 markColour=0.91,0.137,0.102,1 "
    "markGlow=1 glowSize=45 glowGain=1.6 glowPulse=0.45 vignette=1 vignetteAmount=0.7 landShadow=1 ",
    // 4
    "waterColour=0.09,0.1,0.12,1 landColour=0.85,0.87,0.9,1 markColour=0.95,0.25,0.2,1 landStyle=2 "
    "dotSpacing=10 dotSize=2.6 vignette=1 vignetteAmount=0.6 ",
    // 5
    "waterColour=0.1,0.11,0.13,1 landColour=0.93,0.92,0.9,1 tiltX=0.55 depthBlur=1 depthBlurAmount=0.65 "
    "landShadow=1 vignette=1 vignetteAmount=0.6 drawBorders=1 borderWidth=1 ",
    // 6
    "projection=2 waterColour=0.05,0.09,0.16,1 landColour=0.72,0.74,0.76,1 landGradient=1 "
    "landColour2=0.42,0.45,0.5,1 dayNight=1 dnDarkness=0.78 dnTwilight=12 starsShow=1 sunShow=1 "
    "grain=0.18 vignette=1 vignetteAmount=0.5 ",
    // 7
    "waterColour=0.1,0.11,0.13,1 landColour=0.8,0.8,0.82,1 dimOthers=0.55 drawBorders=1 borderWidth=0.8 "
    "borderColour=0.25,0.26,0.28,0.8 showLabels=1 vignette=1 vignetteAmount=0.35 ",
    // 8
    "routeHud=1 fillWater=1 regionStyle=1 waterColour=0.078,0.165,0.227,1 landColour=0.145,0.2,0.259,1 "
    "markColour=0.039,0.478,1,1 pointerColour=0.039,0.478,1,1 pointerStyle=3 drawBorders=1 "
    "borderWidth=0.65 borderColour=0.28,0.32,0.36,0.65 landOutline=1 landOutlineWidth=0.8 "
    "landOutlineColour=0.23,0.3,0.37,0.75 showLabels=1 labelFont=0 labelMode=0 labelUpper=0 labelSize=1 "
    "labelColour=0.91,0.94,0.97,1 labelOutline=0.85 labelOutlineColour=0.035,0.051,0.071,0.95 "
    "placesDotColour=0.6,0.76,0.94,1 placesTextColour=0.91,0.94,0.97,1 placesOutline=1.2 "
    "placesOutlineColour=0.035,0.051,0.071,0.95 routeColour=0.039,0.478,1,1 "
    "routeMarkerColour=0.92,0.97,1,1 routeStopColour=0.31,0.67,1,1 pointerGlow=0 routeWidth=6 routeArc=0 "
    "vignetteAmount=0 vignetteWidth=1.5 vignetteSoftness=0.85 vignetteColour=0.012,0.022,0.039,1 ",
    // 9
    "routeHud=1 fillWater=1 regionStyle=1 waterColour=0.012,0.027,0.051,1 landColour=0.055,0.078,0.106,1 "
    "markColour=0.039,0.478,1,1 pointerColour=0.039,0.478,1,1 landStyle=3 lightsPerCountry=45 "
    "lightColour=0.92,0.81,0.59,0.7 drawBorders=1 borderWidth=0.65 borderColour=0.16,0.22,0.28,0.7 "
    "landOutline=1 landOutlineWidth=0.8 landOutlineColour=0.19,0.29,0.39,0.75 showLabels=1 labelFont=0 "
    "labelMode=0 labelUpper=0 labelSize=1 labelColour=0.86,0.91,0.96,1 labelOutline=0.9 "
    "labelOutlineColour=0.012,0.027,0.051,0.95 placesDotColour=0.6,0.76,0.94,1 "
    "placesTextColour=0.86,0.91,0.96,1 placesOutline=1.2 placesOutlineColour=0.012,0.027,0.051,0.95 "
    "routeColour=0.039,0.478,1,1 routeMarkerColour=0.92,0.97,1,1 routeStopColour=0.31,0.67,1,1 "
    "pointerGlow=0 markGlow=1 glowSize=18 glowGain=0.8 vignette=1 vignetteAmount=0.28 vignetteWidth=1.5 "
    "vignetteSoftness=0.85 vignetteColour=0.006,0.014,0.028,1 ",
    // 10
    "pixelEnabled=1 pixelBlockSize=2 pixelDotSpacing=6 pixelDotRadius=0.65 pixelScanline=0.1 "
    "pixelGlow=0.6 pixelGlowRadius=6 pixelRasterColour=0.15,0.65,0.9,0.24 fillWater=1 regionStyle=1 "
    "waterColour=0.006,0.027,0.055,1 landColour=0.013,0.055,0.082,1 markColour=0.035,0.22,0.3,1 "
    "drawBorders=1 borderWidth=1.3 borderColour=0.24,0.78,1,1 borderGlow=1 borderGlowSize=9 "
    "borderGlowGain=1.1 landOutline=1 landOutlineWidth=1.3 landOutlineColour=0.24,0.78,1,1 markGlow=1 "
    "glowSize=15 glowGain=0.8 showLabels=1 labelBoxes=1 labelUpper=1 labelFont=4 labelMode=0 "
    "labelSize=1.05 labelColour=0.35,0.84,1,1 labelOutline=0.5 labelOutlineColour=0.006,0.027,0.055,0.9 "
    "placesTextColour=0.35,0.84,1,1 placesDotColour=0.35,0.84,1,1 "
    "placesOutlineColour=0.006,0.027,0.055,0.9 routeColour=0.2,0.8,1,1 routeMarkerColour=0.74,0.96,1,1 "
    "routeStopColour=0.3,0.84,1,1 routeWidth=3 routeGlow=1 routeGlowSize=10 routeGlowGain=1 "
    "routeArc=0.18 regionCustomColours=1 regionRoadColour=0.18,0.55,0.72,1 "
    "regionCasingColour=0.006,0.027,0.055,1 regionParkColour=0.02,0.12,0.15,1 "
    "regionBuildingColour=0.04,0.18,0.23,1 regionUrbanColour=0.014,0.065,0.095,1 "
    "regionAgriculturalColour=0.015,0.08,0.095,1 ",
};

// The switches, options and numbers the common reset returns to off or 0.
const char* const kResetNames[] = {"pixelEnabled", "labelBoxes", "regionCustomColours", "landStyle", "regionStyle",
                                   "routeHud",     "markGlow",   "glowPulse",           "vignette",  "landShadow",
                                   "depthBlur",    "gridMode",   "borderGlow",          "landOutline", "routeGlow",
                                   "drawBorders",  "showLabels", "anaglyph",            "dayNight",  "starsShow",
                                   "sunShow",      "landGradient", "grain",             "dimOthers", "vignetteShape"};

// parseLook splits a kLookValues string into (name, numbers) pairs. For example,
// "borderColour=0.35,0.35,0.33,0.7" gives four doubles and "glowSize=55" gives one. Every word in
// the tables carries an '='.
std::vector<std::pair<std::string, std::vector<double>>> parseLook(const std::string& text) {
    std::vector<std::pair<std::string, std::vector<double>>> values;
    std::istringstream words(text);
    std::string word;
    while (words >> word) {
        // The name ends at the first '=' and the comma-separated numbers start right after it.
        const auto equals = word.find('=');
        std::vector<double> numbers;
        std::istringstream list(word.substr(equals + 1));
        std::string number;
        while (std::getline(list, number, ',')) numbers.push_back(std::stod(number));
        // The order of the pairs is kept, so a later duplicate name would come after an earlier
        // one.
        values.emplace_back(word.substr(0, equals), numbers);
    }
    return values;
}

// After each preset, every reset name and tiltX must hold its expected value, and so must every
// value the look names. The list ends with -1, which, like 0 and 11, gets look 0. Because -1 <= 7,
// it also resets tiltX.
TEST(InstanceEdits, PresetsLeaveTheLooksValues) {
    // 11 lies outside the looks and gets the standard look's values, without the tilt reset.
    const int presets[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, -1};
    const Outcome o = run(realBundle(), [&](ofxhost::Instance& instance, std::string& out) {
        for (int preset : presets) {
            // The trace tags every failure inside the loop with the preset being checked.
            SCOPED_TRACE("preset " + std::to_string(preset));
            // Everything the reset touches starts away from its reset value.
            for (const char* name : kResetNames) instance.setValue(name, {1}, false);
            // tiltX starts at 0.5, so reading 0.5 back after presets 8 to 11 shows that the
            // plug-in left it alone.
            instance.setValue("tiltX", {0.5}, false);
            instance.setValue("preset", {double(preset)});

            // The expected state starts as the reset: every name in kResetNames at 0.
            std::vector<std::pair<std::string, std::vector<double>>> expected;
            for (const char* name : kResetNames) expected.push_back({name, {0}});
            // tiltX is reset to 0 only for presets up to 7; otherwise it must still hold the 0.5
            // set above.
            expected.push_back({"tiltX", {preset <= 7 ? 0.0 : 0.5}});
            // Only presets 1 to 10 have their own look; 0, 11 and -1 all take look 0's values.
            const auto look = parseLook(kLookValues[preset >= 1 && preset <= 10 ? preset : 0]);
            for (const auto& [name, value] : look) {
                // A look value that names a reset entry replaces it in place. For example, look
                // 1's landStyle=3 overrides landStyle=0. Other names are appended, so each name is
                // checked once, with its final value.
                auto same = std::find_if(expected.begin(), expected.end(),
                                         [&](const auto& entry) { return entry.first == name; });
                if (same != expected.end()) {
                    same->second = value;
                } else {
                    expected.push_back({name, value});
                }
            }
            // The size check comes first, so a colour with four parts and a scalar cannot be mixed
            // up before indexing.
            for (const auto& [name, value] : expected) {
                const std::vector<double> held = instance.value(name, 0);
                // An ASSERT failure returns from the lambda only. The remaining presets then never
                // reach out, and the check on o.out below fails as well.
                ASSERT_EQ(held.size(), value.size()) << name;
                for (size_t i = 0; i < value.size(); ++i) {
                    // A tolerance of 1e-9 allows for the round trip through double while still
                    // telling apart any two decimals in the tables.
                    EXPECT_NEAR(held[i], value[i], 1e-9) << name << "[" << i << "]";
                }
            }
            // Each preset's number is appended only after all its values have matched.
            out += std::to_string(preset) + " ";
        }
    });
    // The full list, -1 included, proves that every preset ran all its checks.
    EXPECT_EQ(o.out, "0 1 2 3 4 5 6 7 8 9 10 11 -1 ");
}

// The host is made to fail every read of "preset". Setting 6 must then write look 0 with the tilt
// reset and log preset 0.
TEST(InstanceEdits, UnreadablePresetAppliesTheStandardLook) {
    ofxhost::InstanceOptions options;
    // Only reads of the named parameter fail; the set itself still goes through and triggers the
    // plug-in.
    options.faults.failingReads = {"preset"};
    const Outcome o = run(realBundle(), options, [](ofxhost::Instance& instance, std::string& out) {
        instance.clearRecords();
        instance.setValue("preset", {6});
        out = pluginWrites(instance);
    });
    // The written names match preset 0 exactly, including "tiltX ", even though 6 was set.
    EXPECT_EQ(o.out, std::string(kResetThroughDepthBlur) + "tiltX " + kResetAfterTilt + kLooks[0]);
    EXPECT_EQ(o.logged("Preset 0 angewandt").size(), 1u);
}

// Sum of every property value the plug-in has written into the parameters.
int propertyWrites(const ofxhost::Instance& instance, const std::vector<std::string>& names) {
    // The per-parameter counts from pluginWrites() are summed over the given names only.
    int writes = 0;
    // These counts cover property writes such as visibility, not value changes.
    for (const std::string& name : names) writes += instance.paramProperties(name).pluginWrites();
    return writes;
}

// Workspace 3 with detail 1 decides which of eight parameters are hidden. A later pass that finds
// nothing new to change must write no property at all. Switching routeMode must then disable
// routeStations.
TEST(InstanceEdits, VisibilityPassWritesOnlyChanges) {
    const Outcome o = run(realBundle(), [](ofxhost::Instance& instance, std::string& out) {
        const std::vector<std::string> names = {"regionGroup", "regionShow", "placesGroup", "placesShow",
                                                "labelColour", "routeStations", "tiltX", "routeEmbedded"};
        // Each parameter adds one digit, 1 when OfxParamPropSecret is set, in the order of names.
        auto secret = [&](const std::string& name) {
            return std::to_string(instance.paramProperties(name).getInt("OfxParamPropSecret"));
        };
        instance.setValue("inspectorWorkspace", {3});
        instance.setValue("inspectorDetail", {1});
        for (const std::string& name : names) out += secret(name);
        out += "|";
        const int before = propertyWrites(instance, names);
        // Setting drawBorders to the value it already holds runs the plug-in's reaction again
        // without changing what should be visible.
        instance.setValue("drawBorders", instance.value("drawBorders", 0));
        // The difference counts property writes made by that pass alone, and the expected 0 means
        // unchanged visibility is not rewritten.
        out += std::to_string(propertyWrites(instance, names) - before) + "|";
        instance.setValue("routeMode", {2});
        // This adds the final digit of the expected string: routeStations' enabled flag after
        // routeMode 2.
        out += std::to_string(instance.paramProperties("routeStations").getInt("OfxParamPropEnabled"));
    });
    // Workspace 3: the places group stays; the region group and its members, the route and view
    // controls go; routeEmbedded is always hidden.
    EXPECT_EQ(o.out, "11000111|0|0");
}

// The route status is read after each step, and the steps go in this order. First the initial
// state, then routeMode 2 and routeMode 1. Next the example-route button, the region fields it
// sets and the stored route's prefix. Then a stored route that cannot be read, and last a route
// file given without a folder.
TEST(InstanceEdits, RouteStatusTexts) {
    const Outcome o = run(realBundle(), [](ofxhost::Instance& instance, std::string& out) {
        out += instance.stringValue("routeInfo", 0) + "|";
        instance.setValue("routeMode", {2});
        out += instance.stringValue("routeInfo", 0) + "|";
        instance.setValue("routeMode", {1});
        out += instance.stringValue("routeInfo", 0) + "|";
        instance.pressButton("routeExample");
        out += instance.stringValue("routeInfo", 0) + "|";
        // std::to_string of a double prints six decimals, so regionSource 4 and regionShow 1
        // appear as "4.000000" and "1.000000" back to back.
        out += std::to_string(instance.value("regionSource", 0)[0]) + std::to_string(instance.value("regionShow", 0)[0]);
        // rfind with start 0 matches only at the beginning, so this yields 1 when the stored route
        // starts with "OTR1:".
        out += "|" + std::to_string(instance.stringValue("routeEmbedded", 0).rfind("OTR1:", 0) == 0) + "|";
        // The stored text is replaced with one that has the right prefix but no usable route.
        instance.setString("routeEmbedded", "OTR1:zz");
        out += instance.stringValue("routeInfo", 0) + "|" + instance.stringValue("routeEmbedded", 0) + "|";
        // The route file is given without a folder; the expected results show the stored route
        // cleared and the status naming the file.
        instance.setString("routeFile", "route.otd");
        out += instance.stringValue("routeEmbedded", 0) + "|" + instance.stringValue("routeInfo", 0);
    });
    // Splitting on '|' yields ten parts, because the last text has no '|' after it. An empty text,
    // such as the cleared stored route, still counts as a part.
    std::vector<std::string> parts;
    std::stringstream in(o.out);
    for (std::string part; std::getline(in, part, '|');) parts.push_back(part);
    ASSERT_EQ(parts.size(), 10u) << o.out;
    EXPECT_EQ(parts[0], "Luftlinie: geografischer Bogen zwischen Stationen.");
    EXPECT_EQ(parts[1], "„Ort und Route suchen …“ öffnen, Stationen auswählen und berechnen. Internet "
                        "erforderlich. Danach Letzte Route laden.");
    EXPECT_EQ(parts[2], "Routenstatus\nTechnische Details:\nZuerst eine Ortskarte laden.");
    // The example route was made here: its status names that, not an online service.
    const std::string ready = "Route bereit · ";
    const std::string stored = " km · Beispieldaten, erzeugt von Orbiterra. Geometrie im Projekt gespeichert.";
    // The ready status must start with the fixed prefix and end with the fixed suffix. The size
    // check leaves at least one byte between them for the distance.
    EXPECT_EQ(parts[3].rfind(ready, 0), 0u) << parts[3];
    ASSERT_GT(parts[3].size(), ready.size() + stored.size());
    EXPECT_EQ(parts[3].substr(parts[3].size() - stored.size()), stored);
    EXPECT_EQ(parts[4], "4.0000001.000000");
    EXPECT_EQ(parts[5], "1");
    EXPECT_EQ(parts[6].rfind("Routenstatus\nTechnische Details:\n", 0), 0u) << parts[6];
    EXPECT_GT(parts[6].size(), std::string("Routenstatus\nTechnische Details:\n").size());
    EXPECT_EQ(parts[7], "OTR1:zz");
    // A route file without a folder is no package: nothing loads, the stored route is dropped and
    // the status says why.
    EXPECT_EQ(parts[8], "");
    EXPECT_EQ(parts[9], "Routenstatus\nTechnische Details:\n"
                        "Routendatei ohne vollständigen Pfad (er muss mit / beginnen): route.otd");
}

// A bundle of the real plug-in whose search app is a stand-in recording its arguments.
class TempBundle {
public:
    // The constructor copies the real plug-in binary into a bundle layout inside a fresh temporary
    // folder. With withApp, it also writes a shell script in the tools place that writes each of
    // its arguments on its own line. The script writes to record plus ".tmp" and then renames it
    // to record, so the file appears only once it is complete.
    explicit TempBundle(bool withApp) {
        std::string pattern = (fs::temp_directory_path() / "bundle.XXXXXX").string();
        // A constructor cannot use ASSERT, so a failed mkdtemp throws.
        if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp");
        root = pattern;
        const fs::path contents = root / "Orbiterra.ofx.bundle" / "Contents";
        fs::create_directories(contents / "Linux-x86-64");
        fs::create_directories(contents / "Resources" / "tools");
        fs::copy_file(fs::path(realBundle()) / "Contents" / "Linux-x86-64" / "Orbiterra.ofx",
                      contents / "Linux-x86-64" / "Orbiterra.ofx");
        record = (root / "arguments.txt").string();
        if (withApp) {
            const fs::path app = contents / "Resources" / "tools" / "Orbiterra-Orte";
            std::ofstream(app) << "#!/bin/sh\nfor a in \"$@\"; do echo \"$a\"; done > '" << record << ".tmp'\nmv '"
                               << record << ".tmp' '" << record << "'\n";
            // Replacing the permissions with owner_all makes the script executable for the test's
            // user.
            fs::permissions(app, fs::perms::owner_all);
        }
    }
    ~TempBundle() { fs::remove_all(root); }
    std::string bundle() const { return (root / "Orbiterra.ofx.bundle").string(); }
    // arguments() polls up to 500 times at 10 ms, about 5 s, for the record to appear. It returns
    // the file's text, or an empty string if none appears. Removing the record afterwards makes
    // the next call wait for a new start.
    std::string arguments() const {
        for (int i = 0; i < 500 && !fs::exists(record); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        std::ifstream in(record);
        std::stringstream text;
        text << in.rdbuf();
        fs::remove(record);
        return text.str();
    }
    fs::path root;
    std::string record;
};

// "0" when the host process has no child left after a start, running or ended.
std::string childrenLeft() {
    // waitpid with -1 and WNOHANG fails with ECHILD only when the process has no child at all. A
    // running child, or an ended child not yet waited for, gives "1".
    errno = 0;
    return ::waitpid(-1, nullptr, WNOHANG) < 0 && errno == ECHILD ? "0" : "1";
}

// Each button must start the search app and leave the host process with no child. The region
// import gives no arguments, so the record is empty, while route planning gives "--route". Each
// button must also set its own hint text.
TEST(InstanceEdits, SearchAppStartsWithTheModesArguments) {
    TempBundle temp(true);
    const Outcome o = run(temp.bundle(), [&](ofxhost::Instance& instance, std::string& out) {
        instance.pressButton("regionImport");
        out += childrenLeft() + temp.arguments() + "|" + instance.stringValue("regionInfo", 0) + "|";
        instance.pressButton("routePlan");
        out += childrenLeft() + temp.arguments() + "|" + instance.stringValue("routeInfo", 0);
    });
    // The first segment is "0" and then an empty record; the second is "0" and then "--route" with
    // its line feed.
    EXPECT_EQ(o.out, "0|Ort im Suchfenster auswählen und herunterladen. Danach hier Letzten Import laden wählen.|"
                     "0--route\n|„Ort und Route suchen …“ öffnen, Stationen auswählen und berechnen. Internet "
                     "erforderlich. Danach Letzte Route laden.");
}

// A file in the app's place that is neither executable nor a program must produce the
// could-not-open message in regionInfo. It must also leave no child behind.
TEST(InstanceEdits, SearchAppThatDoesNotStartIsReported) {
    TempBundle temp(false);
    const fs::path app = fs::path(temp.bundle()) / "Contents" / "Resources" / "tools" / "Orbiterra-Orte";
    std::ofstream(app) << "not a program";
    fs::permissions(app, fs::perms::owner_read | fs::perms::owner_write);
    const Outcome o = run(temp.bundle(), [](ofxhost::Instance& instance, std::string& out) {
        instance.pressButton("regionImport");
        out += instance.stringValue("regionInfo", 0) + "|" + childrenLeft();
    });
    EXPECT_EQ(o.out, "Das Suchfenster konnte nicht geöffnet werden. Bitte Pluginpaket prüfen.|0");
}

// With no app file at all, pressing the route planning button reports the missing app in
// regionInfo, not in routeInfo.
TEST(InstanceEdits, MissingSearchAppIsReported) {
    TempBundle temp(false);
    const Outcome o = run(temp.bundle(), [](ofxhost::Instance& instance, std::string& out) {
        instance.pressButton("routePlan");
        out += instance.stringValue("regionInfo", 0);
    });
    EXPECT_EQ(o.out, "Das mitgelieferte Suchfenster Orbiterra-Orte fehlt. Bitte das vollständige Pluginpaket installieren.");
}

// Last import with no hand-over file must give the no-import hint. With a hand-over naming a real
// origin.otd, it must set regionFile inside exactly one edit block.
TEST(InstanceEdits, LastImportReadsTheHandOverInsideOneEditBlock) {
    const Outcome o = run(realBundle(), [](ofxhost::Instance& instance, std::string& out) {
        // The folder matches where handOverPath looks for the hand-over files under HOME.
        const std::string folder = std::string(std::getenv("HOME")) + "/Library/Application Support/Orbiterra";
        fs::create_directories(folder);
        instance.pressButton("regionUseImport");
        out += instance.stringValue("regionInfo", 0) + "|";
        const std::string origin = std::string(ORBITERRA_TEST_RESOURCES_DIR) + "/maps/hamburg/origin.otd";
        std::ofstream(folder + "/last-import.txt") << origin << "\n";
        instance.clearRecords();
        instance.pressButton("regionUseImport");
        out += instance.stringValue("regionFile", 0) == origin ? "file|" : "nofile|";
        // A begin record prints as "+" with its name. The end record adds only "-" because it has
        // no name, so one block reads "+name-".
        for (const ofxhost::EditRecord& edit : instance.edits()) out += (edit.begin ? "+" : "-") + edit.name;
        // 18 bytes cover exactly the "Eigene Ortsdaten: " prefix; what follows it is not compared.
        out += "|" + instance.stringValue("regionInfo", 0).substr(0, 18);
    });
    EXPECT_EQ(o.out, "Noch kein gültiger Import vorhanden. Zuerst Ort suchen öffnen und den Download abschließen.|"
                     "file|+Importierten Ort laden-|Eigene Ortsdaten: ");
}

// Last route is pressed three times: first without HOME, then with a hand-over naming a non-route
// file, and then with a valid route file. The last press must load inside one edit block and
// switch the mode and region parameters to the values checked here.
TEST(InstanceEdits, LastRouteReadsTheHandOverAndLoadsInItsEditBlock) {
    const Outcome o = run(realBundle(), [](ofxhost::Instance& instance, std::string& out) {
        const std::string home = std::getenv("HOME");
        const std::string folder = home + "/Library/Application Support/Orbiterra";
        const std::string resources = ORBITERRA_TEST_RESOURCES_DIR;
        fs::create_directories(folder);
        // Without HOME nothing is read and nothing is written.
        std::ofstream(folder + "/last-route.txt") << resources << "/maps/world-route/route.otd\n";
        ::unsetenv("HOME");
        instance.clearRecords();
        // HOME is restored right after this press, so only the read during the press runs without
        // it. The expected 0 edits and the unchanged straight-line text show that nothing was
        // touched.
        instance.pressButton("routeUseImport");
        ::setenv("HOME", home.c_str(), 1);
        out += std::to_string(instance.edits().size()) + " " + instance.stringValue("routeInfo", 0) + "|";
        // A hand-over that names something other than a route file is no hand-over.
        std::ofstream(folder + "/last-route.txt") << resources << "/maps/world-route/basemap/origin.otd\n";
        // The hand-over now names origin.otd, whose last component is not route.otd, so the
        // no-route hint appears.
        instance.pressButton("routeUseImport");
        out += instance.stringValue("routeInfo", 0) + "|";

        std::ofstream(folder + "/last-route.txt") << resources << "/maps/world-route/route.otd\n";
        instance.clearRecords();
        instance.pressButton("routeUseImport");
        for (const ofxhost::EditRecord& edit : instance.edits()) out += (edit.begin ? "+" : "-") + edit.name;
        // The routeFile check comes first, then routeMode, regionSource, regionShow and
        // regionStyle as integers; the expected values are "1 2 3 1 1".
        out += "|" + std::to_string(instance.stringValue("routeFile", 0) == resources + "/maps/world-route/route.otd");
        for (const char* name : {"routeMode", "regionSource", "regionShow", "regionStyle"})
            out += " " + std::to_string(int(instance.value(name, 0)[0]));
        // substr counts bytes, and "·" and "ß" each take two in UTF-8. So 16 and 22 bytes cover
        // exactly "Route bereit · " and "Online-Straßenkarte: ".
        out += "|" + instance.stringValue("routeInfo", 0).substr(0, 16) + "|" +
               instance.stringValue("regionInfo", 0).substr(0, 22);
    });
    EXPECT_EQ(o.out, "0 Luftlinie: geografischer Bogen zwischen Stationen.|"
                     "Noch keine Route vorhanden. „Ort und Route suchen …“ öffnen, Stationen wählen und berechnen.|"
                     "+Online-Route laden-|1 2 3 1 1|Route bereit · |Online-Straßenkarte: ");
}

// Both hand-over files become named pipes that nobody writes. Both buttons must still return, open
// no edit block, and show the same hints as when the files are missing.
TEST(InstanceEdits, HandOverFilesThatArePipesGiveTheNoHandOverHint) {
    const Outcome o = run(realBundle(), [](ofxhost::Instance& instance, std::string& out) {
        // A read that blocks on a pipe ends this child instead of hanging the test.
        ::alarm(30);
        const std::string folder = std::string(std::getenv("HOME")) + "/Library/Application Support/Orbiterra";
        fs::create_directories(folder);
        // The hints for a missing hand-over, to compare with.
        instance.pressButton("regionUseImport");
        instance.pressButton("routeUseImport");
        const std::string noImport = instance.stringValue("regionInfo", 0);
        const std::string noRoute = instance.stringValue("routeInfo", 0);
        // mkfifo fails if the path already exists, so the earlier presses must not have created
        // the files. A failure throws because the lambda cannot use ASSERT.
        if (::mkfifo((folder + "/last-import.txt").c_str(), 0644) != 0 ||
            ::mkfifo((folder + "/last-route.txt").c_str(), 0644) != 0)
            throw std::runtime_error("mkfifo");
        // The hint texts are emptied first. Matching hints afterwards then show that the presses
        // wrote them again, rather than leaving the old text in place.
        instance.setString("regionInfo", "", false);
        instance.setString("routeInfo", "", false);
        instance.clearRecords();
        instance.pressButton("regionUseImport");
        instance.pressButton("routeUseImport");
        out += std::to_string(instance.edits().size()) + "|";
        // The non-empty check keeps two empty texts from counting as a match.
        out += std::to_string(instance.stringValue("regionInfo", 0) == noImport && !noImport.empty()) + "|";
        out += std::to_string(instance.stringValue("routeInfo", 0) == noRoute && !noRoute.empty());
    });
    EXPECT_EQ(o.out, "0|1|1");
}

}  // namespace

/*
 * Decides whether an inspector control is shown, from the workspace, the detail level and the
 * controller values and animation recorded in State. visible first applies fixed exceptions and
 * the region group's own rules, then lets each workspace admit its group. It next hides controls
 * that do not fit the projection or an unused custom curve. Only while the compact filter is on
 * does it walk kCompactRules, where any covering rule whose test fails hides the control. An
 * animating controller passes every test on it, so its dependants stay visible.
 */
#include "instance/visibility_rules.hpp"

#include <algorithm>

namespace ot::inspector {

namespace {

// Shown only with regionCustomColours on or animating, or with the compact filter off.
constexpr std::string_view kRegionColours[] = {"regionRoadColour",     "regionCasingColour", "regionParkColour",
                                               "regionBuildingColour", "regionUrbanColour",  "regionAgriculturalColour"};

// With the filter on these are hidden in workspace 2, while workspace 6 admits them from any
// group.
constexpr std::string_view kDataControls[] = {"valueMin",       "valueMax",       "dimOthers",      "countryValues",
                                              "countryColours", "valueLowColour", "valueHighColour"};

// In workspace 0 with the filter on, only these grouped names pass the workspace stage; the
// static_assert fails to compile if the list length changes.
constexpr std::string_view kCompactCore[] = {
    "projection",  "zoom",         "lon",          "lat",          "landColour",     "waterColour",
    "drawBorders", "showLabels",   "placesShow",   "markCountry",  "jumpToCountry",  "markColour",
    "routeShow",   "routeStations", "routeProgress", "routeMode",  "routeExample",   "routePlan",
    "routeUseImport", "routeFile", "routeFit",     "routeHud",     "routePanel",     "routeFollow",
    "routeFollowSmoothing", "routeInfo", "routeEasing", "routeCustomCurve", "routeBezierX1", "routeBezierY1",
    "routeBezierX2", "routeBezierY2"};
static_assert(std::size(kCompactCore) == 32);

// Kept in the compact view only while the control itself animates. flyMinZoom, flyZoomAdjust and
// flyCityZoom also sit in kFlight, so both rules must hold: they show only while animating and
// with flyActive on or animating.
constexpr std::string_view kFineTuning[] = {
    "offsetX",         "offsetY",   "opacity",       "flyMinZoom",      "flyZoomAdjust", "flyCityZoom",
    "labelFontFile",   "labelRank", "placesOutlineColour", "onlyHighlighted", "glowGain", "pointerGlowGain",
    "routeGlowGain",   "shadowOffsetX", "shadowOffsetY", "shadowColour",  "vignetteColour"};
static_assert(std::size(kFineTuning) == 17);

constexpr std::string_view kFlight[] = {"flyFrom",      "flyTo",        "flyProgress",    "flyPullOut",  "flyMinZoom",
                                        "flyZoomAdjust", "flyCityZoom", "flyEasing",      "flyCustomCurve",
                                        "flyBezierX1",  "flyBezierY1",  "flyBezierX2",    "flyBezierY2"};
static_assert(std::size(kFlight) == 13);

// Hidden in the compact view unless pixelEnabled is on.
constexpr std::string_view kPixel[] = {"pixelBlockSize", "pixelDotSpacing", "pixelDotRadius", "pixelRasterColour",
                                       "pixelScanline",  "pixelGlow",       "pixelGlowRadius"};

// While projection is not animating, kGlobeHidden is hidden when its value is 2, and kFlatHidden
// for every other value, including 1, the value assumed when it was not read.
constexpr std::string_view kGlobeHidden[] = {"tiltX", "tiltY", "depthBlur", "depthBlurAmount", "focusPlane"};
constexpr std::string_view kFlatHidden[] = {"starsShow", "starCount", "starColour", "sunShow",
                                            "sunColour", "sunSize",   "globeSpin"};
// In workspaces 0 and 1 each of these stays shown while it is on, before any group filter applies.
constexpr std::string_view kQuickSwitches[] = {"flyActive", "frameCountry", "routeFollow"};
// Hidden unless the matching custom curve switch is on or animating.
constexpr std::string_view kFlyBezier[] = {"flyBezierX1", "flyBezierY1", "flyBezierX2", "flyBezierY2"};
constexpr std::string_view kRouteBezier[] = {"routeBezierX1", "routeBezierY1", "routeBezierX2", "routeBezierY2"};

// What keeps the controls of a row visible.
enum class Test {
    On,            // on(controller, fallback != 0)
    Is,            // is(controller, option, fallback)
    EitherOn,      // on(controller) or on(second)
    SelfAnimates,  // the control itself animates
};

// Which controls a row hides.
enum class Scope {
    Listed,       // the names of the row
    GroupExcept,  // every member of `group` but the names of the row
};

// One rule of the compact filter: the controls of its scope are hidden unless its test holds.
struct HideRule {
    Scope scope;
    // Read only for Scope::GroupExcept.
    std::string_view group;
    std::span<const std::string_view> names;
    Test test;
    std::string_view controller;
    // Read only by Test::EitherOn.
    std::string_view second;
    // Read only by Test::Is, as the option that must be chosen.
    int option;
    // Test::On treats a non-zero value as on when the controller was not read; Test::Is uses it as
    // the assumed value.
    int fallback;
};

// Builds a Listed rule; option, fallback and second default to 0, 0 and empty.
constexpr HideRule listed(std::span<const std::string_view> names, Test test, std::string_view controller,
                          int option = 0, int fallback = 0, std::string_view second = {}) {
    return HideRule{Scope::Listed, {}, names, test, controller, second, option, fallback};
}

// The name lists of the rows, each in a static array so the table can hold spans of them.
constexpr std::string_view kR11[] = {"routeFollowSmoothing"};
constexpr std::string_view kR15[] = {"landColour2"};
constexpr std::string_view kR16[] = {"landOutlineWidth", "landOutlineColour"};
constexpr std::string_view kR17[] = {"shadeBy", "shadeContrast"};
constexpr std::string_view kR18[] = {"dotSpacing", "dotSize"};
constexpr std::string_view kR19[] = {"lightsPerCountry", "lightColour"};
constexpr std::string_view kR20[] = {"meshDensity"};
constexpr std::string_view kR21[] = {"extrudeHeight", "sidewallBrightness"};
constexpr std::string_view kR22[] = {"lakesOwnColour", "lakeColour"};
// lakeColour also sits in kR22, so in the compact view it needs both drawLakes and lakesOwnColour
// on or animating.
constexpr std::string_view kR23[] = {"lakeColour"};
constexpr std::string_view kR24[] = {"borderWidth", "borderColour", "borderGlow", "borderGlowSize", "borderGlowGain"};
constexpr std::string_view kR25[] = {"borderGlowSize", "borderGlowGain"};
constexpr std::string_view kR26[] = {"statesWidth", "statesColour"};
constexpr std::string_view kR27[] = {"gridStyle", "gridAboveLand", "graticuleWidth", "graticuleColour"};
constexpr std::string_view kR28[] = {"graticuleSpacing", "graticuleSpecial", "graticuleSpecialColour"};
constexpr std::string_view kR29[] = {"gridDivisions", "gridAspect", "gridAspectFree"};
constexpr std::string_view kR30[] = {"graticuleSpecialColour"};
// Its rule has fallback 1, so with gridAspect unread 1 is compared with option 5 and the control
// is hidden; it also needs gridMode 2 through kR29.
constexpr std::string_view kR31[] = {"gridAspectFree"};
// Shown with showLabels or infoShow on; labelFontFile, which is also in kFineTuning, must animate
// as well.
constexpr std::string_view kR32[] = {"labelFont", "labelFontFile"};
constexpr std::string_view kR33[] = {"labelMode",  "labelSize",    "labelColour",        "labelRank",
                                     "labelUpper", "labelOutline", "labelOutlineColour", "labelBoxes"};
constexpr std::string_view kR34[] = {"labelOutlineColour"};
constexpr std::string_view kR35[] = {"placesOnly",       "placesMinPop",   "placesDotSize",
                                     "placesTextSize",   "placesDotColour", "placesTextColour",
                                     "placesOutline",    "placesOutlineColour", "placesNames"};
// Its rule uses fallback 1, so an unread placesNames counts as on. placesShow must hold too
// through kR35, and placesOutlineColour must also animate through kFineTuning.
constexpr std::string_view kR36[] = {"placesTextSize", "placesTextColour", "placesOutline", "placesOutlineColour"};
constexpr std::string_view kR37[] = {"glowSize", "glowGain", "glowPulse", "glowPulseSpeed"};
constexpr std::string_view kR38[] = {"glowPulseSpeed"};
constexpr std::string_view kR39[] = {"pointerCountries", "pointerStyle",  "pointerColour",   "pointerWidth",
                                     "pointerRings",     "pointerSpeed",  "pointerRadius",   "pointerGlow",
                                     "pointerGlowSize",  "pointerGlowGain", "pointerDotSize"};
constexpr std::string_view kR40[] = {"pointerWidth"};
constexpr std::string_view kR41[] = {"pointerRings", "pointerSpeed", "pointerRadius"};
constexpr std::string_view kR42[] = {"pointerGlowSize", "pointerGlowGain"};
constexpr std::string_view kR43[] = {"routeFile", "routeFit"};
constexpr std::string_view kR44[] = {"routePanel"};
// Used with Scope::GroupExcept: every other routeGroup member is hidden unless routeShow is on,
// while these four stay outside that rule.
constexpr std::string_view kR45[] = {"routeShow", "routeExample", "routePlan", "routeUseImport"};
constexpr std::string_view kR46[] = {"routeGlowSize", "routeGlowGain"};
constexpr std::string_view kR47[] = {"routeMarkerSize", "routeMarkerColour"};
constexpr std::string_view kR48[] = {"routeStopSize", "routeStopColour"};
constexpr std::string_view kR49[] = {"routeDashLength", "routeDashGap"};
constexpr std::string_view kR50[] = {"routeDotGap"};
// In the same way, every infoGroup member except infoShow is hidden unless infoShow is on.
constexpr std::string_view kR51[] = {"infoShow"};
constexpr std::string_view kR52[] = {"depthBlurAmount", "focusPlane"};
constexpr std::string_view kR53[] = {"vignetteAmount", "vignetteWidth",  "vignetteSoftness", "vignetteShape",
                                     "vignetteAngle",  "vignetteLength", "vignetteColour"};
constexpr std::string_view kR54[] = {"vignetteAngle", "vignetteLength"};
constexpr std::string_view kR55[] = {"shadowSize", "shadowOffsetY", "shadowOpacity", "shadowOffsetX", "shadowColour"};
constexpr std::string_view kR56[] = {"dnDate", "dnHour", "dnDarkness", "dnTwilight", "dnColour"};
constexpr std::string_view kR57[] = {"starCount", "starColour"};
constexpr std::string_view kR58[] = {"sunColour", "sunSize"};
constexpr std::string_view kR59[] = {"anaglyphOffset"};
constexpr std::string_view kR60[] = {"grainSize"};

// The rules that apply only while the compact filter is on, in the order they are tried.
constexpr HideRule kCompactRules[] = {
    listed(kR11, Test::On, "routeFollow"),
    listed(kPixel, Test::On, "pixelEnabled"),
    listed(kFineTuning, Test::SelfAnimates, {}),
    listed(kFlight, Test::On, "flyActive"),
    listed(kR15, Test::On, "landGradient"),
    listed(kR16, Test::On, "landOutline"),
    listed(kR17, Test::Is, "landStyle", 1),
    listed(kR18, Test::Is, "landStyle", 2),
    listed(kR19, Test::Is, "landStyle", 3),
    listed(kR20, Test::Is, "landStyle", 4),
    listed(kR21, Test::Is, "landStyle", 5),
    listed(kR22, Test::On, "drawLakes"),
    listed(kR23, Test::On, "lakesOwnColour"),
    listed(kR24, Test::On, "drawBorders"),
    listed(kR25, Test::On, "borderGlow"),
    listed(kR26, Test::On, "statesShow"),
    listed(kR27, Test::On, "gridMode"),
    listed(kR28, Test::Is, "gridMode", 1),
    listed(kR29, Test::Is, "gridMode", 2),
    listed(kR30, Test::On, "graticuleSpecial"),
    listed(kR31, Test::Is, "gridAspect", 5, 1),
    listed(kR32, Test::EitherOn, "showLabels", 0, 0, "infoShow"),
    listed(kR33, Test::On, "showLabels"),
    listed(kR34, Test::EitherOn, "labelOutline", 0, 0, "labelBoxes"),
    listed(kR35, Test::On, "placesShow"),
    listed(kR36, Test::On, "placesNames", 0, 1),
    listed(kR37, Test::On, "markGlow"),
    listed(kR38, Test::On, "glowPulse"),
    listed(kR39, Test::On, "pointerShow"),
    listed(kR40, Test::Is, "pointerStyle", 1),
    listed(kR41, Test::Is, "pointerStyle", 2),
    listed(kR42, Test::On, "pointerGlow"),
    listed(kR43, Test::Is, "routeMode", 2),
    listed(kR44, Test::On, "routeHud"),
    HideRule{Scope::GroupExcept, "routeGroup", kR45, Test::On, "routeShow", {}, 0, 0},
    listed(kR46, Test::On, "routeGlow"),
    listed(kR47, Test::On, "routeMarker"),
    listed(kR48, Test::On, "routeStops"),
    listed(kR49, Test::Is, "routeLineStyle", 1),
    listed(kR50, Test::Is, "routeLineStyle", 2),
    HideRule{Scope::GroupExcept, "infoGroup", kR51, Test::On, "infoShow", {}, 0, 0},
    listed(kR52, Test::On, "depthBlur"),
    listed(kR53, Test::On, "vignette"),
    listed(kR54, Test::Is, "vignetteShape", 1),
    listed(kR55, Test::On, "landShadow"),
    listed(kR56, Test::On, "dayNight"),
    listed(kR57, Test::On, "starsShow"),
    listed(kR58, Test::On, "sunShow"),
    listed(kR59, Test::On, "anaglyph"),
    listed(kR60, Test::On, "grain"),
};
// Rules 11 to 60 of the chain: one row each.
static_assert(std::size(kCompactRules) == 50);

// A GroupExcept rule covers the members of its group that are not in its names; a Listed rule
// covers its names whatever their group.
bool covers(const HideRule& rule, std::string_view name, std::string_view group) {
    if (rule.scope == Scope::GroupExcept) return group == rule.group && !oneOf(name, rule.names);
    return oneOf(name, rule.names);
}

// True when the rule lets the control stay; the return after the switch is reached only by a value
// outside the four tests.
bool holds(const HideRule& rule, std::string_view name, const State& state) {
    switch (rule.test) {
    case Test::On: return state.on(rule.controller, rule.fallback != 0);
    case Test::Is: return state.choice(rule.controller, rule.option, rule.fallback);
    case Test::EitherOn: return state.on(rule.controller, false) || state.on(rule.second, false);
    case Test::SelfAnimates: return state.animates(name);
    }
    return true;
}

}  // namespace

// updateVisibility reads values into State only for the names that refreshes finds here, and
// records animation for every control; any other name takes the fallback in on and choice.
const std::array<std::string_view, 49> kControllers = {
    "inspectorWorkspace", "inspectorDetail", "projection",     "flyActive",        "frameCountry",
    "regionSource",       "pixelEnabled",    "regionCustomColours", "landStyle",   "landGradient",
    "landOutline",        "drawLakes",       "lakesOwnColour", "drawBorders",      "borderGlow",
    "statesShow",         "gridMode",        "gridAspect",     "graticuleSpecial", "showLabels",
    "infoShow",           "labelOutline",    "labelBoxes",     "placesShow",       "placesNames",
    "markGlow",           "glowPulse",       "pointerShow",    "pointerStyle",     "pointerGlow",
    "routeShow",          "routeLineStyle",  "routeGlow",      "routeMarker",      "routeStops",
    "routeMode",          "routeFollow",     "routeHud",       "flyCustomCurve",   "routeCustomCurve",
    "depthBlur",          "vignette",        "vignetteShape",  "landShadow",       "dayNight",
    "starsShow",          "sunShow",         "grain",          "anaglyph"};

bool State::animates(std::string_view name) const { return animating.find(name) != animating.end(); }

double State::value(std::string_view name, double fallback) const {
    auto it = values.find(name);
    return it == values.end() ? fallback : it->second;
}

// Animating counts as on; otherwise the read value, or 1 or 0 from the fallback, is compared with
// 0, so an unread name with fallback true is on.
bool State::on(std::string_view name, bool fallback) const {
    return animates(name) || value(name, fallback ? 1.0 : 0.0) != 0.0;
}

// Animating passes; otherwise the read value, or the fallback, must equal option, so an unread
// gridAspect with fallback 1 never equals 5.
bool State::choice(std::string_view name, int option, int fallback) const {
    return animates(name) || value(name, fallback) == option;
}

bool oneOf(std::string_view name, std::span<const std::string_view> names) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

bool dataControl(std::string_view name) { return oneOf(name, kDataControls); }

bool refreshes(std::string_view name) { return oneOf(name, kControllers); }

bool visible(std::string_view name, std::string_view group, const State& state) {
    // A negative workspace reads as a large unsigned number and so shows everything.
    const unsigned workspace = static_cast<unsigned>(state.workspace);
    // The filter is off for ungrouped controls, for workspaces above 7 and for any detail other
    // than 0; workspace 0 with detail 0 and a group turns it on.
    const bool filterOff = group.empty() || workspace > 7 || state.detail != 0;
    const bool filterOn = !filterOff;

    // These exceptions come before every workspace, projection and compact rule.
    if (name == "showMapCredits") return true;
    if (name == "routeEmbedded") return false;
    if (group == "helpGroup" || group == "presetGroup") return true;

    // Region controls never reach the later stages: after the colour and file checks they show
    // only in workspaces 0 to 2 or above 7. regionFile needs regionSource 0, which is assumed when
    // unread, or an animating regionSource.
    if (group == "regionGroup") {
        if (oneOf(name, kRegionColours) && !(state.on("regionCustomColours", false) || filterOff)) return false;
        if (name == "regionFile" && !state.choice("regionSource", 0, 0)) return false;
        return workspace <= 2 || workspace > 7;
    }

    // The camera switches stay reachable from the quick workspaces while they are on.
    if (workspace == 0 || workspace == 1) {
        if (oneOf(name, kQuickSwitches) && state.on(name, false)) return true;
        if (name == "routeFollowSmoothing" && state.on("routeFollow", false)) return true;
    }

    if (!group.empty()) {
        // Workspaces 1 to 5 and 7 admit one group each, 6 admits the info group plus data controls
        // from any group, and 0 admits every group, cut to kCompactCore when the filter is on; 8
        // and above admit all.
        switch (std::min(workspace, 8u)) {
        case 0:
            if (filterOn && !oneOf(name, kCompactCore)) return false;
            break;
        case 1:
            if (group != "viewGroup") return false;
            break;
        case 2:
            if (group != "styleGroup") return false;
            if (filterOn && dataControl(name)) return false;
            break;
        case 3:
            if (group != "placesGroup") return false;
            break;
        case 4:
            if (group != "markGroup") return false;
            break;
        case 5:
            if (group != "routeGroup") return false;
            break;
        case 6:
            if (group != "infoGroup" && !dataControl(name)) return false;
            break;
        case 7:
            if (group != "depthGroup") return false;
            break;
        default:
            break;
        }
    }

    // An animating projection hides neither set, since its value can differ over time.
    if (!state.animates("projection")) {
        if (state.choice("projection", 2, 1)) {
            if (oneOf(name, kGlobeHidden)) return false;
        } else if (oneOf(name, kFlatHidden)) {
            return false;
        }
    }
    if (oneOf(name, kFlyBezier) && !state.on("flyCustomCurve", false)) return false;
    if (oneOf(name, kRouteBezier) && !state.on("routeCustomCurve", false)) return false;

    if (filterOff) return true;
    // Every covering rule is checked and one failing test hides the control, so a control covered
    // by two rules needs both tests to pass.
    for (const HideRule& rule : kCompactRules) {
        if (covers(rule, name, group) && !holds(rule, name, state)) return false;
    }
    return true;
}

}  // namespace ot::inspector

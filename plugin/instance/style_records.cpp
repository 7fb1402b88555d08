// The map engine's style records, filled from the parameters at the frame's time, with the
// conversions, clamps and fallbacks of each field.

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>

#include "instance/frame.hpp"
#include "instance/param_readers.hpp"
#include "ot/log.hpp"
#include "ot/name_list.hpp"
#include "resources/resource_path.hpp"

namespace {

// An out-of-range option snaps to the nearest end: 7 in 0..5 becomes 5, and -2 becomes 0.
int clampChoice(int value, int lo, int hi) { return std::clamp(value, lo, hi); }
// Options whose only values are 0, 1 and 2; anything else draws as 0.
int zeroOneTwo(int value) { return value == 1 || value == 2 ? value : 0; }

// Each fixed option gives a width-to-height ratio, for example option 2 gives 4/3 ≈ 1.333.
// kMissing, which no option uses, is the fallback given to pchoice, so an unreadable choice gives
// a square grid rather than option 0's 16/9. Any option above 4 reads the free ratio parameter,
// whose fallback is 1.777778.
double gridAspectOf(OFX::ChoiceParam* choice, OFX::DoubleParam* free, double t) {
    constexpr int kMissing = -1000;
    const int option = pchoice(choice, t, kMissing);
    switch (option) {
        case kMissing: return 1.0;
        case 0: return 16.0 / 9.0;
        case 1: return 1.0;
        case 2: return 4.0 / 3.0;
        case 3: return 7.0 / 3.0;
        case 4: return 9.0 / 16.0;
        default: return pget(free, t, 1.777778);
    }
}

// "JJJJ-MM-TT": each number read as atoi reads it; the separators are not looked at.
void readDate(const std::string& text, ot::MapStyle& style) {
    // Texts shorter than ten characters leave the style's date fields as they were, without a
    // warning. The numbers are read at offsets 0, 5 and 8.
    if (text.size() < 10) return;
    auto number = [&](size_t from, size_t length) { return std::atoi(text.substr(from, length).c_str()); };
    const int year = number(0, 4);
    const int month = number(5, 2);
    const int day = number(8, 2);
    // The day is checked only against 1..31, not against the month's length. Values out of range
    // keep the previous date and log the text.
    if (year >= 1583 && year <= 3999 && month >= 1 && month <= 12 && day >= 1 && day <= 31) {
        style.dnYear = year;
        style.dnMonth = month;
        style.dnDay = day;
    } else {
        ot::logWrite("WARN ", "render: Datum '%s' unlesbar, erwartet JJJJ-MM-TT", text.c_str());
    }
}

// A list parameter as the engine uses it: repeats merged and cut at ot::kMaxListNames names. The
// log says what was left out, so that a list that looks complete in the node is not a mystery.
std::string boundedList(const char* id, const std::string& text, ot::Repeats repeats) {
    // A list with no repeats and nothing cut returns its original text, spacing included. Only a
    // list that changed is rebuilt from its remaining names.
    const ot::NameList list = ot::boundedNameList(text, repeats);
    if (list.repeats == 0 && list.leftOut == 0) return text;
    ot::logWrite("WARN ", "render: %s: %zu Wiederholung(en) zusammengefasst, %zu Name(n) nach den ersten %zu ausgelassen",
                 id, list.repeats, list.leftOut, ot::kMaxListNames);
    return ot::joinedNames(list.names);
}

// The map opacity clamped to 0..1, used as a factor on alpha values. Overlays that multiply by it
// fade together with the map: an alpha of 0.8 at opacity 0.5 becomes 0.4.
double unitOpacity(const ot::MapStyle& style) { return std::clamp(style.opacity, 0.0, 1.0); }

// Font files by labelFont option. labelFontPath uses index 0 for any option outside the array.
constexpr std::array<const char*, 5> kF{"Inter.ttf", "ArchivoNarrow.ttf", "SourceSerif4.ttf", "SpaceGrotesk.ttf",
                                        "JetBrainsMono.ttf"};

}  // namespace

// Fills frame.studio, frame.opacityValue and every map style field at the frame's time. The
// make...Style methods read frame.mapStyle (time, colours, opacity) and frame.studio, so this has
// to run first in a frame.
void OrbiterraPlugin::fillMapStyle(Frame& frame) const {
    const double t = frame.t;
    ot::MapStyle& m = frame.mapStyle;

    // The studio look decides by its value at time 0, so an animated switch cannot flip a scene.
    constexpr int kUnread = -1;
    // kUnread is neither 0 nor 1, so an unreadable style choice counts as the classic look.
    const int styleAtZero = pchoice(regionStyleParam, 0.0, kUnread);
    // Route mode 2 also makes a studio scene, and unlike the style choice it is read at the
    // frame's time.
    frame.studio = styleAtZero == 1 || pchoice(routeModeParam, t, 0) == 2;
    frame.opacityValue = pget(opacityParam, t, 1.0);

    // Both choices are clamped into 0..5, so an unknown option draws as the nearest valid one, not
    // as a fallback of 0.
    m.landStyle = clampChoice(pchoice(landStyleParam, t, 0), 0, 5);
    m.shadeBy = clampChoice(pchoice(shadeByParam, t, 0), 0, 5);
    m.shadeContrast = pget(shadeContrastParam, t, 0.7);
    m.extrudeHeight = pget(extrudeHeightParam, t, 18.0);
    m.sidewallBrightness = pget(sidewallBrightnessParam, t, 0.45);
    m.dotSpacing = pget(dotSpacingParam, t, 11.0);
    m.dotSize = pget(dotSizeParam, t, 2.6);
    m.lightsPerCountry = pint(lightsPerCountryParam, t, 40);
    m.lightColour = fetchRgba(lightColourParam, t);
    m.meshDensity = pint(meshDensityParam, t, 7);
    m.waterColour = fetchRgba(waterColourParam, t);
    m.landColour = fetchRgba(landColourParam, t);
    m.markColour = fetchRgba(markColourParam, t);
    m.fillWater = pget(fillWaterParam, t, true);
    m.markCountry = boundedList("markCountry", pstr(markCountryParam, t), ot::Repeats::merged);
    m.onlyHighlighted = pget(onlyHighlightedParam, t, false);
    m.markGlow = pget(markGlowParam, t, false);
    m.glowSize = pget(glowSizeParam, t, 45.0);
    m.glowGain = pget(glowGainParam, t, 1.5);
    m.glowPulse = pget(glowPulseParam, t, 0.0);
    m.glowPulseSpeed = pget(glowPulseSpeedParam, t, 0.6);
    // The frame's clock in seconds drives pulses and other animations. makePointerStyle copies it
    // from here.
    m.time = frame.seconds;
    m.vignette = pget(vignetteParam, t, false);
    m.vignetteAmount = pget(vignetteAmountParam, t, 0.75);
    m.vignetteWidth = pget(vignetteWidthParam, t, 0.5);
    m.vignetteSoftness = pget(vignetteSoftnessParam, t, 0.6);
    m.vignetteColour = fetchRgba(vignetteColourParam, t);
    m.countryColours = pstr(countryColoursParam, t);
    m.countryValues = pstr(countryValuesParam, t);
    m.valueLowColour = fetchRgba(valueLowColourParam, t);
    m.valueHighColour = fetchRgba(valueHighColourParam, t);
    m.valueMin = pget(valueMinParam, t, 0.0);
    m.valueMax = pget(valueMaxParam, t, 0.0);
    m.dimOthers = pget(dimOthersParam, t, 0.0);
    m.dayNight = pget(dayNightParam, t, false);
    // An unreadable date leaves dnYear, dnMonth and dnDay at the values the record already had.
    readDate(pstr(dnDateParam, t), m);
    m.dnHour = pget(dnHourParam, t, 12.0);
    m.dnDarkness = pget(dnDarknessParam, t, 0.6);
    m.dnTwilight = pget(dnTwilightParam, t, 8.0);
    m.dnColour = fetchRgba(dnColourParam, t);
    m.starsShow = pget(starsShowParam, t, false);
    m.starCount = pint(starCountParam, t, 400);
    m.starColour = fetchRgba(starColourParam, t);
    m.sunShow = pget(sunShowParam, t, false);
    m.sunColour = fetchRgba(sunColourParam, t);
    m.sunSize = pget(sunSizeParam, t, 60.0);
    m.landGradient = pget(landGradientParam, t, false);
    m.landColour2 = fetchRgba(landColour2Param, t);
    m.grain = pget(grainParam, t, 0.0);
    m.grainSize = pget(grainSizeParam, t, 1.0);
    m.vignetteShape = pchoice(vignetteShapeParam, t, 0);
    m.vignetteAngle = pget(vignetteAngleParam, t, 20.0);
    m.vignetteLength = pget(vignetteLengthParam, t, 2.5);
    m.depthBlur = pget(depthBlurParam, t, false);
    m.depthBlurAmount = pget(depthBlurAmountParam, t, 0.6);
    m.focusPlane = pget(focusPlaneParam, t, 0.0);
    m.landShadow = pget(landShadowParam, t, false);
    m.shadowSize = pget(shadowSizeParam, t, 24.0);
    m.shadowOffsetX = pget(shadowOffsetXParam, t, 0.0);
    m.shadowOffsetY = pget(shadowOffsetYParam, t, 14.0);
    m.shadowOpacity = pget(shadowOpacityParam, t, 0.55);
    m.shadowColour = fetchRgba(shadowColourParam, t);
    // Both grid choices go through zeroOneTwo, so option 3 or above draws as option 0.
    m.gridMode = zeroOneTwo(pchoice(gridModeParam, t, 0));
    m.gridStyle = zeroOneTwo(pchoice(gridStyleParam, t, 0));
    m.graticuleSpacing = pget(graticuleSpacingParam, t, 20.0);
    m.gridDivisions = pint(gridDivisionsParam, t, 16);
    m.gridAspect = gridAspectOf(gridAspectParam, gridAspectFreeParam, t);
    m.graticuleWidth = pget(graticuleWidthParam, t, 1.0);
    m.graticuleColour = fetchRgba(graticuleColourParam, t);
    m.graticuleSpecial = pget(graticuleSpecialParam, t, false);
    m.graticuleSpecialColour = fetchRgba(graticuleSpecialColourParam, t);
    m.gridAboveLand = pget(gridAboveLandParam, t, false);
    m.drawBorders = pget(drawBordersParam, t, false);
    m.borderWidth = pget(borderWidthParam, t, 1.2);
    m.borderColour = fetchRgba(borderColourParam, t);
    m.borderGlow = pget(borderGlowParam, t, false);
    m.borderGlowSize = pget(borderGlowSizeParam, t, 18.0);
    m.borderGlowGain = pget(borderGlowGainParam, t, 1.0);
    m.landOutline = pget(landOutlineParam, t, false);
    m.landOutlineWidth = pget(landOutlineWidthParam, t, 1.5);
    m.landOutlineColour = fetchRgba(landOutlineColourParam, t);
    // In the studio look the map is drawn fully opaque, and the opacity is applied to the finished
    // scene in applyOpacityAndCopy. Otherwise the map carries the opacity itself, which keeps it
    // from being applied twice.
    m.opacity = frame.studio ? 1.0 : frame.opacityValue;
    const int anaglyph = pchoice(anaglyphParam, t, 0);
    // Anaglyph options outside 0..4 fall back to 0.
    m.anaglyph = anaglyph >= 0 && anaglyph <= 4 ? anaglyph : 0;
    m.anaglyphOffset = pget(anaglyphOffsetParam, t, 6.0);
    m.drawLakes = pget(drawLakesParam, t, true);
    // Lakes take the water colour unless their own colour is switched on.
    m.lakesUseWaterColour = !pget(lakesOwnColourParam, t, false);
    m.lakeColour = fetchRgba(lakeColourParam, t);
}

// Each colour comes from its own parameter when custom colours are on, else from the studio or
// classic set. A tile map forces the studio set. Water and land come from the map style, so the
// regional map matches the world map. Each alpha is then scaled by the map opacity: 0.95 at
// opacity 0.5 becomes 0.475.
ot::RegionalStyle OrbiterraPlugin::makeRegionalStyle(const Frame& frame) const {
    const double t = frame.t;
    const ot::MapStyle& m = frame.mapStyle;
    ot::RegionalStyle r;
    const bool tileMap = frame.region && frame.region->tileMap;
    // The regional style choice is read at time 0, as in fillMapStyle, so an animated switch
    // cannot change the look mid-scene.
    const bool studioLook = pchoice(regionStyleParam, 0.0, 0) == 1 || tileMap;
    const bool custom = pget(regionCustomColoursParam, t, false);
    auto pick = [&](ot::Rgba classic, ot::Rgba studio, OFX::RGBAParam* own) {
        return custom ? fetchRgba(own, t) : studioLook ? studio : classic;
    };
    r.drawRoads = r.drawWater = r.drawParks = r.drawBuildings = true;
    r.roadColour = pick({0.36, 0.43, 0.52, 0.95}, {0.412, 0.467, 0.525, 1}, regionRoadColourParam);
    r.waterColour = m.waterColour;
    r.parkColour = pick({0.12, 0.27, 0.2, 0.95}, {0.157, 0.345, 0.31, 1}, regionParkColourParam);
    r.buildingColour = pick({0.18, 0.22, 0.27, 0.95}, {0.235, 0.294, 0.353, 1}, regionBuildingColourParam);
    r.roadWidth = 1.2;
    r.studio = pchoice(regionStyleParam, 0.0, 0) == 1 || tileMap;
    r.casingColour = pick({0.1, 0.16, 0.22, 1}, {0.114, 0.169, 0.22, 1}, regionCasingColourParam);
    r.landColour = m.landColour;
    r.urbanColour = pick({0.2, 0.27, 0.33, 1}, {0.2, 0.27, 0.33, 1}, regionUrbanColourParam);
    r.agriculturalColour = pick({0.14, 0.31, 0.26, 1}, {0.14, 0.31, 0.26, 1}, regionAgriculturalColourParam);
    r.tileBackground = tileMap;
    const double k = unitOpacity(m);
    // The scaling runs after every colour is chosen, so custom colours fade with the map too.
    for (ot::Rgba* c : {&r.roadColour, &r.waterColour, &r.parkColour, &r.buildingColour, &r.casingColour,
                        &r.landColour, &r.urbanColour, &r.agriculturalColour})
        c->a *= k;
    return r;
}

ot::PointerStyleSet OrbiterraPlugin::makePointerStyle(const Frame& frame) const {
    const double t = frame.t;
    ot::PointerStyleSet p;
    p.pointerShow = true;
    p.pointerCountries = boundedList("pointerCountries", pstr(pointerCountriesParam, t), ot::Repeats::merged);
    p.pointerStyle = clampChoice(pchoice(pointerStyleParam, t, 0), 0, 3);
    p.pointerColour = fetchRgba(pointerColourParam, t);
    p.pointerWidth = pget(pointerWidthParam, t, 2.5);
    p.pointerRings = pint(pointerRingsParam, t, 3);
    p.pointerSpeed = pget(pointerSpeedParam, t, 0.6);
    p.pointerRadius = pget(pointerRadiusParam, t, 60.0);
    p.time = frame.mapStyle.time;
    p.pointerGlow = pget(pointerGlowParam, t, false);
    p.pointerGlowSize = pget(pointerGlowSizeParam, t, 30.0);
    p.pointerGlowGain = pget(pointerGlowGainParam, t, 1.2);
    p.pointerDotSize = pget(pointerDotSizeParam, t, 14.0);
    return p;
}

// When the snapshot is good, geometry and stationPoints point into frame.snapshot's result. The
// style must not be used after the frame lets go of that snapshot.
ot::RouteStyle OrbiterraPlugin::makeRouteStyle(const Frame& frame) const {
    const double t = frame.t;
    ot::RouteStyle r;
    r.routeShow = true;
    r.routeStations = boundedList("routeStations", pstr(routeStationsParam, t), ot::Repeats::mergedWhenAdjacent);
    r.routeProgress = easedProgress(t, false);
    r.routeEasing = 0;  // the progress is already eased
    r.routeArc = pget(routeArcParam, t, 0.18);
    r.routeColour = fetchRgba(routeColourParam, t);
    r.routeWidth = pget(routeWidthParam, t, 2.5);
    r.routeLineStyle = zeroOneTwo(pchoice(routeLineStyleParam, t, 0));
    r.routeGlow = pget(routeGlowParam, t, false);
    r.routeGlowSize = pget(routeGlowSizeParam, t, 16.0);
    r.routeGlowGain = pget(routeGlowGainParam, t, 1.2);
    r.routeMarker = pget(routeMarkerParam, t, true);
    r.routeMarkerSize = pget(routeMarkerSizeParam, t, 1.0);
    r.routeMarkerColour = fetchRgba(routeMarkerColourParam, t);
    r.routeStops = pget(routeStopsParam, t, true);
    r.routeStopSize = pget(routeStopSizeParam, t, 1.0);
    r.routeStopColour = fetchRgba(routeStopColourParam, t);
    r.routeDashLength = pget(routeDashLengthParam, t, 4.0);
    r.routeDashGap = pget(routeDashGapParam, t, 3.0);
    r.routeDotGap = pget(routeDotGapParam, t, 2.8);
    const bool good = frame.goodSnapshot();
    // Road mode follows a good road snapshot, or the studio regional look read at time 0 even
    // without a snapshot.
    r.roadMode = good || pchoice(regionStyleParam, 0.0, 0) == 1;
    // The pixel look lifts the minimum road width to 0. Otherwise roads draw at least 5 wide.
    r.minRoadWidth = pget(pixelEnabledParam, t, false) ? 0.0 : 5.0;
    r.geometry = good ? &frame.snapshot->result.points : nullptr;
    r.stationPoints = good ? &frame.snapshot->result.stations : nullptr;
    return r;
}

ot::LabelStyle OrbiterraPlugin::makeLabelStyle(const Frame& frame) const {
    const double t = frame.t;
    ot::LabelStyle l;
    l.showLabels = true;
    // Option 0 of the label mode keeps labels at a constant size.
    l.constantSize = pchoice(labelModeParam, t, 0) == 0;
    l.labelSize = pget(labelSizeParam, t, 1.0);
    l.labelColour = fetchRgba(labelColourParam, t);
    l.labelUpper = pget(labelUpperParam, t, false);
    l.labelRank = pget(labelRankParam, t, 10.0);
    l.labelOutline = pget(labelOutlineParam, t, 0.0);
    l.labelOutlineColour = fetchRgba(labelOutlineColourParam, t);
    l.labelBoxes = pget(labelBoxesParam, t, false);
    return l;
}

ot::PlaceStyle OrbiterraPlugin::makeWorldPlaceStyle(const Frame& frame) const {
    const double t = frame.t;
    ot::PlaceStyle p;
    p.placesShow = true;
    p.placesOnly = boundedList("placesOnly", pstr(placesOnlyParam, t), ot::Repeats::merged);
    p.placesMinPop = pget(placesMinPopParam, t, 1000000.0);
    p.placesDotSize = pget(placesDotSizeParam, t, 3.5);
    p.placesTextSize = pget(placesTextSizeParam, t, 1.0);
    p.placesDotColour = fetchRgba(placesDotColourParam, t);
    p.placesTextColour = fetchRgba(placesTextColourParam, t);
    p.placesNames = pget(placesNamesParam, t, true);
    p.placesOutline = pget(placesOutlineParam, t, 0.0);
    p.placesOutlineColour = fetchRgba(placesOutlineColourParam, t);
    return p;
}

// Regional places have no name filter and a minimum population of 0, so every place of the package
// qualifies. Sizes are fixed, and dot and outline colours follow the map style. All three alphas
// are scaled by the map opacity.
ot::PlaceStyle OrbiterraPlugin::makeRegionalPlaceStyle(const Frame& frame) const {
    const ot::MapStyle& m = frame.mapStyle;
    ot::PlaceStyle p;
    p.placesShow = true;
    p.placesOnly.clear();
    p.placesMinPop = 0.0;
    p.placesDotSize = 2.5;
    p.placesTextSize = 0.9;
    p.placesDotColour = m.markColour;
    p.placesTextColour = fetchRgba(placesTextColourParam, frame.t);
    p.placesNames = true;
    p.placesOutline = 1.0;
    p.placesOutlineColour = m.waterColour;
    const double k = unitOpacity(m);
    p.placesDotColour.a *= k;
    p.placesTextColour.a *= k;
    p.placesOutlineColour.a *= k;
    return p;
}

ot::RegionalLabelStyle OrbiterraPlugin::makeRegionalLabelStyle(const Frame& frame,
                                                                const std::vector<ot::Box>& stationBoxes) const {
    const ot::MapStyle& m = frame.mapStyle;
    ot::RegionalLabelStyle r;
    r.placeLabels = r.roadLabels = true;
    r.textScale = 1.0;
    r.opacity = m.opacity;
    r.placeTextColour = fetchRgba(placesTextColourParam, frame.t);
    r.roadTextColour = {0.77, 0.83, 0.89, 1};
    r.haloColour = m.waterColour;
    // The credits strip stays clear whether or not the credits line is drawn.
    r.keepOut.push_back({0.0, frame.H - 36.0 * frame.s, static_cast<double>(frame.W), static_cast<double>(frame.H)});
    // Station label boxes are kept out only for an imported route with a good snapshot, so
    // regional labels do not cover station labels.
    if (frame.importedRoute && frame.goodSnapshot())
        r.keepOut.insert(r.keepOut.end(), stationBoxes.begin(), stationBoxes.end());
    return r;
}

ot::NavigationHud OrbiterraPlugin::makeNavigationHud(const Frame& frame) const {
    const double t = frame.t;
    ot::NavigationHud h;
    h.show = true;
    h.panel = pget(routePanelParam, t, false);
    // Without a snapshot, the ends and length keep the record's defaults, while progress and
    // accent are still read.
    if (frame.snapshot) {
        h.from = frame.snapshot->firstName;
        h.to = frame.snapshot->lastName;
        h.lengthMetres = frame.snapshot->result.lengthMetres;
    }
    h.progress = easedProgress(t, false);
    h.accent = fetchRgba(routeColourParam, t);
    h.opacity = frame.mapStyle.opacity;
    return h;
}

ot::InfoBoxStyle OrbiterraPlugin::makeInfoBoxStyle(const Frame& frame) const {
    const double t = frame.t;
    ot::InfoBoxStyle i;
    i.infoShow = true;
    i.infoCountry = pstr(infoCountryParam, t);
    i.infoFields = boundedList("infoFields", pstr(infoFieldsParam, t), ot::Repeats::merged);
    // An empty or fully merged-away field list falls back to the four default fields.
    if (i.infoFields.empty()) i.infoFields = "pop,gdp,continent,region";
    i.infoTextColour = fetchRgba(infoTextColourParam, t);
    i.infoAccentColour = fetchRgba(infoAccentColourParam, t);
    i.infoBackColour = fetchRgba(infoBackColourParam, t);
    i.infoSize = pget(infoSizeParam, t, 1.0);
    i.infoPosition = clampChoice(pchoice(infoPositionParam, t, 0), 0, 3);
    i.infoCompact = pget(infoCompactParam, t, true);
    return i;
}

ot::PixelStyle OrbiterraPlugin::makePixelStyle(const Frame& frame) const {
    const double t = frame.t;
    ot::PixelStyle p;
    p.pixelEnabled = pget(pixelEnabledParam, t, false);
    p.pixelBlockSize = pget(pixelBlockSizeParam, t, 2.0);
    p.pixelDotSpacing = pget(pixelDotSpacingParam, t, 6.0);
    p.pixelDotRadius = pget(pixelDotRadiusParam, t, 0.65);
    p.pixelRasterColour = fetchRgba(pixelRasterColourParam, t);
    p.pixelScanline = pget(pixelScanlineParam, t, 0.1);
    p.pixelGlow = pget(pixelGlowParam, t, 0.6);
    p.pixelGlowRadius = pget(pixelGlowRadiusParam, t, 6.0);
    return p;
}

// A copy of the map style with borders forced on, their own width and colour, and glow off. Every
// other field, view-dependent ones included, stays as the frame's map style has it.
ot::MapStyle OrbiterraPlugin::makeStatesStyle(const Frame& frame) const {
    ot::MapStyle states = frame.mapStyle;
    states.drawBorders = true;
    states.borderWidth = pget(statesWidthParam, frame.t, 0.7);
    states.borderColour = fetchRgba(statesColourParam, frame.t);
    states.borderGlow = false;
    return states;
}

// A font file named by the user wins. Otherwise the chosen option picks a file under the Resources
// "fonts/" folder, with an out-of-range option falling back to the first font.
std::string OrbiterraPlugin::labelFontPath(const Frame& frame) const {
    std::string own = pstr(labelFontFileParam, frame.t);
    if (!own.empty()) return own;
    int option = pchoice(labelFontParam, frame.t, 0);
    if (option < 0 || option >= static_cast<int>(kF.size())) option = 0;
    return resourcePath((std::string("fonts/") + kF[static_cast<size_t>(option)]).c_str());
}

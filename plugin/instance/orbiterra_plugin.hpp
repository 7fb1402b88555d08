/*
 * Declares the effect instance, one per node. The constructor fills the pointer members below from
 * a table of 218 parameter rows plus eight curve values; any handle the host lacks stays null, so
 * every use must test it first. Route loading publishes worldRoute and worldRoad together through
 * their SharedSlots and keeps routeStatus for a failed load. updateRoadInfo then turns that state,
 * or a road route over the current region, into the text of routeInfoParam. The constructor
 * fetches every handle before it reloads anything, because the reloads and status updates read
 * those handles.
 */
#pragma once
// The effect instance, one per node: its parameter handles, the shared regional map and routes,
// and the host actions it answers (render, clip preferences, parameter changes).

#include <ofxsImageEffect.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <cstddef>
#include <memory>
#include <mutex>
#include <string>
#include <variant>
#include <vector>

#include "instance/frame_images.hpp"
#include "instance/shared_slot.hpp"
#include "ot/imported_route.hpp"
#include "ot/info_box_style.hpp"
#include "ot/label_style.hpp"
#include "ot/navigation_hud.hpp"
#include "ot/pixel_style.hpp"
#include "ot/place_style.hpp"
#include "ot/pointer_style.hpp"
#include "ot/regional_label_style.hpp"
#include "ot/regional_map.hpp"
#include "ot/regional_style.hpp"
#include "ot/rgba.hpp"
#include "ot/road_route_camera.hpp"
#include "ot/road_router.hpp"
#include "ot/route_style.hpp"
#include "ot/style.hpp"
#include "instance/view_fit.hpp"
#include "param_ids.hpp"

// Only declared here: the methods below take them by reference or return them, and a declaration
// needs no complete type for either.
struct Frame;
struct OverlaySources;
struct OverlayTexts;

class OrbiterraPlugin : public OFX::ImageEffect {
public:
    // One fetched parameter as the visibility pass sees it.
    struct InspectorControl {
        // Never null in an entry, because rememberInspectorParam returns before adding a null
        // parameter.
        OFX::Param* param = nullptr;
        // Taken from getName on the parameter itself, not from the id in the fetch table.
        std::string name;
        // Empty when the parameter has no parent group, or when asking for the parent threw.
        std::string parentName;
        // Null in the same cases in which parentName is empty.
        OFX::GroupParam* parent = nullptr;
    };

    // One route as a frame follows and draws it; built whole, then shared and never changed.
    struct RoadSnapshot {
        std::string stations;  // road route: the station text as asked; imported route: names joined by ", "
        // For an imported route, firstName and lastName come from the route's startName and
        // endName.
        std::string firstName;
        std::string lastName;
        std::shared_ptr<const ot::ImportedRoute> route;  // empty for road routes
        std::shared_ptr<const ot::RegionalMap> map;      // empty for imported routes
        // For an imported route, ok, error, points, stations and length are taken over field by
        // field. Readers check result.ok before they use the length or the points.
        ot::RoadRouteResult result;
        // Starts as a camera over an empty result so that the member always exists;
        // reloadWorldRoute replaces it with a camera built from the filled result.
        ot::RoadRouteCamera camera{ot::RoadRouteResult{}};
    };

    // A pointer to a data member of this class whose type is T*, so that a table row can name the
    // slot that its fetch fills.
    template <class T>
    using Member = T* OrbiterraPlugin::*;
    using HandleMember = std::variant<Member<OFX::DoubleParam>, Member<OFX::BooleanParam>, Member<OFX::RGBAParam>,
                                      Member<OFX::StringParam>, Member<OFX::ChoiceParam>,
                                      Member<OFX::PushButtonParam>, Member<OFX::IntParam>>;
    // One parameter to fetch: the host id and the slot it lands in. The kind held by the variant
    // decides which fetch call is made.
    struct FetchRow {
        // Made into a std::string for the fetch and for the log line when the fetch fails.
        const char* id;
        HandleMember member;
    };
    // Every fetched parameter but the eight curve values, in fetch order; the curve values are
    // fetched in a loop of their own between row bezierFetchRow - 1 and row bezierFetchRow.
    static const std::array<FetchRow, 218> fetchTable;
    // Row 50 is anaglyph. The fetch order is therefore routeCustomCurve at row 49, then the eight
    // curve values, then anaglyph.
    static constexpr std::size_t bezierFetchRow = 50;
    // Appended to flyBezier and to routeBezier to make the ids, and matching index 0 to 3 of both
    // arrays. Per suffix the loop fetches the fly value before the route value, e.g. flyBezierX1,
    // routeBezierX1, flyBezierY1.
    static constexpr std::array<const char*, 4> bezierSuffixes{"X1", "Y1", "X2", "Y2"};

    // Fetches the output clip first; if it is missing, no instance is made. Then every parameter
    // is fetched, the region and the route are loaded, and the route text, colour-list warning and
    // visibility are written, all at time 0.
    explicit OrbiterraPlugin(OfxImageEffectHandle handle);
    ~OrbiterraPlugin() override;

    void render(const OFX::RenderArguments& args) override;
    // Sets only the output premultiplication, always to premultiplied.
    void getClipPreferences(OFX::ClipPreferencesSetter& setter) override;
    void changedParam(const OFX::InstanceChangedArgs& args, const std::string& paramName) override;

    // Records a non-null parameter with its group for the visibility pass. It is called once after
    // each fetch, so inspectorControls follows fetch order.
    void rememberInspectorParam(OFX::Param* param);
    ot::Rgba fetchRgba(OFX::RGBAParam* param, double time) const;
    double easedProgress(double time, bool fly) const;

    // Called by the constructor before reloadWorldRoute, and by loadWorldRouteAnchor right after
    // it writes regionSourceParam.
    void reloadRegion();
    void fitRegion();
    // updateRoadInfo calls it with the current region and the station text, then reads result.ok,
    // result.error and result.lengthMetres from the snapshot it returns.
    std::shared_ptr<const RoadSnapshot> roadRoute(std::shared_ptr<const ot::RegionalMap> map,
                                                  const std::string& stations);

    // When fromFile is false and the packed text in routeEmbeddedParam is set, that text wins over
    // the file. Otherwise routeFileParam is read, and it must be an absolute path. Both world
    // slots end up empty on failure.
    void reloadWorldRoute(bool fromFile);
    // Writes routeInfoParam according to routeModeParam. Value 2 describes worldRoad or
    // routeStatus, value 1 a road route over the current region, and any other value the arc
    // between stations. Does nothing while routeInfoParam is null.
    void updateRoadInfo();
    // Names the colour list's entries that colour nothing in the node's warning, or clears it.
    void updateColourListStatus(double time);
    // Loads the route file at path. On success it sets up the node to show that route, with
    // regionSourceParam set to 4 when example is true and to 3 otherwise.
    void loadWorldRouteAnchor(const std::string& path, bool example);
    // Fits the project view around worldRoute and writes it through fitHandles, centre first. Does
    // nothing unless a route is loaded and ok.
    void fitWorldRoute();
    void openRegionImport(bool route);
    void loadLastRegionImport();
    void loadLastWorldRoute();
    void applyPreset(int preset);
    void jumpToCountry();
    void updateVisibility(double time);

private:
    // Fetches one table row into its slot and records it for the inspector. The kind of member
    // held by the variant picks the fetch call.
    void fetchInto(const std::string& id, const HandleMember& member);
    // The view handles a fit writes.
    viewfit::Handles fitHandles() const;

    // The pieces of one frame, in the order render runs them.
    bool startFrame(Frame& frame, const OFX::RenderArguments& args) const;
    // The view, map style, route source and camera of the frame at its time: the steps below up
    // to the globe's spin.
    void viewAndCamera(Frame& frame);
    void fillView(Frame& frame) const;
    void fillMapStyle(Frame& frame) const;
    void chooseRouteSource(Frame& frame);
    void frameMarkedName(Frame& frame) const;
    void flyBetweenNames(Frame& frame) const;
    void followRoute(Frame& frame) const;
    void spinGlobe(Frame& frame) const;
    bool chooseLevel(Frame& frame) const;
    bool drawBaseMap(Frame& frame) const;
    bool drawOverlays(Frame& frame) const;
    OverlaySources overlaySources(const Frame& frame) const;
    // Where the frame's panels and texts go, before any of them is drawn.
    OverlayTexts placeOverlayTexts(const Frame& frame) const;
    bool applyOpacityAndCopy(Frame& frame) const;
    void logTiming(const Frame& frame) const;

public:
    // Style records of the map engine, filled from the parameters at the frame's time. The map
    // style is part of the frame (fillMapStyle); the others are made just before their step.
    ot::RegionalStyle makeRegionalStyle(const Frame& frame) const;
    ot::PointerStyleSet makePointerStyle(const Frame& frame) const;
    ot::RouteStyle makeRouteStyle(const Frame& frame) const;
    ot::LabelStyle makeLabelStyle(const Frame& frame) const;
    ot::PlaceStyle makeWorldPlaceStyle(const Frame& frame) const;
    ot::PlaceStyle makeRegionalPlaceStyle(const Frame& frame) const;
    ot::RegionalLabelStyle makeRegionalLabelStyle(const Frame& frame, const std::vector<ot::Box>& stationBoxes) const;
    ot::NavigationHud makeNavigationHud(const Frame& frame) const;
    ot::InfoBoxStyle makeInfoBoxStyle(const Frame& frame) const;
    ot::PixelStyle makePixelStyle(const Frame& frame) const;
    ot::MapStyle makeStatesStyle(const Frame& frame) const;
    // The font file of country labels, world places and the information box.
    std::string labelFontPath(const Frame& frame) const;

private:
    // Filled in fetch order by rememberInspectorParam, with only non-null parameters, so a node
    // that lacks some parameters has fewer entries.
    std::vector<InspectorControl> inspectorControls;

    // Both inspector choices are in kControllers, so refreshes() is true for their ids.
    OFX::ChoiceParam* inspectorWorkspaceParam = nullptr;
    OFX::ChoiceParam* inspectorDetailParam = nullptr;
    OFX::BooleanParam* showMapCreditsParam = nullptr;
    OFX::StringParam* regionFileParam = nullptr;
    // loadWorldRouteAnchor writes 4 here for the example route and 3 otherwise, before it calls
    // reloadRegion. The id is in kControllers.
    OFX::ChoiceParam* regionSourceParam = nullptr;
    OFX::ChoiceParam* regionStyleParam = nullptr;
    // pixelEnabled is in kControllers; the pixel values after it are not.
    OFX::BooleanParam* pixelEnabledParam = nullptr;
    OFX::DoubleParam* pixelBlockSizeParam = nullptr;
    OFX::DoubleParam* pixelDotSpacingParam = nullptr;
    OFX::DoubleParam* pixelDotRadiusParam = nullptr;
    OFX::RGBAParam* pixelRasterColourParam = nullptr;
    OFX::DoubleParam* pixelScanlineParam = nullptr;
    OFX::DoubleParam* pixelGlowParam = nullptr;
    OFX::DoubleParam* pixelGlowRadiusParam = nullptr;
    // The id of labelBoxes is in kControllers.
    OFX::BooleanParam* labelBoxesParam = nullptr;
    // regionCustomColours is in kControllers; the six colours that follow it are not.
    OFX::BooleanParam* regionCustomColoursParam = nullptr;
    OFX::RGBAParam* regionRoadColourParam = nullptr;
    OFX::RGBAParam* regionCasingColourParam = nullptr;
    OFX::RGBAParam* regionParkColourParam = nullptr;
    OFX::RGBAParam* regionBuildingColourParam = nullptr;
    OFX::RGBAParam* regionUrbanColourParam = nullptr;
    OFX::RGBAParam* regionAgriculturalColourParam = nullptr;
    // loadWorldRouteAnchor sets this true only when basemap/origin.otd beside the route file is a
    // regular file, and false otherwise.
    OFX::BooleanParam* regionShowParam = nullptr;
    OFX::BooleanParam* regionLabelsParam = nullptr;
    OFX::PushButtonParam* regionFitParam = nullptr;
    OFX::PushButtonParam* regionImportParam = nullptr;
    OFX::PushButtonParam* regionUseImportParam = nullptr;
    OFX::PushButtonParam* regionReloadParam = nullptr;
    OFX::StringParam* regionInfoParam = nullptr;

    // updateRoadInfo loads this map in mode 1 and builds a road route over it.
    SharedSlot<const ot::RegionalMap> region;
    // Kept between frames and handed to one frame at a time; locked inside.
    mutable FrameImages frameImages;
    std::mutex roadMutex;
    std::shared_ptr<const ot::RegionalMap> routerMap;
    std::unique_ptr<ot::RoadRouter> router;
    std::shared_ptr<const RoadSnapshot> roadCache;


    // updateRoadInfo reads it as a choice with default 0 and tests it for 2 and 1.
    // loadWorldRouteAnchor sets it to 2. The id is in kControllers.
    OFX::ChoiceParam* routeModeParam = nullptr;
    OFX::PushButtonParam* routePlanParam = nullptr;
    OFX::PushButtonParam* routeExampleParam = nullptr;
    OFX::PushButtonParam* routeUseImportParam = nullptr;
    OFX::PushButtonParam* routeFitParam = nullptr;
    // Path of the route file. reloadWorldRoute loads it only when it begins with '/'.
    // loadWorldRouteAnchor writes the chosen path here before it reloads.
    OFX::StringParam* routeFileParam = nullptr;
    // Packed route text kept in the project. After a successful load it is rewritten with the
    // route's snapshot when the two differ. It is cleared when a load from file fails while it
    // still holds text.
    OFX::StringParam* routeEmbeddedParam = nullptr;

    // Set while reloadWorldRoute runs and reset by its guard on every exit, including an
    // exception. A call that finds it set returns at once.
    bool reloadingRoute = false;
    bool colourListWarned = false;  // the node shows the colour list's warning
    // Stored together with worldRoad on each reload, and both are empty after a failed load.
    // fitWorldRoute reads this slot; updateRoadInfo reads worldRoad.
    SharedSlot<const ot::ImportedRoute> worldRoute;
    SharedSlot<const RoadSnapshot> worldRoad;
    // Empty after a successful load, or when neither a file nor packed text is set. Otherwise it
    // holds the failure text, which updateRoadInfo shows in mode 2 while no route is ready.
    std::string routeStatus;

    // routeHud and routeFollow are both in kControllers; the panel and the smoothing value are
    // not.
    OFX::BooleanParam* routeHudParam = nullptr;
    OFX::BooleanParam* routePanelParam = nullptr;
    OFX::BooleanParam* routeFollowParam = nullptr;
    OFX::DoubleParam* routeFollowSmoothingParam = nullptr;
    // Target of updateRoadInfo, which returns without work while this is null.
    OFX::StringParam* routeInfoParam = nullptr;

    // Set first in the constructor, before any parameter is fetched.
    OFX::Clip* outputClip = nullptr;

    // The view parameters fill rows 0 to 7 of fetchTable. Of them, only projection is in
    // kControllers.
    OFX::ChoiceParam* projectionParam = nullptr;
    OFX::ChoiceParam* detailLevelParam = nullptr;
    OFX::DoubleParam* lonParam = nullptr;
    OFX::DoubleParam* latParam = nullptr;
    OFX::DoubleParam* zoomParam = nullptr;
    OFX::DoubleParam* rotationParam = nullptr;
    OFX::DoubleParam* tiltXParam = nullptr;
    OFX::DoubleParam* tiltYParam = nullptr;
    // depthBlur is in kControllers; its amount and focus plane are not.
    OFX::BooleanParam* depthBlurParam = nullptr;
    OFX::DoubleParam* depthBlurAmountParam = nullptr;
    OFX::DoubleParam* focusPlaneParam = nullptr;
    // frameCountry is in kControllers; the jump button below it is not.
    OFX::BooleanParam* frameCountryParam = nullptr;
    OFX::PushButtonParam* jumpToCountryParam = nullptr;
    // starsShow is in kControllers, and so is sunShow below it.
    OFX::BooleanParam* starsShowParam = nullptr;
    OFX::IntParam* starCountParam = nullptr;
    OFX::RGBAParam* starColourParam = nullptr;
    OFX::BooleanParam* sunShowParam = nullptr;
    OFX::RGBAParam* sunColourParam = nullptr;
    OFX::DoubleParam* sunSizeParam = nullptr;
    OFX::DoubleParam* globeSpinParam = nullptr;
    OFX::StringParam* countryColoursParam = nullptr;
    OFX::StringParam* countryValuesParam = nullptr;
    OFX::RGBAParam* valueLowColourParam = nullptr;
    OFX::RGBAParam* valueHighColourParam = nullptr;
    OFX::DoubleParam* valueMinParam = nullptr;
    OFX::DoubleParam* valueMaxParam = nullptr;
    OFX::DoubleParam* dimOthersParam = nullptr;
    // landGradient is in kControllers; the second land colour is not.
    OFX::BooleanParam* landGradientParam = nullptr;
    OFX::RGBAParam* landColour2Param = nullptr;
    // vignetteShape is in kControllers; the angle and length are not.
    OFX::ChoiceParam* vignetteShapeParam = nullptr;
    OFX::DoubleParam* vignetteAngleParam = nullptr;
    OFX::DoubleParam* vignetteLengthParam = nullptr;
    // dayNight is in kControllers; none of the dn values below it are.
    OFX::BooleanParam* dayNightParam = nullptr;
    OFX::StringParam* dnDateParam = nullptr;
    OFX::DoubleParam* dnHourParam = nullptr;
    OFX::DoubleParam* dnDarknessParam = nullptr;
    OFX::DoubleParam* dnTwilightParam = nullptr;
    OFX::RGBAParam* dnColourParam = nullptr;
    // grain is in kControllers; grainSize is not.
    OFX::DoubleParam* grainParam = nullptr;
    OFX::DoubleParam* grainSizeParam = nullptr;
    OFX::DoubleParam* placesOutlineParam = nullptr;
    OFX::RGBAParam* placesOutlineColourParam = nullptr;
    OFX::DoubleParam* pointerGlowGainParam = nullptr;
    OFX::DoubleParam* pointerDotSizeParam = nullptr;
    OFX::BooleanParam* onlyHighlightedParam = nullptr;
    // flyActive is in kControllers; the fly texts and values below it are not.
    OFX::BooleanParam* flyActiveParam = nullptr;
    OFX::StringParam* flyFromParam = nullptr;
    OFX::StringParam* flyToParam = nullptr;
    OFX::DoubleParam* flyProgressParam = nullptr;
    OFX::DoubleParam* flyPullOutParam = nullptr;
    OFX::DoubleParam* flyMinZoomParam = nullptr;
    OFX::DoubleParam* flyZoomAdjustParam = nullptr;
    OFX::DoubleParam* flyCityZoomParam = nullptr;
    OFX::StringParam* placesOnlyParam = nullptr;
    OFX::RGBAParam* landColourParam = nullptr;
    OFX::RGBAParam* waterColourParam = nullptr;
    OFX::BooleanParam* fillWaterParam = nullptr;
    // drawLakes is in kControllers.
    OFX::BooleanParam* drawLakesParam = nullptr;
    // gridMode and gridAspect are in kControllers; gridStyle, gridDivisions, gridAspectFree and
    // gridAboveLand are not.
    OFX::ChoiceParam* gridModeParam = nullptr;
    OFX::ChoiceParam* gridStyleParam = nullptr;
    OFX::IntParam* gridDivisionsParam = nullptr;
    OFX::ChoiceParam* gridAspectParam = nullptr;
    OFX::DoubleParam* gridAspectFreeParam = nullptr;
    OFX::BooleanParam* gridAboveLandParam = nullptr;
    OFX::DoubleParam* graticuleSpacingParam = nullptr;
    OFX::DoubleParam* graticuleWidthParam = nullptr;
    OFX::RGBAParam* graticuleColourParam = nullptr;
    // graticuleSpecial is in kControllers.
    OFX::BooleanParam* graticuleSpecialParam = nullptr;
    // drawBorders and borderGlow are in kControllers; the border sizes and colours are not.
    OFX::BooleanParam* drawBordersParam = nullptr;
    OFX::DoubleParam* borderWidthParam = nullptr;
    OFX::RGBAParam* borderColourParam = nullptr;
    OFX::BooleanParam* borderGlowParam = nullptr;
    OFX::DoubleParam* borderGlowSizeParam = nullptr;
    OFX::DoubleParam* borderGlowGainParam = nullptr;
    // landShadow is in kControllers; the shadow values below it are not.
    OFX::BooleanParam* landShadowParam = nullptr;
    OFX::DoubleParam* shadowSizeParam = nullptr;
    OFX::DoubleParam* shadowOffsetYParam = nullptr;
    OFX::DoubleParam* shadowOpacityParam = nullptr;
    OFX::ChoiceParam* flyEasingParam = nullptr;
    OFX::ChoiceParam* routeEasingParam = nullptr;
    // These are rows 48 and 49, the last rows before the curve values are fetched, and both are in
    // kControllers.
    OFX::BooleanParam* flyCustomCurveParam = nullptr;
    OFX::BooleanParam* routeCustomCurveParam = nullptr;

    // Index i holds the value whose id is flyBezier (or routeBezier) plus bezierSuffixes[i]. The
    // arrays start value-initialized, so an id the host lacks leaves a null entry.
    std::array<OFX::DoubleParam*, 4> flyBezierParams{};
    std::array<OFX::DoubleParam*, 4> routeBezierParams{};

    // Fetched at row 50, right after the curve values. The id is in kControllers.
    OFX::ChoiceParam* anaglyphParam = nullptr;
    OFX::DoubleParam* anaglyphOffsetParam = nullptr;
    // landStyle is in kControllers.
    OFX::ChoiceParam* landStyleParam = nullptr;
    OFX::ChoiceParam* shadeByParam = nullptr;
    OFX::DoubleParam* shadeContrastParam = nullptr;
    OFX::DoubleParam* extrudeHeightParam = nullptr;
    OFX::DoubleParam* sidewallBrightnessParam = nullptr;
    OFX::DoubleParam* dotSpacingParam = nullptr;
    OFX::DoubleParam* dotSizeParam = nullptr;
    OFX::IntParam* lightsPerCountryParam = nullptr;
    OFX::RGBAParam* lightColourParam = nullptr;
    OFX::IntParam* meshDensityParam = nullptr;
    // pointerShow, pointerStyle and pointerGlow are in kControllers; the other pointer values are
    // not.
    OFX::BooleanParam* pointerShowParam = nullptr;
    OFX::StringParam* pointerCountriesParam = nullptr;
    OFX::ChoiceParam* pointerStyleParam = nullptr;
    OFX::RGBAParam* pointerColourParam = nullptr;
    OFX::DoubleParam* pointerWidthParam = nullptr;
    OFX::IntParam* pointerRingsParam = nullptr;
    OFX::DoubleParam* pointerSpeedParam = nullptr;
    OFX::DoubleParam* pointerRadiusParam = nullptr;
    OFX::BooleanParam* pointerGlowParam = nullptr;
    OFX::DoubleParam* pointerGlowSizeParam = nullptr;
    OFX::DoubleParam* offsetXParam = nullptr;
    OFX::DoubleParam* offsetYParam = nullptr;
    OFX::DoubleParam* opacityParam = nullptr;
    // landOutline is in kControllers; its width and colour are not.
    OFX::BooleanParam* landOutlineParam = nullptr;
    OFX::DoubleParam* landOutlineWidthParam = nullptr;
    OFX::RGBAParam* landOutlineColourParam = nullptr;
    // placesShow and placesNames are in kControllers.
    OFX::BooleanParam* placesShowParam = nullptr;
    OFX::DoubleParam* placesMinPopParam = nullptr;
    OFX::DoubleParam* placesDotSizeParam = nullptr;
    OFX::DoubleParam* placesTextSizeParam = nullptr;
    OFX::RGBAParam* placesDotColourParam = nullptr;
    OFX::RGBAParam* placesTextColourParam = nullptr;
    OFX::BooleanParam* placesNamesParam = nullptr;
    // statesShow is in kControllers.
    OFX::BooleanParam* statesShowParam = nullptr;
    OFX::DoubleParam* statesWidthParam = nullptr;
    OFX::RGBAParam* statesColourParam = nullptr;
    OFX::ChoiceParam* presetParam = nullptr;
    // infoShow is in kControllers; the info texts, colours and layout are not.
    OFX::BooleanParam* infoShowParam = nullptr;
    OFX::StringParam* infoCountryParam = nullptr;
    OFX::StringParam* infoFieldsParam = nullptr;
    OFX::RGBAParam* infoTextColourParam = nullptr;
    OFX::RGBAParam* infoAccentColourParam = nullptr;
    OFX::RGBAParam* infoBackColourParam = nullptr;
    OFX::DoubleParam* infoSizeParam = nullptr;
    OFX::ChoiceParam* infoPositionParam = nullptr;
    OFX::BooleanParam* infoCompactParam = nullptr;
    OFX::RGBAParam* vignetteColourParam = nullptr;
    OFX::RGBAParam* shadowColourParam = nullptr;
    OFX::DoubleParam* shadowOffsetXParam = nullptr;
    // lakesOwnColour is in kControllers; lakeColour is not.
    OFX::BooleanParam* lakesOwnColourParam = nullptr;
    OFX::RGBAParam* lakeColourParam = nullptr;
    OFX::RGBAParam* graticuleSpecialColourParam = nullptr;
    OFX::RGBAParam* labelOutlineColourParam = nullptr;
    OFX::DoubleParam* routeStopSizeParam = nullptr;
    OFX::RGBAParam* routeStopColourParam = nullptr;
    // routeStops is in kControllers.
    OFX::BooleanParam* routeStopsParam = nullptr;
    OFX::DoubleParam* routeMarkerSizeParam = nullptr;
    OFX::RGBAParam* routeMarkerColourParam = nullptr;
    OFX::DoubleParam* routeDashLengthParam = nullptr;
    OFX::DoubleParam* routeDashGapParam = nullptr;
    OFX::DoubleParam* routeDotGapParam = nullptr;
    OFX::DoubleParam* routeGlowGainParam = nullptr;
    // loadWorldRouteAnchor turns this on after a successful load. The id is in kControllers.
    OFX::BooleanParam* routeShowParam = nullptr;
    // loadWorldRouteAnchor writes the imported route's names joined by ", " here. updateRoadInfo
    // reads this text in mode 1.
    OFX::StringParam* routeStationsParam = nullptr;
    // loadWorldRouteAnchor sets this to 1.0 after a successful load.
    OFX::DoubleParam* routeProgressParam = nullptr;
    OFX::DoubleParam* routeArcParam = nullptr;
    OFX::RGBAParam* routeColourParam = nullptr;
    OFX::DoubleParam* routeWidthParam = nullptr;
    // routeLineStyle, routeGlow and routeMarker are in kControllers.
    OFX::ChoiceParam* routeLineStyleParam = nullptr;
    OFX::BooleanParam* routeGlowParam = nullptr;
    OFX::DoubleParam* routeGlowSizeParam = nullptr;
    OFX::BooleanParam* routeMarkerParam = nullptr;
    // showLabels is in kControllers.
    OFX::BooleanParam* showLabelsParam = nullptr;
    OFX::ChoiceParam* labelFontParam = nullptr;
    OFX::StringParam* labelFontFileParam = nullptr;
    OFX::ChoiceParam* labelModeParam = nullptr;
    OFX::DoubleParam* labelSizeParam = nullptr;
    OFX::RGBAParam* labelColourParam = nullptr;
    OFX::DoubleParam* labelRankParam = nullptr;
    OFX::BooleanParam* labelUpperParam = nullptr;
    // A double, yet labelOutline is among the ids in kControllers.
    OFX::DoubleParam* labelOutlineParam = nullptr;
    OFX::StringParam* markCountryParam = nullptr;
    OFX::RGBAParam* markColourParam = nullptr;
    // markGlow and glowPulse are in kControllers.
    OFX::BooleanParam* markGlowParam = nullptr;
    OFX::DoubleParam* glowSizeParam = nullptr;
    OFX::DoubleParam* glowGainParam = nullptr;
    OFX::DoubleParam* glowPulseParam = nullptr;
    OFX::DoubleParam* glowPulseSpeedParam = nullptr;
    OFX::DoubleParam* fitZoomParam = nullptr;
    // vignette is in kControllers; the amount, width and softness are not.
    OFX::BooleanParam* vignetteParam = nullptr;
    OFX::DoubleParam* vignetteAmountParam = nullptr;
    OFX::DoubleParam* vignetteWidthParam = nullptr;
    OFX::DoubleParam* vignetteSoftnessParam = nullptr;

};

// Declared inline so the one definition can live in the header. Each row pairs a pid id with its
// slot, and every member named must have one of the variant's seven kinds. Row order is the fetch
// order, and therefore the order of inspectorControls.
inline const std::array<OrbiterraPlugin::FetchRow, 218> OrbiterraPlugin::fetchTable{{
    {pid::projection, &OrbiterraPlugin::projectionParam},
    {pid::detailLevel, &OrbiterraPlugin::detailLevelParam},
    {pid::lon, &OrbiterraPlugin::lonParam},
    {pid::lat, &OrbiterraPlugin::latParam},
    {pid::zoom, &OrbiterraPlugin::zoomParam},
    {pid::rotation, &OrbiterraPlugin::rotationParam},
    {pid::tiltX, &OrbiterraPlugin::tiltXParam},
    {pid::tiltY, &OrbiterraPlugin::tiltYParam},
    {pid::depthBlur, &OrbiterraPlugin::depthBlurParam},
    {pid::depthBlurAmount, &OrbiterraPlugin::depthBlurAmountParam},
    {pid::focusPlane, &OrbiterraPlugin::focusPlaneParam},
    {pid::frameCountry, &OrbiterraPlugin::frameCountryParam},
    {pid::jumpToCountry, &OrbiterraPlugin::jumpToCountryParam},
    {pid::flyActive, &OrbiterraPlugin::flyActiveParam},
    {pid::flyFrom, &OrbiterraPlugin::flyFromParam},
    {pid::flyTo, &OrbiterraPlugin::flyToParam},
    {pid::flyProgress, &OrbiterraPlugin::flyProgressParam},
    {pid::flyPullOut, &OrbiterraPlugin::flyPullOutParam},
    {pid::flyMinZoom, &OrbiterraPlugin::flyMinZoomParam},
    {pid::flyZoomAdjust, &OrbiterraPlugin::flyZoomAdjustParam},
    {pid::flyCityZoom, &OrbiterraPlugin::flyCityZoomParam},
    {pid::placesOnly, &OrbiterraPlugin::placesOnlyParam},
    {pid::landColour, &OrbiterraPlugin::landColourParam},
    {pid::waterColour, &OrbiterraPlugin::waterColourParam},
    {pid::fillWater, &OrbiterraPlugin::fillWaterParam},
    {pid::drawLakes, &OrbiterraPlugin::drawLakesParam},
    {pid::gridMode, &OrbiterraPlugin::gridModeParam},
    {pid::gridStyle, &OrbiterraPlugin::gridStyleParam},
    {pid::gridDivisions, &OrbiterraPlugin::gridDivisionsParam},
    {pid::gridAspect, &OrbiterraPlugin::gridAspectParam},
    {pid::gridAspectFree, &OrbiterraPlugin::gridAspectFreeParam},
    {pid::gridAboveLand, &OrbiterraPlugin::gridAboveLandParam},
    {pid::graticuleSpacing, &OrbiterraPlugin::graticuleSpacingParam},
    {pid::graticuleWidth, &OrbiterraPlugin::graticuleWidthParam},
    {pid::graticuleColour, &OrbiterraPlugin::graticuleColourParam},
    {pid::graticuleSpecial, &OrbiterraPlugin::graticuleSpecialParam},
    {pid::drawBorders, &OrbiterraPlugin::drawBordersParam},
    {pid::borderWidth, &OrbiterraPlugin::borderWidthParam},
    {pid::borderColour, &OrbiterraPlugin::borderColourParam},
    {pid::borderGlow, &OrbiterraPlugin::borderGlowParam},
    {pid::borderGlowSize, &OrbiterraPlugin::borderGlowSizeParam},
    {pid::borderGlowGain, &OrbiterraPlugin::borderGlowGainParam},
    {pid::landShadow, &OrbiterraPlugin::landShadowParam},
    {pid::shadowSize, &OrbiterraPlugin::shadowSizeParam},
    {pid::shadowOffsetY, &OrbiterraPlugin::shadowOffsetYParam},
    {pid::shadowOpacity, &OrbiterraPlugin::shadowOpacityParam},
    {pid::flyEasing, &OrbiterraPlugin::flyEasingParam},
    {pid::routeEasing, &OrbiterraPlugin::routeEasingParam},
    {pid::flyCustomCurve, &OrbiterraPlugin::flyCustomCurveParam},
    {pid::routeCustomCurve, &OrbiterraPlugin::routeCustomCurveParam},
    {pid::anaglyph, &OrbiterraPlugin::anaglyphParam},
    {pid::anaglyphOffset, &OrbiterraPlugin::anaglyphOffsetParam},
    {pid::landStyle, &OrbiterraPlugin::landStyleParam},
    {pid::shadeBy, &OrbiterraPlugin::shadeByParam},
    {pid::shadeContrast, &OrbiterraPlugin::shadeContrastParam},
    {pid::extrudeHeight, &OrbiterraPlugin::extrudeHeightParam},
    {pid::sidewallBrightness, &OrbiterraPlugin::sidewallBrightnessParam},
    {pid::dotSpacing, &OrbiterraPlugin::dotSpacingParam},
    {pid::dotSize, &OrbiterraPlugin::dotSizeParam},
    {pid::lightsPerCountry, &OrbiterraPlugin::lightsPerCountryParam},
    {pid::lightColour, &OrbiterraPlugin::lightColourParam},
    {pid::meshDensity, &OrbiterraPlugin::meshDensityParam},
    {pid::pointerShow, &OrbiterraPlugin::pointerShowParam},
    {pid::pointerCountries, &OrbiterraPlugin::pointerCountriesParam},
    {pid::pointerStyle, &OrbiterraPlugin::pointerStyleParam},
    {pid::pointerColour, &OrbiterraPlugin::pointerColourParam},
    {pid::pointerWidth, &OrbiterraPlugin::pointerWidthParam},
    {pid::pointerRings, &OrbiterraPlugin::pointerRingsParam},
    {pid::pointerSpeed, &OrbiterraPlugin::pointerSpeedParam},
    {pid::pointerRadius, &OrbiterraPlugin::pointerRadiusParam},
    {pid::pointerGlow, &OrbiterraPlugin::pointerGlowParam},
    {pid::pointerGlowSize, &OrbiterraPlugin::pointerGlowSizeParam},
    {pid::offsetX, &OrbiterraPlugin::offsetXParam},
    {pid::offsetY, &OrbiterraPlugin::offsetYParam},
    {pid::opacity, &OrbiterraPlugin::opacityParam},
    {pid::landOutline, &OrbiterraPlugin::landOutlineParam},
    {pid::landOutlineWidth, &OrbiterraPlugin::landOutlineWidthParam},
    {pid::landOutlineColour, &OrbiterraPlugin::landOutlineColourParam},
    {pid::placesShow, &OrbiterraPlugin::placesShowParam},
    {pid::placesMinPop, &OrbiterraPlugin::placesMinPopParam},
    {pid::placesDotSize, &OrbiterraPlugin::placesDotSizeParam},
    {pid::placesTextSize, &OrbiterraPlugin::placesTextSizeParam},
    {pid::placesDotColour, &OrbiterraPlugin::placesDotColourParam},
    {pid::placesTextColour, &OrbiterraPlugin::placesTextColourParam},
    {pid::placesNames, &OrbiterraPlugin::placesNamesParam},
    {pid::statesShow, &OrbiterraPlugin::statesShowParam},
    {pid::statesWidth, &OrbiterraPlugin::statesWidthParam},
    {pid::statesColour, &OrbiterraPlugin::statesColourParam},
    {pid::preset, &OrbiterraPlugin::presetParam},
    {pid::inspectorWorkspace, &OrbiterraPlugin::inspectorWorkspaceParam},
    {pid::inspectorDetail, &OrbiterraPlugin::inspectorDetailParam},
    {pid::showMapCredits, &OrbiterraPlugin::showMapCreditsParam},
    {pid::infoShow, &OrbiterraPlugin::infoShowParam},
    {pid::infoCountry, &OrbiterraPlugin::infoCountryParam},
    {pid::infoFields, &OrbiterraPlugin::infoFieldsParam},
    {pid::infoTextColour, &OrbiterraPlugin::infoTextColourParam},
    {pid::infoAccentColour, &OrbiterraPlugin::infoAccentColourParam},
    {pid::infoBackColour, &OrbiterraPlugin::infoBackColourParam},
    {pid::infoSize, &OrbiterraPlugin::infoSizeParam},
    {pid::infoPosition, &OrbiterraPlugin::infoPositionParam},
    {pid::infoCompact, &OrbiterraPlugin::infoCompactParam},
    {pid::vignetteColour, &OrbiterraPlugin::vignetteColourParam},
    {pid::shadowColour, &OrbiterraPlugin::shadowColourParam},
    {pid::shadowOffsetX, &OrbiterraPlugin::shadowOffsetXParam},
    {pid::lakesOwnColour, &OrbiterraPlugin::lakesOwnColourParam},
    {pid::lakeColour, &OrbiterraPlugin::lakeColourParam},
    {pid::graticuleSpecialColour, &OrbiterraPlugin::graticuleSpecialColourParam},
    {pid::labelOutlineColour, &OrbiterraPlugin::labelOutlineColourParam},
    {pid::routeStopSize, &OrbiterraPlugin::routeStopSizeParam},
    {pid::routeStopColour, &OrbiterraPlugin::routeStopColourParam},
    {pid::routeStops, &OrbiterraPlugin::routeStopsParam},
    {pid::routeMarkerSize, &OrbiterraPlugin::routeMarkerSizeParam},
    {pid::routeMarkerColour, &OrbiterraPlugin::routeMarkerColourParam},
    {pid::routeDashLength, &OrbiterraPlugin::routeDashLengthParam},
    {pid::routeDashGap, &OrbiterraPlugin::routeDashGapParam},
    {pid::routeDotGap, &OrbiterraPlugin::routeDotGapParam},
    {pid::routeGlowGain, &OrbiterraPlugin::routeGlowGainParam},
    {pid::routeShow, &OrbiterraPlugin::routeShowParam},
    {pid::routeStations, &OrbiterraPlugin::routeStationsParam},
    {pid::routeMode, &OrbiterraPlugin::routeModeParam},
    {pid::routePlan, &OrbiterraPlugin::routePlanParam},
    {pid::routeExample, &OrbiterraPlugin::routeExampleParam},
    {pid::routeUseImport, &OrbiterraPlugin::routeUseImportParam},
    {pid::routeFit, &OrbiterraPlugin::routeFitParam},
    {pid::routeFile, &OrbiterraPlugin::routeFileParam},
    {pid::routeEmbedded, &OrbiterraPlugin::routeEmbeddedParam},
    {pid::routeHud, &OrbiterraPlugin::routeHudParam},
    {pid::routePanel, &OrbiterraPlugin::routePanelParam},
    {pid::routeFollow, &OrbiterraPlugin::routeFollowParam},
    {pid::routeFollowSmoothing, &OrbiterraPlugin::routeFollowSmoothingParam},
    {pid::routeInfo, &OrbiterraPlugin::routeInfoParam},
    {pid::routeProgress, &OrbiterraPlugin::routeProgressParam},
    {pid::routeArc, &OrbiterraPlugin::routeArcParam},
    {pid::routeColour, &OrbiterraPlugin::routeColourParam},
    {pid::routeWidth, &OrbiterraPlugin::routeWidthParam},
    {pid::routeLineStyle, &OrbiterraPlugin::routeLineStyleParam},
    {pid::routeGlow, &OrbiterraPlugin::routeGlowParam},
    {pid::routeGlowSize, &OrbiterraPlugin::routeGlowSizeParam},
    {pid::routeMarker, &OrbiterraPlugin::routeMarkerParam},
    {pid::showLabels, &OrbiterraPlugin::showLabelsParam},
    {pid::labelFont, &OrbiterraPlugin::labelFontParam},
    {pid::labelFontFile, &OrbiterraPlugin::labelFontFileParam},
    {pid::labelMode, &OrbiterraPlugin::labelModeParam},
    {pid::labelSize, &OrbiterraPlugin::labelSizeParam},
    {pid::labelColour, &OrbiterraPlugin::labelColourParam},
    {pid::labelRank, &OrbiterraPlugin::labelRankParam},
    {pid::labelUpper, &OrbiterraPlugin::labelUpperParam},
    {pid::labelOutline, &OrbiterraPlugin::labelOutlineParam},
    {pid::markCountry, &OrbiterraPlugin::markCountryParam},
    {pid::markColour, &OrbiterraPlugin::markColourParam},
    {pid::markGlow, &OrbiterraPlugin::markGlowParam},
    {pid::glowSize, &OrbiterraPlugin::glowSizeParam},
    {pid::glowGain, &OrbiterraPlugin::glowGainParam},
    {pid::glowPulse, &OrbiterraPlugin::glowPulseParam},
    {pid::glowPulseSpeed, &OrbiterraPlugin::glowPulseSpeedParam},
    {pid::fitZoom, &OrbiterraPlugin::fitZoomParam},
    {pid::vignette, &OrbiterraPlugin::vignetteParam},
    {pid::vignetteAmount, &OrbiterraPlugin::vignetteAmountParam},
    {pid::vignetteWidth, &OrbiterraPlugin::vignetteWidthParam},
    {pid::vignetteSoftness, &OrbiterraPlugin::vignetteSoftnessParam},
    {pid::vignetteShape, &OrbiterraPlugin::vignetteShapeParam},
    {pid::vignetteAngle, &OrbiterraPlugin::vignetteAngleParam},
    {pid::vignetteLength, &OrbiterraPlugin::vignetteLengthParam},
    {pid::countryColours, &OrbiterraPlugin::countryColoursParam},
    {pid::countryValues, &OrbiterraPlugin::countryValuesParam},
    {pid::valueLowColour, &OrbiterraPlugin::valueLowColourParam},
    {pid::valueHighColour, &OrbiterraPlugin::valueHighColourParam},
    {pid::valueMin, &OrbiterraPlugin::valueMinParam},
    {pid::valueMax, &OrbiterraPlugin::valueMaxParam},
    {pid::dimOthers, &OrbiterraPlugin::dimOthersParam},
    {pid::landGradient, &OrbiterraPlugin::landGradientParam},
    {pid::landColour2, &OrbiterraPlugin::landColour2Param},
    {pid::dayNight, &OrbiterraPlugin::dayNightParam},
    {pid::dnDate, &OrbiterraPlugin::dnDateParam},
    {pid::dnHour, &OrbiterraPlugin::dnHourParam},
    {pid::dnDarkness, &OrbiterraPlugin::dnDarknessParam},
    {pid::dnTwilight, &OrbiterraPlugin::dnTwilightParam},
    {pid::dnColour, &OrbiterraPlugin::dnColourParam},
    {pid::starsShow, &OrbiterraPlugin::starsShowParam},
    {pid::starCount, &OrbiterraPlugin::starCountParam},
    {pid::starColour, &OrbiterraPlugin::starColourParam},
    {pid::sunShow, &OrbiterraPlugin::sunShowParam},
    {pid::sunColour, &OrbiterraPlugin::sunColourParam},
    {pid::sunSize, &OrbiterraPlugin::sunSizeParam},
    {pid::globeSpin, &OrbiterraPlugin::globeSpinParam},
    {pid::grain, &OrbiterraPlugin::grainParam},
    {pid::grainSize, &OrbiterraPlugin::grainSizeParam},
    {pid::placesOutline, &OrbiterraPlugin::placesOutlineParam},
    {pid::placesOutlineColour, &OrbiterraPlugin::placesOutlineColourParam},
    {pid::pointerGlowGain, &OrbiterraPlugin::pointerGlowGainParam},
    {pid::pointerDotSize, &OrbiterraPlugin::pointerDotSizeParam},
    {pid::onlyHighlighted, &OrbiterraPlugin::onlyHighlightedParam},
    {pid::regionFile, &OrbiterraPlugin::regionFileParam},
    {pid::regionSource, &OrbiterraPlugin::regionSourceParam},
    {pid::regionStyle, &OrbiterraPlugin::regionStyleParam},
    {pid::regionShow, &OrbiterraPlugin::regionShowParam},
    {pid::regionLabels, &OrbiterraPlugin::regionLabelsParam},
    {pid::regionFit, &OrbiterraPlugin::regionFitParam},
    {pid::regionImport, &OrbiterraPlugin::regionImportParam},
    {pid::regionUseImport, &OrbiterraPlugin::regionUseImportParam},
    {pid::regionReload, &OrbiterraPlugin::regionReloadParam},
    {pid::regionInfo, &OrbiterraPlugin::regionInfoParam},
    {pid::pixelEnabled, &OrbiterraPlugin::pixelEnabledParam},
    {pid::pixelBlockSize, &OrbiterraPlugin::pixelBlockSizeParam},
    {pid::pixelDotSpacing, &OrbiterraPlugin::pixelDotSpacingParam},
    {pid::pixelDotRadius, &OrbiterraPlugin::pixelDotRadiusParam},
    {pid::pixelRasterColour, &OrbiterraPlugin::pixelRasterColourParam},
    {pid::pixelScanline, &OrbiterraPlugin::pixelScanlineParam},
    {pid::pixelGlow, &OrbiterraPlugin::pixelGlowParam},
    {pid::pixelGlowRadius, &OrbiterraPlugin::pixelGlowRadiusParam},
    {pid::labelBoxes, &OrbiterraPlugin::labelBoxesParam},
    {pid::regionCustomColours, &OrbiterraPlugin::regionCustomColoursParam},
    {pid::regionRoadColour, &OrbiterraPlugin::regionRoadColourParam},
    {pid::regionCasingColour, &OrbiterraPlugin::regionCasingColourParam},
    {pid::regionParkColour, &OrbiterraPlugin::regionParkColourParam},
    {pid::regionBuildingColour, &OrbiterraPlugin::regionBuildingColourParam},
    {pid::regionUrbanColour, &OrbiterraPlugin::regionUrbanColourParam},
    {pid::regionAgriculturalColour, &OrbiterraPlugin::regionAgriculturalColourParam},
}};

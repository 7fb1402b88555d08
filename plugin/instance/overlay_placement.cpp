// Where the frame's panels and texts go, before anything of them is drawn: the panels, the
// station names of an imported route, the country names and the world places, each keeping off
// what came before (frame_layers.cpp has the order).

#include <ot/dataset.hpp>
#include <ot/label_space.hpp>
#include <ot/labels.hpp>
#include <ot/overlays.hpp>
#include <ot/projector.hpp>
#include <ot/world_names.hpp>

#include <cmath>
#include <memory>
#include <vector>

#include "instance/caches.hpp"
#include "instance/frame.hpp"
#include "instance/overlay_texts.hpp"
#include "instance/param_readers.hpp"
#include "instance/world_name_cache.hpp"
#include "resources/resource_path.hpp"

namespace {

// Detail levels, coarsest first, each over the view scales at which it is drawn; only `level`
// where the level does not follow the scale.
std::vector<ot::LevelSpan> levelSpans(Layer layer, int level, bool followsScale) {
    std::vector<ot::LevelSpan> levels;
    if (!followsScale) {
        const ot::Dataset& own = dataset(level, layer);
        if (!own.records.empty()) levels.push_back({&own, 0.0, INFINITY});
        return levels;
    }
    for (const int each : {110, 50, 10}) {
        const ot::ScaleSpan span = ot::detailLevelScales(each);
        const ot::Dataset& data = dataset(each, layer);
        if (!data.records.empty()) levels.push_back({&data, span.from, span.to});
    }
    return levels;
}

// The ranges read the frame's shape; rounded, frames of one shape in any size share them.
double roundedAspect(int width, int height) {
    if (width <= 0 || height <= 0) return 16.0 / 9.0;
    return std::round(1e4 * width / height) / 1e4;
}

}  // namespace

OverlaySources OrbiterraPlugin::overlaySources(const Frame& f) const {
    OverlaySources sources;
    sources.inter = fontFace(resourcePath("fonts/Inter.ttf"));
    sources.labelFace = fontFace(labelFontPath(f));
    sources.imported = f.importedRoute != nullptr && f.goodSnapshot();
    sources.regionLoaded = f.region && f.region->loaded;
    return sources;
}

OverlayTexts OrbiterraPlugin::placeOverlayTexts(const Frame& f) const {
    using frame::Step;
    const double t = f.t;
    const double s = f.s;
    const ot::Projector projector(f.view);
    const auto [inter, labelFace, imported, regionLoaded] = overlaySources(f);
    OverlayTexts out;
    ot::LabelSpace& space = out.space;

    if (f.goodSnapshot() && pget(routeMarkerParam, t, true)) {
        frame::recordStep(Step::MarkerPlacement);
        out.marker = frame::placeMarker(f.snapshot->result, easedProgress(t, false), f.view, s,
                                        pget(routeMarkerSizeParam, t, 1.0));
    }

    // Panels first: the user puts them in their corners, and every text keeps off them.
    out.hud = f.goodSnapshot() && pget(routeHudParam, t, false) && inter;
    if (out.hud) {
        out.hudRecord = makeNavigationHud(f);
        out.panels = ot::navigationHudBoxes(f.view, out.hudRecord);
    }
    const bool credits = pget(showMapCreditsParam, t, false);
    out.creditsA = credits && regionLoaded && inter && !imported;
    out.creditsB = credits && imported && inter;
    if (regionLoaded) {
        out.creditSources.region = true;
        out.creditSources.tileMap = f.region->tileMap;
        const ot::Dataset& origin = f.region->origin;
        if (!origin.records.empty())
            out.creditSources.regionCredits = ot::creditsOf(origin.str(origin.records[0].economy));
    }
    if (imported) out.creditSources.routeCredits = f.importedRoute->credits;
    if (out.creditsA || out.creditsB)
        out.panels.push_back(frame::creditsBox(
            *inter, out.creditsA ? frame::Credits::RegionalMap : frame::Credits::Route, out.creditSources, s, f.H));
    out.info = pget(infoShowParam, t, false) && labelFace;
    if (out.info) {
        out.infoStyle = makeInfoBoxStyle(f);
        out.infoPlaced =
            ot::infoBoxArea(*f.land, projector, f.view, out.infoStyle, *labelFace, out.panels, &out.infoArea);
    }
    for (const ot::Box& panel : out.panels) space.take(panel, ot::TakenKind::Panel);
    if (out.infoPlaced) space.take(out.infoArea, ot::TakenKind::Panel);

    if (imported && inter) {
        frame::recordStep(Step::StationPlacement);
        out.stations = frame::placeStationLabels(*inter, f.snapshot->result, f.importedRoute->names, f.view, s,
                                                 pget(placesOutlineParam, t, 0.0));
        const double dotRadius =
            s * (pget(routeStopsParam, t, true) ? 3.2 * pget(routeStopSizeParam, t, 1.0) + 3.0 : 3.0);
        out.around = frame::stationSurroundings(f.snapshot->result, f.view, dotRadius);
        frame::admitStationLabels(&out.stations, space, f.view, s, out.around);
        for (const frame::StationLabel& label : out.stations) out.stationBoxes.push_back(label.box);
    }

    // Country names, the marked ones first, then the world places, each shown over its range of
    // map scales (world_name_cache.cpp); here the frame only takes away what stands in the way.
    out.labelsOn = pget(showLabelsParam, t, false) && labelFace;
    out.placesOn = pget(placesShowParam, t, false) && labelFace;
    if (out.labelsOn || out.placesOn) {
        ot::WorldNameSettings settings;
        settings.projection = f.view.projection == ot::kProjectionGlobe ? ot::kProjectionGlobe
                              : f.view.projection == ot::kProjectionMercator ? ot::kProjectionMercator
                                                                            : ot::kProjectionEquirectangular;
        settings.aspect = roundedAspect(f.W, f.H);
        const bool automatic = pchoice(detailLevelParam, t, 0) == 0 && f.level == ot::chooseDetailLevel(f.view.scale);
        settings.labelsOn = out.labelsOn;
        const ot::LabelStyle labelStyle = out.labelsOn ? makeLabelStyle(f) : ot::LabelStyle{};
        const ot::PlaceStyle placeStyle = out.placesOn ? makeWorldPlaceStyle(f) : ot::PlaceStyle{};
        if (out.labelsOn) {
            settings.labels = labelStyle;
            settings.markCountry = f.mapStyle.markCountry;
            settings.countryLevels = levelSpans(Layer::Land, f.level, automatic);
        }
        if (out.placesOn) {
            // A list of names is found in the finest level at every scale.
            const bool listed = !placeStyle.placesOnly.empty();
            settings.placesOn = true;
            settings.places = placeStyle;
            settings.placeLevels = levelSpans(Layer::Places, listed ? 10 : f.level, automatic && !listed);
            if (settings.placeLevels.empty()) out.placesOn = false;
        }
        const std::shared_ptr<ot::WorldNameRangeWork> ranges = worldNameRangeWork(settings, *labelFace);
        ot::WorldNameLayers names = ot::placeWorldNames(*ranges, projector, f.view, labelStyle, placeStyle,
                                                        *labelFace, space, nullptr);
        out.countries = std::move(names.countries);
        out.places = std::move(names.places);
    }
    return out;
}

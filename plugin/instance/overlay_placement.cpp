// Where the frame's panels and texts go, before anything of them is drawn: the panels, the
// station names of an imported route, the marked countries' labels, the world places and the
// other country labels, each keeping off what came before (frame_layers.cpp has the order).

#include <ot/dataset.hpp>
#include <ot/label_space.hpp>
#include <ot/labels.hpp>
#include <ot/overlays.hpp>
#include <ot/projector.hpp>

#include <cmath>
#include <iterator>
#include <optional>
#include <vector>

#include "instance/caches.hpp"
#include "instance/frame.hpp"
#include "instance/name_runs.hpp"
#include "instance/overlay_texts.hpp"
#include "instance/param_readers.hpp"
#include "resources/resource_path.hpp"

namespace {

// The world place levels, coarsest first, each over the zoom factors at which it is drawn; only
// the frame's own level where the level does not follow the scale.
std::vector<ot::PlaceLevel> worldPlaceLevels(int level, bool followsScale, double scale) {
    const ot::Dataset& own = dataset(level, Layer::Places);
    if (own.records.empty()) return {};
    if (!followsScale) return {{&own, 0.0, INFINITY}};
    std::vector<ot::PlaceLevel> levels;
    for (const int each : {110, 50, 10}) {
        const ot::ScaleSpan span = ot::detailLevelScales(each);
        const ot::Dataset& places = dataset(each, Layer::Places);
        if (!places.records.empty()) levels.push_back({&places, span.from / scale, span.to / scale});
    }
    return levels;
}

// Takes out of `layer` and `space` the names placed at `frame` that their runs leave out.
void keepToRuns(const NameRuns& runs, double frame, ot::TextLayer* layer, ot::LabelSpace* space) {
    std::erase_if(layer->texts, [&](const ot::PlacedText& p) {
        if (runs.writes(p.text, frame)) return false;
        space->release(p.text, p.box);
        return true;
    });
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

OverlayTexts OrbiterraPlugin::placeOverlayTexts(const Frame& f, bool reportSteps) const {
    using frame::Step;
    const auto recordStep = [&](Step step) {
        if (reportSteps) frame::recordStep(step);
    };
    const double t = f.t;
    const double s = f.s;
    const ot::Projector projector(f.view);
    const auto [inter, labelFace, imported, regionLoaded] = overlaySources(f);
    OverlayTexts out;
    ot::LabelSpace& space = out.space;

    if (f.goodSnapshot() && pget(routeMarkerParam, t, true)) {
        recordStep(Step::MarkerPlacement);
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
        recordStep(Step::StationPlacement);
        out.stations = frame::placeStationLabels(*inter, f.snapshot->result, f.importedRoute->names, f.view, s,
                                                 pget(placesOutlineParam, t, 0.0));
        const double dotRadius =
            s * (pget(routeStopsParam, t, true) ? 3.2 * pget(routeStopSizeParam, t, 1.0) + 3.0 : 3.0);
        out.around = frame::stationSurroundings(f.snapshot->result, f.view, dotRadius);
        frame::admitStationLabels(&out.stations, space, f.view, s, out.around);
        for (const frame::StationLabel& label : out.stations) out.stationBoxes.push_back(label.box);
    }

    out.labelsOn = pget(showLabelsParam, t, false) && labelFace;
    const ot::LabelStyle labelStyle = out.labelsOn ? makeLabelStyle(f) : ot::LabelStyle{};
    const std::vector<int> marked =
        out.labelsOn ? ot::markedCountries(*f.land, f.mapStyle.markCountry) : std::vector<int>{};
    if (out.labelsOn && !marked.empty())
        out.countries = ot::placeLabels(*f.land, projector, f.view, labelStyle, *labelFace, space,
                                        ot::RecordPick::Only, marked);

    out.placesOn = pget(placesShowParam, t, false) && labelFace;
    if (out.placesOn) {
        // A list of names is found in the finest level at every scale.
        const bool listed = !pstr(placesOnlyParam, t).empty();
        const bool followsScale =
            !listed && pchoice(detailLevelParam, t, 0) == 0 && f.level == ot::chooseDetailLevel(f.view.scale);
        const std::vector<ot::PlaceLevel> levels = worldPlaceLevels(listed ? 10 : f.level, followsScale, f.view.scale);
        if (!levels.empty())
            out.places = ot::placePlaces(levels, projector, f.view, makeWorldPlaceStyle(f), *labelFace, space, nullptr);
        else
            out.placesOn = false;
    }
    if (out.labelsOn) {
        ot::TextLayer others = ot::placeLabels(*f.land, projector, f.view, labelStyle, *labelFace, space,
                                               ot::RecordPick::AllBut, marked);
        out.countries.texts.insert(out.countries.texts.end(), std::make_move_iterator(others.texts.begin()),
                                   std::make_move_iterator(others.texts.end()));
        out.countries.count += others.count;
    }
    // Along an animation a name is written only over its one run of frames; a place keeps its dot.
    if (f.animationNames) {
        keepToRuns(f.animationNames->countries, t, &out.countries, &space);
        out.countries.count = static_cast<int>(out.countries.texts.size());
        keepToRuns(f.animationNames->places, t, &out.places, &space);
    }
    return out;
}

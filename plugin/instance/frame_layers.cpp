// The layers over the world map, in their fixed order, each under its own condition; then the
// pixel look. Every step draws through a context of its own.
//
// Every text of the frame and every panel share one taken space, so nothing is written over
// anything else. Where things go is decided before anything is drawn (overlay_placement.cpp), in
// this order of precedence:
//   1. the panels, where the user put them: navigation cards, credits line, information box (it
//      stacks below or above the others in its corner, or takes the next free corner);
//   2. the station names of an imported route;
//   3. the country names, the marked ones first, then the most important; then the world places,
//      a coarser level's before a finer one's, the largest first, with their dots. Each of these
//      is shown over its range of map scales, worked out once (world_names.hpp); a frame only
//      takes away those that land on what came before;
//   4. the regional place names, then the road names.
// A text of the same name standing by the same spot is written once. The drawing keeps the
// layer order below, so halos and dots lie as they always did.

#include <ot/context.hpp>
#include <ot/dataset.hpp>
#include <ot/label_space.hpp>
#include <ot/labels.hpp>
#include <ot/log.hpp>
#include <ot/overlays.hpp>
#include <ot/projector.hpp>

#include <algorithm>
#include <cmath>
#include <vector>

#include "instance/caches.hpp"
#include "instance/frame.hpp"
#include "instance/frame_overlays.hpp"
#include "instance/line_keep_out.hpp"
#include "instance/overlay_texts.hpp"
#include "instance/param_readers.hpp"


bool OrbiterraPlugin::drawOverlays(Frame& f) const {
    using frame::recordStep;
    using frame::Step;
    const double t = f.t;
    const double s = f.s;
    const ot::Projector projector(f.view);
    const auto [inter, labelFace, imported, regionLoaded] = overlaySources(f);
    const double mapOpacity = f.mapStyle.opacity;

    if (pget(statesShowParam, t, false)) {
        const ot::Dataset& states = dataset(f.level, Layer::States);
        if (!states.records.empty()) {
            recordStep(Step::StatesOutline);
            const ot::MapStyle style = makeStatesStyle(f);
            frame::drawStatesOutline(f.image, states, f.view, style.borderWidth * s, style.borderColour);
        }
    }

    if (f.regionShow && regionLoaded) {
        recordStep(Step::RegionalMap);
        ot::Context ctx(f.image);
        ot::drawRegionalMap(ctx, *f.region, projector, f.view, makeRegionalStyle(f), &f.regionalCount);
    }

    if (pget(pointerShowParam, t, false)) {
        recordStep(Step::Pointers);
        const ot::PointerStyleSet style = makePointerStyle(f);
        // Map pins mark places down to the finest level.
        const bool pins = std::clamp(style.pointerStyle, 0, 3) == 3;
        const ot::Dataset& countries = pins ? dataset(10, Layer::Land) : *f.land;
        const ot::Dataset& places = dataset(pins ? 10 : f.level, Layer::Places);
        int drawn = 0;
        ot::Context ctx(f.image);
        ot::drawPointers(ctx, countries, projector, f.view, style, f.image, &drawn,
                         places.records.empty() ? nullptr : &places, f.regionPlaces());
    }

    if (pget(routeShowParam, t, false) && (!f.snapshot || f.goodSnapshot())) {
        recordStep(Step::RouteLine);
        const ot::RouteStyle style = makeRouteStyle(f);
        const ot::Dataset& places = dataset(10, Layer::Places);
        ot::RouteStats stats;
        ot::Context ctx(f.image);
        ot::drawRoute(ctx, style.roadMode ? dataset(10, Layer::Land) : *f.land, projector, f.view, style, f.image,
                      &stats, places.records.empty() ? nullptr : &places, f.regionPlaces());
        if (stats.missingStations > 0) {
            ot::logWrite(ot::kLogWarn, "render: Reiseroute — %d Stationsname(n) nicht gefunden", stats.missingStations);
        }
    }

    OverlayTexts texts = placeOverlayTexts(f);

    // A look that makes lines glow would let a line under a name glow through its letters: there
    // the line stops short of the name, far enough that the look's blocks cannot average it back.
    const ot::PixelStyle pixelLook = makePixelStyle(f);
    const bool linesGlow = pixelLook.pixelEnabled && pixelLook.pixelGlow > 0 && pixelLook.pixelGlowRadius > 0;
    const double knockOutWidth = 2.0 * (std::clamp(pixelLook.pixelBlockSize, 1.0, 16.0) + 1.5) * s;
    const auto haloOnGround = [&](ot::TextLayer* layer) {
        if (linesGlow) ot::knockOutLinesUnder(layer, f.image, knockOutWidth);
        ot::haloOnUnreadableGround(layer, f.image, s);
    };

    if (texts.labelsOn) {
        recordStep(Step::CountryLabels);
        haloOnGround(&texts.countries);
        ot::Context ctx(f.image);
        ot::drawTextLayer(ctx, *labelFace, texts.countries);
        f.labelCount = texts.countries.count;
    }

    if (texts.placesOn) {
        recordStep(Step::WorldPlaces);
        haloOnGround(&texts.places);
        ot::Context ctx(f.image);
        ot::drawTextLayer(ctx, *labelFace, texts.places);
    }

    if (regionLoaded && inter) {
        if (f.view.scale >= 256 && f.regionShow && pget(regionLabelsParam, t, true) &&
            !f.region->places().records.empty()) {
            int drawn = 0;
            if (pchoice(regionStyleParam, 0.0, 0) == 1) {
                recordStep(Step::RegionalLabels);
                ot::RegionalLabelStyle style = makeRegionalLabelStyle(f, texts.stationBoxes);
                // The route's line strikes through no regional name, and a name stands far enough
                // off the whole line that the marker riding it never covers it: where a name goes
                // does not hang on how far the route has come.
                const bool markerShows =
                    pget(routeMarkerParam, t, true) && mapOpacity * fetchRgba(routeMarkerColourParam, t).a > 0;
                const double markerReach =
                    markerShows ? frame::markerHalfSide(s, pget(routeMarkerSizeParam, t, 1.0)) : 0.0;
                const std::vector<ot::Box> line =
                    frame::boxesAlong(texts.around.line, std::max(4.0 * s, markerReach), f.view.width, f.view.height);
                style.keepOut.insert(style.keepOut.end(), line.begin(), line.end());
                ot::Context ctx(f.image);
                ot::drawRegionalLabels(ctx, *f.region, projector, f.view, style, *inter, &drawn, texts.space);
            } else {
                recordStep(Step::RegionalPlaces);
                ot::TextLayer regional = ot::placePlaces(f.region->places(), projector, f.view,
                                                         makeRegionalPlaceStyle(f), *inter, texts.space, nullptr);
                haloOnGround(&regional);
                ot::Context ctx(f.image);
                ot::drawTextLayer(ctx, *inter, regional);
            }
        }
        ot::Context ctx(f.image);
        if (texts.creditsA) {
            recordStep(Step::CreditsA);
            frame::drawCredits(ctx, *inter, frame::Credits::RegionalMap, texts.creditSources, s, f.H, mapOpacity,
                               f.image);
        }
    }

    if (imported && inter) {
        recordStep(Step::StationLabels);
        frame::haloStationLabelsOnGround(&texts.stations, f.image, fetchRgba(placesTextColourParam, t),
                                         pget(placesOutlineParam, t, 0.0), s);
        ot::Context ctx(f.image);
        ctx.setStrokeWidth(3.0 * s);
        frame::drawStationLabels(ctx, *inter, texts.stations, s, fetchRgba(placesTextColourParam, t),
                                 pget(placesOutlineParam, t, 0.0), fetchRgba(placesOutlineColourParam, t));
        if (texts.creditsB) {
            recordStep(Step::CreditsB);
            frame::drawCredits(ctx, *inter, frame::Credits::Route, texts.creditSources, s, f.H, 1.0, f.image);
        }
    }

    if (texts.marker.placed) {
        recordStep(Step::RouteMarker);
        ot::Context ctx(f.image);
        frame::drawMarker(ctx, texts.marker, s, fetchRgba(routeColourParam, t),
                          mapOpacity * fetchRgba(routeMarkerColourParam, t).a);
    }

    if (texts.hud) {
        recordStep(Step::NavigationDisplay);
        ot::Context ctx(f.image);
        ot::drawNavigationHud(ctx, f.view, *inter, texts.hudRecord);
    }

    if (texts.info) {
        recordStep(Step::InfoBox);
        bool drew = false;
        const ot::InfoBoxHalos halos =
            texts.infoPlaced ? ot::infoBoxHalos(f.image, texts.infoArea, texts.infoStyle, s) : ot::InfoBoxHalos{};
        ot::Context ctx(f.image);
        ot::drawInfoBox(ctx, *f.land, projector, f.view, texts.infoStyle, *labelFace, &drew, texts.panels, halos);
    }
    frame::recordTakenSpace(texts.space, f.view, f.level);

    recordStep(Step::PixelLook);
    if (!ot::applyPixelStyle(f.image, pixelLook)) {
        ot::logWrite(ot::kLogError, "render: Pixel-Raster konnte nicht angewandt werden");
        return false;
    }
    return true;
}

// The start of a frame, its view, the route it follows and the camera moves, in this order:
// framing the marked name, the flight between two names, route following, the globe spin.

#include <algorithm>
#include <cmath>
#include <functional>

#include "instance/caches.hpp"
#include "instance/frame.hpp"
#include "instance/param_readers.hpp"
#include "ot/camera.hpp"
#include "ot/country_groups.hpp"
#include "ot/easing.hpp"
#include "ot/log.hpp"
#include "ot/lookup.hpp"

namespace {

// Used when the host's rate query throws, or gives a rate that is not finite or lies below
// kMinFrameRate.
constexpr double kDefaultFrameRate = 25.0;
constexpr double kMinFrameRate = 1e-3;
// Scale caps: 400 after a world or country fit, and 16384 once a regional place is framed.
constexpr double kWorldScaleCap = 400.0;
constexpr double kRegionalScaleCap = 16384.0;
constexpr double kCountryMargin = 0.25;
constexpr double kRegionMargin = 0.08;

// Options outside 0 .. easingCount - 1 fall back to Linear, for example -1 or easingCount.
ot::Easing easingOf(int option) {
    return option >= 0 && option < ot::easingCount ? static_cast<ot::Easing>(option) : ot::Easing::Linear;
}

const ot::Dataset* nonEmpty(const ot::Dataset& set) { return set.records.empty() ? nullptr : &set; }

// index must address a record of set; it is not checked here.
ot::Point labelPoint(const ot::Dataset& set, int index) {
    const ot::CountryRecord& rec = set.records[static_cast<size_t>(index)];
    return {static_cast<double>(rec.labelLon), static_cast<double>(rec.labelLat)};
}

}  // namespace

// Returns false when the host gives no output image or when the image bounds are empty; both cases
// are logged.
bool OrbiterraPlugin::startFrame(Frame& frame, const OFX::RenderArguments& args) const {
    frame.start = std::chrono::steady_clock::now();
    frame.t = args.time;
    frame.renderScale = args.renderScale;
    frame.output.reset(outputClip->fetchImage(frame.t));
    if (!frame.output) {
        ot::logWrite("ERROR", "render: kein Ausgabebild von fetchImage(t=%.3f)", frame.t);
        return false;
    }
    frame.depth = frame.output->getPixelDepth();
    frame.components = frame.output->getPixelComponents();
    frame.pixelAspect = frame.output->getPixelAspectRatio();
    const OfxRectI b = frame.output->getBounds();
    const OfxRectI w = args.renderWindow;
    frame.bounds = b;
    // The window is the overlap of the bounds and the render window, with x2/y2 raised to x1/y1 so
    // that a disjoint window comes out empty: bounds 0..1920 and window 2000..2100 give x1 = x2 =
    // 2000.
    frame.window.x1 = std::max(b.x1, w.x1);
    frame.window.y1 = std::max(b.y1, w.y1);
    frame.window.x2 = std::max(std::min(b.x2, w.x2), frame.window.x1);
    frame.window.y2 = std::max(std::min(b.y2, w.y2), frame.window.y1);
    frame.W = b.x2 - b.x1;
    frame.H = b.y2 - b.y1;
    if (frame.W < 1 || frame.H < 1) {
        ot::logWrite("WARN ", "render: leeres Bild (%dx%d)", frame.W, frame.H);
        return false;
    }
    // Sizes given for 1080 lines are scaled by s: an image 2160 high gives 2.
    frame.s = frame.H / 1080.0;
    double rate = kDefaultFrameRate;
    try {
        rate = outputClip->getFrameRate();
    } catch (...) {
        rate = kDefaultFrameRate;
    }
    // A rate too small to be one (a denormal would make every time infinite seconds) counts as
    // no rate; seconds stay finite for any time the host passes.
    frame.frameRate = std::isfinite(rate) && rate >= kMinFrameRate ? rate : kDefaultFrameRate;
    // At 25 fps, time 50 gives 2 s; a time that is not finite gives 0 s.
    frame.seconds = frame.t / frame.frameRate;
    if (!std::isfinite(frame.seconds)) frame.seconds = 0.0;
    return true;
}

// rawProjection keeps the chosen value, while the view takes only 1 or 2 and maps any other choice
// to 0.
void OrbiterraPlugin::fillView(Frame& frame) const {
    const double t = frame.t;
    ot::View& v = frame.view;
    frame.rawProjection = pchoice(projectionParam, t, 1);
    v.projection = frame.rawProjection == 1 || frame.rawProjection == 2 ? frame.rawProjection : 0;
    v.lon = pget(lonParam, t, 0.0);
    v.lat = pget(latParam, t, 0.0);
    // Zoom is a power of two: zoom 3 gives scale 8, and below about -6.64 the scale stays at 0.01.
    v.scale = std::max(std::pow(2.0, pget(zoomParam, t, 0.0)), 0.01);
    v.rotation = pget(rotationParam, t, 0.0);
    v.tiltX = pget(tiltXParam, t, 0.0);
    v.tiltY = pget(tiltYParam, t, 0.0);
    v.offsetX = pget(offsetXParam, t, 0.0);
    v.offsetY = pget(offsetYParam, t, 0.0);
    v.width = frame.W;
    v.height = frame.H;
}

// With the route shown, mode 2 takes the stored world road snapshot and mode 1 builds one from the
// station text against this frame's region. Any other mode, or a hidden route, leaves
// frame.snapshot untouched.
void OrbiterraPlugin::chooseRouteSource(Frame& frame) {
    const double t = frame.t;
    frame.region = region.load();
    frame.regionShow = pget(regionShowParam, t, true);
    const int mode = pchoice(routeModeParam, t, 0);
    if (pget(routeShowParam, t, false)) {
        if (mode == 2) {
            frame.snapshot = worldRoad.load();
            // Without a stored snapshot a default one is made, so mode 2 never leaves the snapshot
            // null.
            if (!frame.snapshot) frame.snapshot = std::make_shared<const RoadSnapshot>();
        } else if (mode == 1) {
            frame.snapshot = roadRoute(frame.region, pstr(routeStationsParam, t));
        }
    }
    if (frame.snapshot) frame.importedRoute = frame.snapshot->route;
}

// Acts only when the framing switch is on and a name is marked. The studio style resolves the name
// over countries, places and the regional set; the other style tries the regional places first and
// then the world search.
void OrbiterraPlugin::frameMarkedName(Frame& frame) const {
    const double t = frame.t;
    const std::string& mark = frame.mapStyle.markCountry;
    if (!pget(frameCountryParam, t, false) || mark.empty()) return;
    ot::View& view = frame.view;
    const ot::Dataset* regional = frame.regionPlaces();
    double cap = kWorldScaleCap;

    // The region fit runs first; the centre is then overwritten with the place label, so the fit's
    // other settings, such as its scale, stay around the place.
    auto fitRegionalPlace = [&](int index, bool rotationAware) {
        frame.region->fitView(&view, kRegionMargin, rotationAware);
        const ot::Point p = labelPoint(*regional, index);
        view.lon = p.lon;
        view.lat = p.lat;
        cap = kRegionalScaleCap;
    };
    const ot::Dataset& countries = dataset(10, Layer::Land);
    const ot::Dataset* places10 = nonEmpty(dataset(10, Layer::Places));
    // A continent or region, or a part of names, frames every country the marking takes for it.
    auto worldSearch = [&] {
        const ot::NamedCountries named = ot::countriesNamed(countries, mark);
        ot::fitViewToCountries(countries, named.records, &view, kCountryMargin, places10);
        cap = kWorldScaleCap;
    };

    // A regional hit fits the region, no hit searches the world, a resolved country or group is
    // fitted, and any other place is centred at scale 24.
    if (pchoice(regionStyleParam, t, 0) == 1) {
        const ot::ResolvedName r = ot::resolveName(countries, places10, mark, regional, true);
        if (r.index >= 0 && regional && r.dataset == regional) {
            fitRegionalPlace(r.index, true);
        } else if (r.index < 0) {
            worldSearch();
        } else if (!r.isPlace) {
            ot::fitViewToCountries(*r.dataset, r.countries, &view, kCountryMargin, places10);
        } else {
            const ot::Point p = labelPoint(*r.dataset, r.index);
            view.lon = p.lon;
            view.lat = p.lat;
            view.scale = 24.0;
        }
    } else {
        const int index = regional ? regional->findPlace(mark, true) : -1;
        if (index >= 0) {
            fitRegionalPlace(index, pchoice(regionSourceParam, t, 0) > 0);
        } else {
            worldSearch();
        }
    }

    // A fit zoom above 0 multiplies the scale, for example 10 × 2 = 20; a value of 0 or less
    // leaves it unchanged before the clamp.
    const double fitZoom = pget(fitZoomParam, t, 0.0);
    if (fitZoom > 0.0) view.scale *= fitZoom;
    view.scale = std::clamp(view.scale, 0.05, cap);
}

// Two countries of the 10 m set fly country to country, and the second is looked up only after the
// first is found. Otherwise each name resolves to a centre and a scale, and if either fails the
// view stays as it is and a warning is logged.
void OrbiterraPlugin::flyBetweenNames(Frame& frame) const {
    const double t = frame.t;
    if (!pget(flyActiveParam, t, false)) return;
    const std::string from = pstr(flyFromParam, t);
    const std::string to = pstr(flyToParam, t);
    if (from.empty() || to.empty()) return;

    const bool studioFlight = pchoice(regionStyleParam, t, 0) == 1;
    // The 10 m set holds every country of the coarser ones, so every country that can be marked
    // is a goal, and its outlines are the finest to fit.
    const ot::Dataset& C = dataset(10, Layer::Land);
    const ot::Dataset* places10 = nonEmpty(dataset(10, Layer::Places));
    ot::Easing easing = easingOf(pchoice(flyEasingParam, t, 0));
    const double pullOut = pget(flyPullOutParam, t, 1.0);
    const double minZoom = pget(flyMinZoomParam, t, 1.2);
    const double zoomAdjust = pget(flyZoomAdjustParam, t, 1.0);
    const double cityZoom = pget(flyCityZoomParam, t, 24.0);
    double progress = pget(flyProgressParam, t, 0.0);
    if (pget(flyCustomCurveParam, t, false)) {
        progress = easedProgress(t, true);
        easing = ot::Easing::Linear;  // the curve is applied once, here
    }

    ot::View& view = frame.view;
    if (!C.records.empty()) {
        const int a = C.findCountry(from, nullptr, true);
        const int b = a >= 0 ? C.findCountry(to, nullptr, true) : -1;
        if (a >= 0 && b >= 0) {
            ot::flyBetweenCountries(C, a, b, progress, &view, pullOut, easing, kCountryMargin, zoomAdjust, minZoom,
                                    places10);
            return;
        }
    }

    const ot::Dataset* regional = frame.regionPlaces();
    bool regionalEnd = false;
    struct End {
        double lon = 0.0, lat = 0.0, scale = 1.0;
    };
    // Countries are fitted on a copy, so the live view stays put. A place takes cityZoom ×
    // zoomAdjust, for example 24 × 1 = 24, but a regional place takes the scale of the region fit
    // and lifts the cap of the whole flight to 16384.
    auto flightTarget = [&](const std::string& name, End* end) {
        const ot::ResolvedName r = ot::resolveName(C, places10, name, regional, studioFlight);
        if (r.index < 0) return false;
        if (!r.isPlace) {
            ot::View copy = view;
            ot::fitViewToCountries(C, r.countries, &copy, kCountryMargin, places10);
            *end = {copy.lon, copy.lat, copy.scale * zoomAdjust};
            return true;
        }
        // A place without a dataset is read from the 10 m places; with neither, it counts as not
        // found.
        const ot::Dataset* set = r.dataset ? r.dataset : places10;
        if (!set) return false;
        const ot::Point p = labelPoint(*set, r.index);
        *end = {p.lon, p.lat, cityZoom * zoomAdjust};
        if (regional && r.dataset == regional) {
            regionalEnd = true;
            const bool rotationAware =
                pchoice(regionSourceParam, 0.0, 0) > 0 || pchoice(regionStyleParam, 0.0, 0) == 1;
            ot::View copy = view;
            frame.region->fitView(&copy, kRegionMargin, rotationAware);
            end->scale = copy.scale * zoomAdjust;
        }
        return true;
    };

    End start, finish;
    if (flightTarget(from, &start) && flightTarget(to, &finish)) {
        ot::flyBetweenPoints(start.lon, start.lat, start.scale, finish.lon, finish.lat, finish.scale, progress, &view,
                             pullOut, easing, minZoom, regionalEnd ? kRegionalScaleCap : kWorldScaleCap);
        return;
    }
    ot::logWrite("WARN ", "render: Kamerafahrt '%s' -> '%s': nicht gefunden", from.c_str(), to.c_str());
}

// A false return from the camera leaves the view as it is; with both the HUD and the panel on,
// offsetX rises by 0.08.
void OrbiterraPlugin::followRoute(Frame& frame) const {
    const double t = frame.t;
    if (!frame.goodSnapshot() || !pget(routeFollowParam, t, false)) return;
    const double p = easedProgress(t, false);
    const double smoothing = pget(routeFollowSmoothingParam, t, 250.0);
    ot::Point centre;
    if (!frame.snapshot->camera.position(p, smoothing, frame.view, &centre)) return;
    frame.view.lon = centre.lon;
    frame.view.lat = centre.lat;
    if (pget(routeHudParam, t, false) && pget(routePanelParam, t, false)) frame.view.offsetX += 0.08;
}

// Only a non-zero spin on the globe projection turns the view, by spin × seconds, wrapped into
// -180 .. 180.
void OrbiterraPlugin::spinGlobe(Frame& frame) const {
    const double spin = pget(globeSpinParam, frame.t, 0.0);
    if (spin == 0.0 || frame.view.projection != ot::kProjectionGlobe) return;
    // At times far out the turn overflows; its remainder is meaningless there, the view stays put.
    const double turn = spin * frame.seconds;
    // Shifting by 180 around the modulo wraps the longitude: lon 170 turned by 30 gives fmod(380,
    // 360) = 20, then -160.
    double lon = std::fmod(frame.view.lon + (std::isfinite(turn) ? std::fmod(turn, 360.0) : 0.0) + 180.0, 360.0);
    // fmod keeps the sign of the dividend: lon -170 turned by -30 gives -20, then 340, then 160.
    if (lon < 0.0) lon += 360.0;
    frame.view.lon = lon - 180.0;
}

// Flight progress defaults to 0 and route progress to 1. A custom curve runs the raw value through
// a cubic Bézier whose control points default to 0.42, 0 and 0.58, 1; otherwise the chosen easing
// applies. Results that are not finite or are negative give 0, and results above 1 give 1.
double OrbiterraPlugin::easedProgress(double time, bool fly) const {
    const double raw = fly ? pgetProgress(flyProgressParam, time, 0.0) : pgetProgress(routeProgressParam, time, 1.0);
    const bool custom = pget(fly ? flyCustomCurveParam : routeCustomCurveParam, time, false);
    double value;
    if (custom) {
        const auto& bez = fly ? flyBezierParams : routeBezierParams;
        value = ot::applyCubicBezier(raw, pget(bez[0], time, 0.42), pget(bez[1], time, 0.0), pget(bez[2], time, 0.58),
                                     pget(bez[3], time, 1.0));
    } else {
        value = ot::applyEasing(easingOf(pchoice(fly ? flyEasingParam : routeEasingParam, time, 0)), raw);
    }
    if (!std::isfinite(value) || value < 0.0) return 0.0;
    return std::min(value, 1.0);
}

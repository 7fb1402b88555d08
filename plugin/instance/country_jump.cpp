// The country jump: the camera moved once to the first name of markCountry.

#include <ot/camera.hpp>
#include <ot/log.hpp>
#include <ot/lookup.hpp>
#include <ot/regional_map.hpp>

#include <algorithm>
#include <cmath>

#include "instance/caches.hpp"
#include "instance/orbiterra_plugin.hpp"
#include "instance/param_readers.hpp"
#include "instance/view_fit.hpp"

namespace {

// The text before the first comma, without the spaces around it.
std::string firstName(const std::string& text) {
    // Takes the text up to the first comma, or the whole text if there is none. For example, "
    // France , Spain" becomes "  France ", then "France". Text of spaces only gives an empty name.
    std::string name = text.substr(0, text.find(','));
    const auto first = name.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    return name.substr(first, name.find_last_not_of(' ') - first + 1);
}

// Sets only the centre and leaves the scale as the earlier fit left it. `index` must be a valid
// record of `set`.
void centreOn(const ot::Dataset& set, int index, ot::View* view) {
    const ot::CountryRecord& record = set.records[static_cast<size_t>(index)];
    view->lon = record.labelLon;
    view->lat = record.labelLat;
}

}  // namespace

// Reads every parameter at time 0. It writes nothing at all when a parameter is missing, no name
// is entered or the name is not found.
void OrbiterraPlugin::jumpToCountry() {
    if (!lonParam || !latParam || !zoomParam || !markCountryParam) return;
    const std::string name = firstName(pstr(markCountryParam, 0.0));
    if (name.empty()) {
        ot::logWrite(ot::kLogWarn, "Ansicht setzen: kein Land eingetragen");
        return;
    }

    const bool studio = pchoice(regionStyleParam, 0.0, 0) == 1;
    ot::View view = viewfit::projectFrame(*this);
    view.projection = pchoice(projectionParam, 0.0, 1);
    // Any other projection choice is treated as equirectangular.
    if (view.projection != ot::kProjectionMercator && view.projection != ot::kProjectionGlobe) {
        view.projection = ot::kProjectionEquirectangular;
    }
    // The centre and scale are reset so that each fit below starts from the same view.
    view.lon = 0.0;
    view.lat = 0.0;
    view.scale = 1.0;

    const auto map = region.load();
    const ot::Dataset* regionalPlaces = map && map->loaded ? &map->places() : nullptr;
    // Outside studio, only an exact regional match is looked up. In studio, the regional places
    // are passed to the resolver instead.
    const int exactRegional = regionalPlaces && !studio ? regionalPlaces->findPlace(name, true) : -1;

    // The 10 m set holds every country of the coarser ones, with the finest outlines.
    const ot::Dataset& land = dataset(10, Layer::Land);
    const ot::Dataset& places10 = dataset(10, Layer::Places);
    const ot::Dataset* worldPlaces = places10.records.empty() ? nullptr : &places10;
    const ot::ResolvedName found =
        ot::resolveName(land, worldPlaces, name, studio ? regionalPlaces : nullptr, studio);

    int regionalIndex = exactRegional;
    // In studio, a regional hit counts only when the resolver picked the regional set itself.
    if (studio) regionalIndex = found.index >= 0 && found.dataset == regionalPlaces ? found.index : -1;

    bool regionalFit = false;
    // Precedence: a regional place, then a world country, then a world place.
    if (regionalIndex >= 0) {
        map->fitView(&view, 0.08, studio || pchoice(regionSourceParam, 0.0, 0) > 0);
        centreOn(*regionalPlaces, regionalIndex, &view);
        regionalFit = true;
    } else if (found.index >= 0 && !found.isPlace) {
        ot::fitViewToCountries(found.dataset ? *found.dataset : land, found.countries, &view, 0.25, worldPlaces);
    } else if (found.index >= 0) {
        centreOn(found.dataset ? *found.dataset : places10, found.index, &view);
        // A world place has no outline to fit, so it gets a fixed scale of 24.
        view.scale = 24.0;
    } else {
        ot::logWrite(ot::kLogWarn, "Ansicht setzen: '%s' nicht gefunden", name.c_str());
        return;
    }

    const double fitZoom = pget(fitZoomParam, 0.0, 0.0);
    if (fitZoom > 0) view.scale *= fitZoom;
    // For example, 0.01 becomes 0.05, and 1000 becomes 400 for a world fit. A regional fit may go
    // up to 16384.
    view.scale = view.scale < 0.05 ? 0.05 : std::min(view.scale, regionalFit ? 16384.0 : 400.0);

    try {
        lonParam->setValue(view.lon);
        latParam->setValue(view.lat);
        zoomParam->setValue(viewfit::zoomOf(view.scale));
        // Parameters that are absent are skipped.
        for (OFX::BooleanParam* off : {frameCountryParam, flyActiveParam, routeFollowParam}) {
            if (off) off->setValue(false);
        }
    } catch (...) {
        ot::logWrite(ot::kLogError, "Ansicht setzen: Regler liessen sich nicht schreiben");
        return;
    }
    ot::logWrite(ot::kLogInfo, "Ansicht gesetzt auf '%s': lon=%.2f lat=%.2f zoom=%.2f", name.c_str(), view.lon,
                 view.lat, view.scale);
}

// The imported route: loading it from the project's snapshot text or its route file, the route
// status text, loading a whole route package, and fitting the view to the route.

#include <ot/imported_route.hpp>
#include <ot/road_route_camera.hpp>

#include <sys/stat.h>

#include <cstdio>
#include <memory>

#include "instance/edit_block.hpp"
#include "instance/orbiterra_plugin.hpp"
#include "instance/param_readers.hpp"
#include "instance/view_fit.hpp"
#include "resources/ui_text.hpp"

namespace {

// The heading and its label go through uiText; the detail is added as it is. The result has three
// lines: heading, label, detail.
std::string failureText(const std::string& heading, const std::string& detail) {
    return uiText(heading) + "\n" + uiText("Technische Details:") + "\n" + detail;
}

// Separates names with ", " only once the text is non-empty: {"A", "B", "C"} gives "A, B, C", {}
// gives "", and {"", "B"} gives "B".
std::string joined(const std::vector<std::string>& names) {
    std::string text;
    for (const std::string& name : names) {
        if (!text.empty()) text += ", ";
        text += name;
    }
    return text;
}

}  // namespace

void OrbiterraPlugin::reloadWorldRoute(bool fromFile) {
    if (reloadingRoute) return;
    reloadingRoute = true;
    // Resets reloadingRoute on every way out, including an exception from a load.
    struct ClearGuard {
        bool& flag;
        ~ClearGuard() { flag = false; }
    } clearGuard{reloadingRoute};

    auto route = std::make_shared<ot::ImportedRoute>();
    std::string error;
    const std::string file = pstr(routeFileParam, 0.0);
    const std::string embedded = pstr(routeEmbeddedParam, 0.0);

    bool loaded = false;
    // The packed text stored in the project comes first unless the caller asks for the file.
    if (!fromFile && !embedded.empty()) {
        loaded = route->loadPacked(embedded, &error);
    } else if (!file.empty() && file.front() == '/') {
        loaded = route->load(file, &error);
    } else if (!file.empty()) {
        // A relative route file would depend on the host's working folder.
        error = uiText("Routendatei ohne vollständigen Pfad (er muss mit / beginnen):") + " " + file;
    }

    std::shared_ptr<const ot::ImportedRoute> published;
    std::shared_ptr<const RoadSnapshot> snapshot;
    if (loaded) {
        // Writes back only when the text differs, so loading the stored text does not write the
        // same text again.
        if (routeEmbeddedParam && route->snapshot != embedded) routeEmbeddedParam->setValue(route->snapshot);
        auto road = std::make_shared<RoadSnapshot>();
        road->result.ok = route->ok;
        road->result.error = route->error;
        road->result.points = route->points;
        road->result.stations = route->stations;
        road->result.lengthMetres = route->lengthMetres;
        // Built after result is complete, from road->result, so it sees the points and the length.
        road->camera = ot::RoadRouteCamera(road->result);
        road->firstName = route->startName;
        road->lastName = route->endName;
        road->stations = joined(route->names);
        road->route = route;
        published = route;
        snapshot = std::move(road);
        routeStatus.clear();
    } else {
        // Nothing to report when neither source is set. Otherwise, e.g. a failed packed load, the
        // text becomes the failure text with error as its detail.
        routeStatus = file.empty() && embedded.empty() ? std::string() : failureText("Routenstatus", error);
        // Drops the stored text after a failed file load, so a later reload without fromFile
        // cannot bring back the old route.
        if (fromFile && routeEmbeddedParam && !embedded.empty()) routeEmbeddedParam->setValue(std::string());
    }
    // Stores on every path. After a failure both slots hold empty pointers, so readers see no
    // route at all.
    worldRoute.store(published);
    worldRoad.store(snapshot);
}

void OrbiterraPlugin::updateRoadInfo() {
    if (!routeInfoParam) return;
    // Defaults to 0, and so to the arc text, when the choice cannot be read.
    const int mode = pchoice(routeModeParam, 0.0, 0);
    std::string text;
    if (mode == 2) {
        const auto road = worldRoad.load();
        if (road && road->result.ok) {
            char km[80];
            // Metres to kilometres with one decimal: 12345 m gives "12.3 km".
            std::snprintf(km, sizeof km, "%.1f km", road->result.lengthMetres / 1000.0);
            // A package that names its own credits (the example, made here) says so; an imported
            // route names the service and the data it came from.
            const std::string credits = road->route ? road->route->credits : std::string();
            if (credits.empty())
                text = uiText("Online-Route bereit · ") + km +
                       uiText(" · OSRM / OpenStreetMap. Geometrie im Projekt gespeichert.");
            else
                text = uiText("Route bereit · ") + km + " · " + uiText(credits) +
                       uiText(". Geometrie im Projekt gespeichert.");
        } else if (!routeStatus.empty()) {
            text = routeStatus;
        } else {
            text = uiText("Route planen öffnen, Stationen auswählen und berechnen. Internet erforderlich. Danach "
                          "Letzte Route laden.");
        }
    } else if (mode == 1) {
        // The road route is built again on every call, from the current region and station text.
        const auto road = roadRoute(region.load(), pstr(routeStationsParam, 0.0));
        if (road->result.ok) {
            char metres[64];
            // Whole metres: 845.6 gives "846 m".
            std::snprintf(metres, sizeof metres, "%.0f m", road->result.lengthMetres);
            text = uiText("Straßenverlauf bereit · ") + metres +
                   uiText(". Lokale Kartengeometrie, ohne Verkehrs- und Fahrregeln.");
        } else {
            text = failureText("Routenstatus", road->result.error);
        }
    } else {
        text = uiText("Luftlinie: geografischer Bogen zwischen Stationen.");
    }
    routeInfoParam->setValue(text);
}

void OrbiterraPlugin::loadWorldRouteAnchor(const std::string& path, bool example) {
    // The block lives for the whole call, so every parameter write below happens inside it.
    EditBlock block(*this, "Online-Route laden");
    if (routeFileParam) routeFileParam->setValue(path);
    // True so that the file just written is read rather than the stored text.
    reloadWorldRoute(true);
    const auto road = worldRoad.load();
    if (road && road->result.ok) {
        // The preset runs first, so the route, region and display writes after it are the ones
        // that stay.
        applyPreset(8);
        if (routeStationsParam) routeStationsParam->setValue(road->stations);
        if (routeModeParam) routeModeParam->setValue(2);
        if (routeShowParam) routeShowParam->setValue(true);
        if (routeProgressParam) routeProgressParam->setValue(1.0);
        // "/data/trip/route.x" gives "/data/trip/basemap/origin.otd"; a path with no slash gives
        // "basemap/origin.otd".
        const auto slash = path.rfind('/');
        const std::string basemap =
            (slash == std::string::npos ? std::string() : path.substr(0, slash + 1)) + "basemap/origin.otd";
        struct stat info {};
        const bool hasBasemap = ::stat(basemap.c_str(), &info) == 0 && S_ISREG(info.st_mode);
        // The source is written before reloadRegion, so the reload runs with the new value.
        if (regionSourceParam) regionSourceParam->setValue(example ? 4 : 3);
        reloadRegion();
        if (regionShowParam) regionShowParam->setValue(hasBasemap);
        // Fits last, after the region and the visibility flag are set.
        fitWorldRoute();
    }
    // Runs on failure as well, so the failure text and the visibility are brought up to date.
    updateRoadInfo();
    updateVisibility(0.0);
}

void OrbiterraPlugin::fitWorldRoute() {
    const auto route = worldRoute.load();
    if (!route || !route->ok) return;
    // Starts from the current project view, lets the route fit it with the margin 0.12, and writes
    // it back centre first.
    ot::View view = viewfit::projectFrame(*this);
    route->fitView(&view, 0.12);
    viewfit::write(fitHandles(), view, viewfit::Order::CentreFirst);
}

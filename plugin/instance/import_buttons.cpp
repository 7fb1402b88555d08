// The buttons that start the search app and load what it handed over.

#include <sys/stat.h>

#include "instance/edit_block.hpp"
#include "instance/handover.hpp"
#include "instance/orbiterra_plugin.hpp"
#include "instance/param_readers.hpp"
#include "instance/search_app_launch.hpp"
#include "resources/resource_path.hpp"
#include "resources/ui_text.hpp"

namespace {

// Shown when the search app is present but could not be started.
const char* const kLaunchFailed = "Das Ortsfenster konnte nicht geöffnet werden. Bitte Pluginpaket prüfen.";

}  // namespace

// Starts the bundled search app detached, in place or route mode, and then writes a status telling
// the user the next step.
void OrbiterraPlugin::openRegionImport(bool route) {
    // Every status is skipped when the parameter is missing, so this method never writes through a
    // null pointer.
    auto report = [this](const char* text) {
        if (regionInfoParam) regionInfoParam->setValue(uiText(text));
    };
    const std::string app = resourcePath("tools/Orbiterra-Orte");
    struct stat info {};
    // An empty resource path, a missing file or anything that is not a regular file all count as a
    // missing importer.
    if (app.empty() || ::stat(app.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
        report("Der mitgelieferte Ortsimporter fehlt. Bitte das vollständige Pluginpaket installieren.");
        return;
    }
    if (!searchapp::launchDetached(searchapp::launchArguments(app, route))) {
        report(kLaunchFailed);
        return;
    }
    if (route) {
        // A route job ends in the route hand-over, so the route status says what comes next.
        if (routeInfoParam) {
            routeInfoParam->setValue(uiText("Route planen öffnen, Stationen auswählen und berechnen. Internet "
                                            "erforderlich. Danach Letzte Route laden."));
        }
    } else {
        report("Ort im Suchfenster auswählen und herunterladen. Danach hier Letzten Import laden wählen.");
    }
}

// Loads the place package named in the hand-over file; with no home folder, it returns without any
// status.
void OrbiterraPlugin::loadLastRegionImport() {
    const std::string file = handover::handOverPath(handover::kPlaceFile);
    if (file.empty()) return;
    const auto anchor = handover::readHandOver(file, "origin.otd");
    if (!anchor) {
        if (regionInfoParam) {
            regionInfoParam->setValue(uiText("Noch kein gültiger Import vorhanden. Zuerst Ort suchen öffnen und den "
                                             "Download abschließen."));
        }
        return;
    }
    // The parameter changes and the reload below happen while this block is alive.
    EditBlock block(*this, "Importierten Ort laden");
    if (regionFileParam) regionFileParam->setValue(*anchor);
    if (regionSourceParam) regionSourceParam->setValue(0);
    // The file parameter is set before reloading, so reloadRegion reads the new path; the fit
    // follows the reload, so it works on the loaded region.
    reloadRegion();
    fitRegion();
}

// Reads the route hand-over the same way as the place one, requiring the path to end in route.otd.
void OrbiterraPlugin::loadLastWorldRoute() {
    const std::string file = handover::handOverPath(handover::kRouteFile);
    if (file.empty()) return;
    const auto anchor = handover::readHandOver(file, "route.otd");
    if (!anchor) {
        if (routeInfoParam) {
            routeInfoParam->setValue(
                uiText("Noch keine Route vorhanden. Route planen öffnen, Stationen wählen und berechnen."));
        }
        return;
    }
    // Only a path that passed every hand-over check reaches the loader.
    loadWorldRouteAnchor(*anchor, false);
}

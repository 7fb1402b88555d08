// What a changed parameter or a pressed button sets off. The instance's own writes come back
// here while the writing operation still runs and are dispatched like any user edit.

#include <exception>
#include <initializer_list>
#include <string_view>

#include "instance/inspector_controllers.hpp"
#include "instance/orbiterra_plugin.hpp"
#include "instance/param_readers.hpp"
#include "ot/log.hpp"
#include "otui/language_control.hpp"
#include "resources/resource_path.hpp"

namespace {

// A linear scan; an empty list matches nothing.
bool isOneOf(std::string_view name, std::initializer_list<std::string_view> names) {
    for (std::string_view n : names)
        if (n == name) return true;
    return false;
}

}  // namespace

// At most one branch of the chain below runs for a parameter; the road info update further down is
// checked separately. Every exception is logged here and none reaches the host.
void OrbiterraPlugin::changedParam(const OFX::InstanceChangedArgs& args, const std::string& paramName) {
    try {
        // A language change is handled on its own and ends the dispatch.
        if (otui::handleLanguageChange(*this, args, paramName, otui::Product::Edition2D)) return;
        const std::string_view id = paramName;
        if (id == pid::preset) {
            applyPreset(pchoice(presetParam, 0.0, 0));
        } else if (isOneOf(id, {pid::regionFile, pid::regionReload, pid::regionSource})) {
            reloadRegion();
            // Switching the region source also changes which controls are visible.
            if (id == pid::regionSource) updateVisibility(args.time);
        } else if (id == pid::regionFit) {
            fitRegion();
        } else if (id == pid::regionImport) {
            openRegionImport(false);
        } else if (id == pid::regionUseImport) {
            loadLastRegionImport();
        } else if (id == pid::routePlan) {
            openRegionImport(true);
        } else if (id == pid::routeUseImport) {
            loadLastWorldRoute();
        } else if (id == pid::routeExample) {
            loadWorldRouteAnchor(resourcePath("maps/world-route/route.otd"), true);
        } else if (id == pid::routeFit) {
            fitWorldRoute();
        } else if (isOneOf(id, {pid::routeFile, pid::routeEmbedded})) {
            reloadWorldRoute(id == pid::routeFile);
            // With region source choice 3 the region is reloaded as well, after the route.
            if (pchoice(regionSourceParam, args.time, 0) == 3) reloadRegion();
            updateRoadInfo();
        } else if (id == pid::jumpToCountry) {
            jumpToCountry();
            updateVisibility(args.time);
        } else if (id == pid::countryColours) {
            updateColourListStatus(args.time);
        } else if (ot::inspector::refreshes(id)) {
            updateVisibility(args.time);
        }
        // This runs after the chain, so for the region source, file and reload it follows the
        // region reload above. For route stations, mode and show it may also follow a visibility
        // update.
        if (isOneOf(id, {pid::routeStations, pid::routeMode, pid::routeShow, pid::regionSource, pid::regionFile,
                         pid::regionReload}))
            updateRoadInfo();
    } catch (const std::exception& e) {
        ot::logWrite("ERROR", "changedParam: Ausnahme gefangen: %s", e.what());
    } catch (...) {
        ot::logWrite("ERROR", "changedParam: unbekannte Ausnahme gefangen");
    }
}

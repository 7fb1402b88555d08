// Loading the chosen place package, publishing it to the renders and fitting the view to it.

#include "instance/region_loading.hpp"

#include <filesystem>

#include "instance/orbiterra_plugin.hpp"
#include "instance/param_readers.hpp"
#include "ot/log.hpp"
#include "ot/view.hpp"
#include "resources/resource_path.hpp"
#include "resources/ui_text.hpp"

namespace fs = std::filesystem;

namespace ot {

// Gives the path to a package's origin.otd for a source. Source 0 returns the user's file as
// given, which may be empty. Sources 1 and 2 are folders under resources/maps, so with resources
// "/r" source 1 gives "/r/maps/hamburg/origin.otd". An empty resources folder or any other source
// gives the empty string.
std::string regionalAnchor(const std::string& resources, int source, const std::string& userFile) {
    if (source == 0) return userFile;
    if (resources.empty()) return {};
    const char* folder = source == 1 ? "hamburg" : source == 2 ? "vitte" : nullptr;
    if (!folder) return {};
    return (fs::path(resources) / "maps" / folder / "origin.otd").string();
}

}  // namespace ot

// Sources 3 and 4 replace the anchor worked out above. Any failure leaves `published` null and
// stores it, so a failed reload also takes away the package that was published before it.
void OrbiterraPlugin::reloadRegion() {
    const int source = pchoice(regionSourceParam, 0.0, 0);
    std::string anchor = ot::regionalAnchor(resourcePath(""), source, pstr(regionFileParam, 0.0));
    // For source 3 the package sits beside the route file: a route file "/a/b/r.gpx" gives
    // "/a/b/basemap/origin.otd". An empty route path gives no package.
    if (source == 3) {
        const std::string routeFile = pstr(routeFileParam, 0.0);
        anchor = routeFile.empty() ? std::string()
                                   : (fs::path(routeFile).parent_path() / "basemap" / "origin.otd").string();
    } else if (source == 4) {
        anchor = resourcePath("maps/world-route/basemap/origin.otd");
    }
    // A relative name would be looked up from the host's working folder, which the user never
    // chose: it counts as no package.
    if (!anchor.empty() && anchor.front() != '/') anchor.clear();

    // The status shown when no path is left to load.
    std::string status = uiText("Ortsdaten auswählen:\norigin.otd aus einem Orbiterra-Paket.");
    std::shared_ptr<const ot::RegionalMap> published;
    if (!anchor.empty()) {
        const fs::path anchorPath(anchor);
        // Only a file named exactly origin.otd is accepted; its folder is what gets loaded.
        if (anchorPath.filename() != "origin.otd") {
            status = uiText("Bitte origin.otd aus einem Orbiterra-Ortspaket waehlen.");
        } else {
            auto map = std::make_shared<ot::RegionalMap>();
            std::string err;
            // Sources 3 and 4 load as tile maps; the same flag later chooses the road-map status
            // line.
            const bool tileMap = source == 3 || source == 4;
            if (!map->load(anchorPath.parent_path().string(), &err, tileMap)) {
                status = uiText("Ortsdaten nicht geladen: ") + "\n" + uiText("Technische Details:") + "\n" + err;
                ot::logWrite("WARN ", "Ortsdaten: %s", err.c_str());
            } else {
                std::string name;
                // The first record's local name gives the package its name in the status, and its
                // plain name is used when that is empty. With no records the name stays empty.
                if (!map->origin.records.empty()) {
                    const ot::CountryRecord& first = map->origin.records.front();
                    name = map->origin.str(first.localName);
                    if (name.empty()) name = map->origin.str(first.name);
                }
                const bool road = tileMap;
                // Source 0 and source 3 each have their own prefix; sources 1, 2 and 4 share the
                // third one.
                const char* prefix = source == 0   ? "Eigene Ortsdaten: "
                                     : source == 3 ? "Online-Straßenkarte: "
                                                   : "Mitgeliefert: ";
                // A road map this system generated names itself; an imported one names its sources.
                const std::string ownCredits =
                    map->origin.records.empty() ? std::string()
                                                : ot::creditsOf(map->origin.str(map->origin.records.front().economy));
                std::string suffix;
                if (!road)
                    suffix = uiText("\nOffline bereit. Begrenzter Detailbereich.");
                else if (!ownCredits.empty())
                    suffix = uiText("\nStraßenkarte geladen · ") + uiText(ownCredits) + ".";
                else
                    suffix = uiText("\nStraßenkarte geladen · OpenFreeMap / OpenMapTiles / OpenStreetMap.");
                status = uiText(prefix) + name + suffix;
                ot::logWrite("INFO ", "Ortsdaten geladen: %s", anchor.c_str());
                published = std::move(map);
            }
        }
    }
    // Published even when null, so the renders never keep a package this load rejected.
    region.store(published);
    if (regionInfoParam) regionInfoParam->setValue(status);
}

// Does nothing unless a loaded package is published and the longitude, latitude and zoom handles
// all exist.
void OrbiterraPlugin::fitRegion() {
    const std::shared_ptr<const ot::RegionalMap> map = region.load();
    if (!map || !map->loaded || !lonParam || !latParam || !zoomParam) return;
    ot::View view = viewfit::projectFrame(*this);
    // Cover is chosen for every source other than 0, and for source 0 only when region style
    // option 1 is set.
    const bool cover = pchoice(regionSourceParam, 0.0, 0) > 0 || pchoice(regionStyleParam, 0.0, 0) == 1;
    map->fitView(&view, 0.08, cover);

    // Writes the fitted view back through the fit handles, then refreshes with time 0, as
    // applyPreset does.
    viewfit::write(fitHandles(), view, viewfit::Order::ZeroFirst);
    updateVisibility(0.0);
}

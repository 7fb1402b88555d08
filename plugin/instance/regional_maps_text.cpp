/*
 * Maps a regional source number to the anchor of its place package and to its status texts, and
 * derives package folders and route road-map anchors from paths. Every path built here goes
 * through joinPath, so a Resources folder with or without a trailing slash gives the same anchor.
 */
#include "instance/regional_maps.hpp"

namespace {

// Indexed by source number. Rows 0 to 2 are place packages and rows 3 and 4 are road maps (tileMap
// true). sourceText bounds its lookup by this array's size, so a new source needs a row here.
const region::SourceText kSources[] = {
    {false, "Eigene Ortsdaten: ", "\nOffline bereit. Begrenzter Detailbereich."},
    {false, "Mitgeliefert: ", "\nOffline bereit. Begrenzter Detailbereich."},
    {false, "Mitgeliefert: ", "\nOffline bereit. Begrenzter Detailbereich."},
    {true, "Online-Straßenkarte: ", "\nStraßenkarte geladen · OpenFreeMap / OpenMapTiles / OpenStreetMap."},
    {true, "Mitgeliefert: ", "\nStraßenkarte geladen · OpenFreeMap / OpenMapTiles / OpenStreetMap."},
};

// A slash is added only when the folder lacks one, and an empty folder gives the bare name:
// joinPath("", "x") is "x".
std::string joinPath(std::string folder, const std::string& name) {
    if (!folder.empty() && folder.back() != '/') folder += '/';
    return folder + name;
}

}  // namespace

namespace ot {

std::string regionalAnchor(const std::string& resources, int source, const std::string& userFile) {
    if (source == 0) return userFile;
    // Sources 1 and 2 need the Resources folder. For example, resources "/R/" with source 2 gives
    // "/R/maps/vitte/origin.otd".
    if (resources.empty()) return {};
    const char* folder = source == 1 ? "hamburg" : source == 2 ? "vitte" : nullptr;
    if (folder == nullptr) return {};
    return joinPath(joinPath(joinPath(resources, "maps"), folder), "origin.otd");
}

}  // namespace ot

namespace region {

const SourceText* sourceText(int source) {
    if (source < 0 || source >= static_cast<int>(std::size(kSources))) return nullptr;
    return &kSources[source];
}

std::string packageFolder(const std::string& anchor) {
    const auto slash = anchor.rfind('/');
    // With no slash the package is the current folder. A slash at index 0 keeps the root instead
    // of an empty text. For example, "a/b/origin.otd" gives "a/b".
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return anchor.substr(0, slash);
}

std::string routeBasemapAnchor(const std::string& routeFile) {
    if (routeFile.empty()) return {};
    const auto slash = routeFile.rfind('/');
    if (slash == std::string::npos) return "basemap/origin.otd";
    // The prefix keeps its slash: "r/x.route" gives "r/basemap/origin.otd". A bare file name gives
    // the relative "basemap/origin.otd".
    return routeFile.substr(0, slash + 1) + "basemap/origin.otd";
}

}  // namespace region

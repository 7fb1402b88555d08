// Operations that the parameter changes and the construction call, whose work comes with the
// imported routes, the search-app hand-over, the presets and the inspector rules. Until then
// each leaves the instance as it is.

#include "instance/orbiterra_plugin.hpp"

void OrbiterraPlugin::reloadWorldRoute(bool) {}
void OrbiterraPlugin::updateRoadInfo() {}
void OrbiterraPlugin::loadWorldRouteAnchor(const std::string&, bool) {}
void OrbiterraPlugin::fitWorldRoute() {}
void OrbiterraPlugin::openRegionImport(bool) {}
void OrbiterraPlugin::loadLastRegionImport() {}
void OrbiterraPlugin::loadLastWorldRoute() {}
void OrbiterraPlugin::applyPreset(int) {}
void OrbiterraPlugin::jumpToCountry() {}
void OrbiterraPlugin::updateVisibility(double) {}

#pragma once
// The supplied example route: a generated road corridor from HafenCity to Uetersen with its
// tile-map basemap, routed by our own road router so that every station lies on the route.

#include <string>

namespace ot::routepkg {

// Writes route.otd, stations.otd and basemap/ into `folder` (created when missing).
// False with a message in *err when a file cannot be written or the route does not load back.
bool writeExampleRoute(const std::string& folder, std::string* err);

}  // namespace ot::routepkg

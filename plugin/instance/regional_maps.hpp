#pragma once
// Which place package a node shows, by the option of regionSource, and the texts that report it.

#include <string>

namespace ot {

// The anchor (origin.otd) of the package for `source`: the user's file for 0, a supplied sample
// in the Resources folder for 1 and 2, empty for every other source or without a Resources
// folder. `resources` ends in "/", as resourcePath("") gives it.
std::string regionalAnchor(const std::string& resources, int source, const std::string& userFile);

}  // namespace ot

namespace region {

// What differs between the sources that name a package.
struct SourceText {
    bool tileMap;        // loaded as the road map of a route package
    const char* prefix;  // German; translated when the status is built
    const char* suffix;
};

// The row of `source`; null for a source that names no package.
const SourceText* sourceText(int source);

// The package folder of an anchor, for the loader: everything before its last "/".
std::string packageFolder(const std::string& anchor);

// The anchor of the road map inside the route package whose route file is `routeFile`: the file's
// folder joined with "basemap/origin.otd". Empty for an empty text.
std::string routeBasemapAnchor(const std::string& routeFile);

}  // namespace region

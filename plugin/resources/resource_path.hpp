#pragma once
#include <string>

// Path of `name` inside the bundle's Resources folder, found from the plug-in
// module's own file; the empty name gives the folder itself, ending in "/".
// Empty when the module's location cannot be found. Existence is not tested.
std::string resourcePath(const char* name);

// The same rule for a given module path: the file's name and the folder holding
// it are cut off and "/Resources/" + name appended. A relative module path is
// taken from the current folder. Empty when fewer than two "/" remain to cut at.
std::string resourcePathFromModule(const std::string& modulePath, const char* name);

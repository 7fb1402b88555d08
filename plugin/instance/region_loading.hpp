#pragma once

#include <string>

namespace ot {

// The origin.otd of the place package a regional source names: the user's own file (source 0)
// or a sample under the Resources folder (1 hamburg, 2 vitte); empty for any other source.
std::string regionalAnchor(const std::string& resources, int source, const std::string& userFile);

}  // namespace ot

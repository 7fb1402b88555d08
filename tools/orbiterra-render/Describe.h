// The JSON description of a plug-in's descriptors.
#pragma once

#include <nlohmann/json.hpp>

#include "ofxhost/Host.h"

namespace render {

// Every property of a set: name -> value (one value) or array; pointers are left out.
nlohmann::json propertiesJson(const ofxhost::PropertyView& props);

// A described plug-in: identity, effect properties, clips, and each parameter with its kind, labels,
// hint, parent, default, ranges, options, page children and every raw property.
nlohmann::json describeJson(ofxhost::Plugin& plugin);

}  // namespace render

// Private to the support layer: keeps the host's suites and the host description.
#pragma once

#include "ofxsImageEffect.h"

namespace OFX::Private {

Suites& mutableSuites();
// Fetches the suites; false when a suite the layer cannot work without is missing.
bool fetchSuites(OfxHost* host);
// Reads the host description from the host's property set; false when the host gives none.
bool readHostDescription();
void clearHostDescription();

// Sets the label, short label and long label of an object.
inline void setLabelProperties(const PropertySet& props, const std::string& label, const std::string& shortLabel,
                               const std::string& longLabel) {
  props.propSetString(kOfxPropLabel, label);
  props.propSetString(kOfxPropShortLabel, shortLabel);
  props.propSetString(kOfxPropLongLabel, longLabel);
}

// Adds `value` after the last value of a property of any dimension.
inline void appendString(const PropertySet& props, const char* name, const std::string& value) {
  props.propSetString(name, value, props.propGetDimension(name));
}

// Fetches a mandatory suite pointer or raises HostInadequate.
template <class T>
const T& required(const T* suite, const char* name) {
  if (!suite) throw Exception::HostInadequate(name);
  return *suite;
}

}  // namespace OFX::Private

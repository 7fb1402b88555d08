/*
 * Builds the JSON that describes a plug-in from its property sets. Each property is read by its
 * reported type and becomes a single value or an array; describeJson puts together identity,
 * effect properties, clips, and for each parameter a fixed set of named fields, the names the view
 * marks as set by the plug-in, and all its raw properties.
 */
#include "Describe.h"

#include "ofxImageEffect.h"

namespace render {

namespace {

// A property of one value becomes a scalar unless forceArray asks for an array.
nlohmann::json valuesJson(const ofxhost::PropertyView& props, const std::string& name, bool forceArray) {
  nlohmann::json values = nlohmann::json::array();
  const std::string type = props.type(name);
  if (type == "int") {
    for (int v : props.ints(name)) values.push_back(v);
  } else if (type == "double") {
    for (double v : props.doubles(name)) values.push_back(v);
  } else if (type == "string") {
    for (const std::string& v : props.strings(name)) values.push_back(v);
  } else {
    // Any type other than int, double or string gives JSON null.
    return nullptr;
  }
  // forceArray keeps a single option or page child an array, so readers see one shape whatever the
  // count.
  if (!forceArray && values.size() == 1) return values[0];
  return values;
}

// Copies `property` into `out[key]` when the set has it.
void copy(nlohmann::json& out, const char* key, const ofxhost::PropertyView& props, const char* property,
          bool forceArray = false) {
  if (props.has(property)) out[key] = valuesJson(props, property, forceArray);
}

}  // namespace

nlohmann::json propertiesJson(const ofxhost::PropertyView& props) {
  nlohmann::json out = nlohmann::json::object();
  for (const std::string& name : props.names()) {
    // Only "pointer" is skipped; other unknown types still appear, as null.
    if (props.type(name) == "pointer") continue;
    out[name] = valuesJson(props, name, false);
  }
  return out;
}

nlohmann::json describeJson(ofxhost::Plugin& plugin) {
  nlohmann::json out;
  out["identifier"] = plugin.identifier();
  // The version is a two-element array [major, minor].
  out["version"] = {plugin.versionMajor(), plugin.versionMinor()};
  out["api"] = plugin.api();
  out["apiVersion"] = plugin.apiVersion();
  out["effect"] = propertiesJson(plugin.effectDescriptor());

  nlohmann::json clips = nlohmann::json::array();
  for (const ofxhost::Descriptor& clip : plugin.clips())
    clips.push_back({{"name", clip.name}, {"properties", propertiesJson(clip.props)}});
  out["clips"] = clips;

  nlohmann::json params = nlohmann::json::array();
  for (const ofxhost::Descriptor& param : plugin.params()) {
    const ofxhost::PropertyView& p = param.props;
    nlohmann::json entry;
    entry["name"] = param.name;
    // copy sets a key only when the property exists, so absent properties are left out rather than
    // written as null.
    copy(entry, "kind", p, kOfxParamPropType);
    copy(entry, "label", p, kOfxPropLabel);
    copy(entry, "shortLabel", p, kOfxPropShortLabel);
    copy(entry, "longLabel", p, kOfxPropLongLabel);
    copy(entry, "hint", p, kOfxParamPropHint);
    copy(entry, "parent", p, kOfxParamPropParent);
    copy(entry, "default", p, kOfxParamPropDefault);
    copy(entry, "min", p, kOfxParamPropMin);
    copy(entry, "max", p, kOfxParamPropMax);
    copy(entry, "displayMin", p, kOfxParamPropDisplayMin);
    copy(entry, "displayMax", p, kOfxParamPropDisplayMax);
    copy(entry, "increment", p, kOfxParamPropIncrement);
    // Options and page children are lists by nature, hence forced arrays.
    copy(entry, "options", p, kOfxParamPropChoiceOption, true);
    copy(entry, "children", p, kOfxParamPropPageChild, true);
    copy(entry, "stringMode", p, kOfxParamPropStringMode);
    copy(entry, "animates", p, kOfxParamPropAnimates);
    copy(entry, "persistent", p, kOfxParamPropPersistant);
    copy(entry, "evaluateOnChange", p, kOfxParamPropEvaluateOnChange);
    copy(entry, "canUndo", p, kOfxParamPropCanUndo);
    copy(entry, "secret", p, kOfxParamPropSecret);
    copy(entry, "enabled", p, kOfxParamPropEnabled);
    copy(entry, "groupOpen", p, kOfxParamPropGroupOpen);
    nlohmann::json setByPlugin = nlohmann::json::array();
    for (const std::string& name : p.names())
      if (p.setByPlugin(name)) setByPlugin.push_back(name);
    entry["setByPlugin"] = setByPlugin;
    // The full raw set follows the named fields, which repeat some of its values under friendlier
    // keys.
    entry["properties"] = propertiesJson(p);
    params.push_back(entry);
  }
  out["params"] = params;
  return out;
}

}  // namespace render

// The properties each kind of object carries, with the standard's defaults.
#include <cfloat>
#include <climits>

#include "HostImpl.h"

namespace ofxhost {

namespace {

// One row per parameter kind: value type and dimension, whether keyed values interpolate between
// keys, whether it has a numeric range and an increment.
struct ParamKind {
  // The OFX parameter-type string that findKind compares exactly against the name a plug-in passes
  // when it defines a parameter.
  const char* kind;
  // Type of the default value written for this kind. Group, page and push-button rows say Int, but
  // their dimension of 0 means no value property is ever added for them.
  OfxPropertySetStruct::Type valueType;
  int dimension;  // 0: no value
  // Checked through interpolates(). False means keyed values hold until the next key instead of
  // blending.
  bool interpolates;
  // Adds min, max and display range properties. Colours, booleans and choices have no range.
  bool ranged;
  // Consulted only when ranged is set, to choose double or int range properties. The colour rows
  // store doubles but leave this false because they are not ranged.
  bool isDouble;
};

// Searched linearly, so row order does not matter. Each kind must appear once, since only the
// first match is used.
constexpr ParamKind kParamKinds[] = {
    {kOfxParamTypeInteger, OfxPropertySetStruct::Type::Int, 1, true, true, false},
    {kOfxParamTypeInteger2D, OfxPropertySetStruct::Type::Int, 2, true, true, false},
    {kOfxParamTypeInteger3D, OfxPropertySetStruct::Type::Int, 3, true, true, false},
    {kOfxParamTypeDouble, OfxPropertySetStruct::Type::Double, 1, true, true, true},
    {kOfxParamTypeDouble2D, OfxPropertySetStruct::Type::Double, 2, true, true, true},
    {kOfxParamTypeDouble3D, OfxPropertySetStruct::Type::Double, 3, true, true, true},
    {kOfxParamTypeRGB, OfxPropertySetStruct::Type::Double, 3, true, false, false},
    {kOfxParamTypeRGBA, OfxPropertySetStruct::Type::Double, 4, true, false, false},
    {kOfxParamTypeBoolean, OfxPropertySetStruct::Type::Int, 1, false, false, false},
    {kOfxParamTypeChoice, OfxPropertySetStruct::Type::Int, 1, false, false, false},
    {kOfxParamTypeString, OfxPropertySetStruct::Type::String, 1, false, false, false},
    {kOfxParamTypeCustom, OfxPropertySetStruct::Type::String, 1, false, false, false},
    {kOfxParamTypeGroup, OfxPropertySetStruct::Type::Int, 0, false, false, false},
    {kOfxParamTypePage, OfxPropertySetStruct::Type::Int, 0, false, false, false},
    {kOfxParamTypePushButton, OfxPropertySetStruct::Type::Int, 0, false, false, false},
};

// Returns null for any kind not in the table. Every public helper below treats that null as "no
// value, not integer, does not interpolate".
const ParamKind* findKind(const std::string& kind) {
  for (const auto& row : kParamKinds)
    if (kind == row.kind) return &row;
  return nullptr;
}

// Maps the enum to the OFX bit-depth strings. The kOfxBitDepthNone fallback is reached only for a
// value outside the enum.
const char* depthString(Depth depth) {
  switch (depth) {
    case Depth::Byte:
      return kOfxBitDepthByte;
    case Depth::Short:
      return kOfxBitDepthShort;
    case Depth::Float:
      return kOfxBitDepthFloat;
  }
  return kOfxBitDepthNone;
}

// Anything other than RGBA reports as Alpha, matching the two layouts the host advertises.
const char* layoutString(Layout layout) {
  return layout == Layout::RGBA ? kOfxImageComponentRGBA : kOfxImageComponentAlpha;
}

}  // namespace

// Returns 0 both for unknown kinds and for valueless ones. isString is optional and becomes true
// only for String and Custom, the rows with a String type and dimension 1.
int valueDimension(const std::string& kind, bool* isString) {
  const ParamKind* row = findKind(kind);
  if (isString) *isString = row && row->valueType == OfxPropertySetStruct::Type::String && row->dimension > 0;
  return row ? row->dimension : 0;
}

// True for Integer, 2D, 3D, Boolean and Choice. Group, page and button rows also say Int, but the
// dimension test excludes them.
bool isIntegerKind(const std::string& kind) {
  const ParamKind* row = findKind(kind);
  return row && row->dimension > 0 && row->valueType == OfxPropertySetStruct::Type::Int;
}

// Doubles and colours interpolate between keys; integers interpolate and round; the rest hold.
bool interpolates(const std::string& kind) {
  // An unknown kind reads as holding, the same as strings and choices.
  const ParamKind* row = findKind(kind);
  return row && row->interpolates;
}

// The type is written before the describeHost check, so even an undescribed host answers a type
// query.
void addHostProperties(OfxPropertySetStruct& set, const HostOptions& options) {
  set.addString(kOfxPropType, 1, {kOfxTypeImageEffectHost});
  if (!options.describeHost) return;
  set.addString(kOfxPropName, 1, {options.name});
  set.addString(kOfxPropLabel, 1, {options.label});
  // The version numbers are fixed here, while the version label comes from options. Changing one
  // does not change the other.
  set.addInt(kOfxPropVersion, 0, {0, 5, 3});
  set.addString(kOfxPropVersionLabel, 1, {options.versionLabel});
  // Advertises OFX API version 1.4.
  set.addInt(kOfxPropAPIVersion, 0, {1, 4});
  set.addInt(kOfxImageEffectHostPropIsBackground, 1, {1});
  set.addInt(kOfxImageEffectPropSupportsOverlays, 1, {0});
  set.addInt(kOfxImageEffectPropSupportsMultiResolution, 1, {1});
  set.addInt(kOfxImageEffectPropSupportsTiles, 1, {1});
  set.addInt(kOfxImageEffectPropTemporalClipAccess, 1, {0});
  // The second argument is 0 for every list whose length varies (version, contexts, components,
  // depths) and the exact count otherwise.
  set.addString(kOfxImageEffectPropSupportedComponents, 0, {kOfxImageComponentRGBA, kOfxImageComponentAlpha});
  // Only the generator context is offered, matching InstanceOptions' default context.
  set.addString(kOfxImageEffectPropSupportedContexts, 0, {kOfxImageEffectContextGenerator});
  set.addString(kOfxImageEffectPropSupportedPixelDepths, 0, {kOfxBitDepthByte, kOfxBitDepthShort, kOfxBitDepthFloat});
  set.addInt(kOfxImageEffectPropSupportsMultipleClipDepths, 1, {0});
  set.addInt(kOfxImageEffectPropSupportsMultipleClipPARs, 1, {0});
  set.addInt(kOfxImageEffectPropSetableFrameRate, 1, {0});
  set.addInt(kOfxImageEffectPropSetableFielding, 1, {0});
  set.addInt(kOfxImageEffectInstancePropSequentialRender, 1, {0});
  set.addInt(kOfxParamHostPropSupportsCustomInteract, 1, {0});
  set.addInt(kOfxParamHostPropSupportsStringAnimation, 1, {1});
  set.addInt(kOfxParamHostPropSupportsChoiceAnimation, 1, {1});
  set.addInt(kOfxParamHostPropSupportsBooleanAnimation, 1, {1});
  set.addInt(kOfxParamHostPropSupportsCustomAnimation, 1, {0});
  // -1 means no limit on the number of parameters or pages.
  set.addInt(kOfxParamHostPropMaxParameters, 1, {-1});
  set.addInt(kOfxParamHostPropMaxPages, 1, {-1});
  set.addInt(kOfxParamHostPropPageRowColumnCount, 2, {0, 0});
  set.addPointer(kOfxPropHostOSHandle, nullptr);
  set.addString(kOfxImageEffectHostPropNativeOrigin, 1, {options.nativeOrigin});
}

// Labels start empty and the lists (version, contexts, pixel depths, page order) start with no
// entries, so the plug-in's describe action must fill them. Only the file path comes from the
// host.
void addEffectDescriptorProperties(OfxPropertySetStruct& set, const std::string& bundlePath) {
  set.addString(kOfxPropType, 1, {kOfxTypeImageEffect});
  set.addString(kOfxPropLabel, 1, {""});
  set.addString(kOfxPropShortLabel, 1, {""});
  set.addString(kOfxPropLongLabel, 1, {""});
  set.addInt(kOfxPropVersion, 0, {});
  set.addString(kOfxPropVersionLabel, 1, {""});
  set.addString(kOfxPropPluginDescription, 1, {""});
  set.addString(kOfxImageEffectPropSupportedContexts, 0, {});
  set.addString(kOfxImageEffectPluginPropGrouping, 1, {""});
  set.addInt(kOfxImageEffectPluginPropSingleInstance, 1, {0});
  set.addString(kOfxImageEffectPluginRenderThreadSafety, 1, {kOfxImageEffectRenderInstanceSafe});
  set.addInt(kOfxImageEffectPluginPropHostFrameThreading, 1, {1});
  set.addPointer(kOfxImageEffectPluginPropOverlayInteractV1, nullptr);
  set.addInt(kOfxImageEffectPropSupportsMultiResolution, 1, {1});
  set.addInt(kOfxImageEffectPropSupportsTiles, 1, {1});
  set.addInt(kOfxImageEffectPropTemporalClipAccess, 1, {0});
  set.addString(kOfxImageEffectPropSupportedPixelDepths, 0, {});
  set.addInt(kOfxImageEffectPluginPropFieldRenderTwiceAlways, 1, {1});
  set.addInt(kOfxImageEffectPropSupportsMultipleClipDepths, 1, {0});
  set.addInt(kOfxImageEffectPropSupportsMultipleClipPARs, 1, {0});
  set.addString(kOfxImageEffectPropClipPreferencesSlaveParam, 0, {});
  set.addString(kOfxPluginPropFilePath, 1, {bundlePath});
  set.addString(kOfxPluginPropParamPageOrder, 0, {});
}

// The clip name stands in for every label until the plug-in sets its own. Supported components
// start empty.
void addClipDescriptorProperties(OfxPropertySetStruct& set, const std::string& name) {
  set.addString(kOfxPropType, 1, {kOfxTypeClip});
  set.addString(kOfxPropName, 1, {name});
  set.addString(kOfxPropLabel, 1, {name});
  set.addString(kOfxPropShortLabel, 1, {name});
  set.addString(kOfxPropLongLabel, 1, {name});
  set.addString(kOfxImageEffectPropSupportedComponents, 0, {});
  set.addInt(kOfxImageEffectPropTemporalClipAccess, 1, {0});
  set.addInt(kOfxImageClipPropOptional, 1, {0});
  set.addString(kOfxImageClipPropFieldExtraction, 1, {kOfxImageFieldDoubled});
  set.addInt(kOfxImageClipPropIsMask, 1, {0});
  set.addInt(kOfxImageEffectPropSupportsTiles, 1, {1});
}

// Returns false and adds nothing for an unknown kind, so the caller can reject it. All three
// labels and the script name default to the parameter name.
bool addParamDescriptorProperties(OfxPropertySetStruct& set, const std::string& kind, const std::string& name) {
  const ParamKind* row = findKind(kind);
  if (!row) return false;
  set.addString(kOfxPropType, 1, {kOfxTypeParameter});
  set.addString(kOfxPropName, 1, {name});
  set.addString(kOfxPropLabel, 1, {name});
  set.addString(kOfxPropShortLabel, 1, {name});
  set.addString(kOfxPropLongLabel, 1, {name});
  set.addString(kOfxParamPropType, 1, {kind});
  set.addInt(kOfxParamPropSecret, 1, {0});
  set.addInt(kOfxParamPropCanUndo, 1, {1});
  set.addString(kOfxParamPropHint, 1, {""});
  set.addString(kOfxParamPropScriptName, 1, {name});
  set.addString(kOfxParamPropParent, 1, {""});
  set.addInt(kOfxParamPropEnabled, 1, {1});
  set.addPointer(kOfxParamPropDataPtr, nullptr);
  if (kind == kOfxParamTypeGroup) set.addInt(kOfxParamPropGroupOpen, 1, {1});
  if (kind == kOfxParamTypePage) set.addString(kOfxParamPropPageChild, 0, {});
  // Groups, pages and push buttons stop here, carrying no default, animation or range properties.
  if (row->dimension == 0) return true;

  // Every valued kind may animate unless the plug-in says otherwise; strings, booleans and choices
  // then hold their keyed values instead of interpolating.
  set.addInt(kOfxParamPropAnimates, 1, {1});
  set.addInt(kOfxParamPropIsAnimating, 1, {0});
  set.addInt(kOfxParamPropIsAutoKeying, 1, {0});
  set.addInt(kOfxParamPropPersistant, 1, {1});
  set.addInt(kOfxParamPropEvaluateOnChange, 1, {1});
  set.addInt(kOfxParamPropPluginMayWrite, 1, {0});
  set.addString(kOfxParamPropCacheInvalidation, 1, {kOfxParamInvalidateValueChange});
  // Each value property below has n entries. For example, Double3D gets a default of {0, 0, 0} and
  // RGBA gets four 0.0 values.
  const int n = row->dimension;
  switch (row->valueType) {
    case OfxPropertySetStruct::Type::Int:
      set.addInt(kOfxParamPropDefault, n, std::vector<int>(static_cast<std::size_t>(n), 0));
      break;
    case OfxPropertySetStruct::Type::Double:
      set.addDouble(kOfxParamPropDefault, n, std::vector<double>(static_cast<std::size_t>(n), 0.0));
      break;
    // Reached by String and Custom, the only valued kinds whose type is String. Both get a single
    // empty string.
    default:
      set.addString(kOfxParamPropDefault, 1, {""});
      break;
  }
  // Ranged double kinds default to the full double range, with increment 1 and 2 display digits.
  if (row->ranged && row->isDouble) {
    const auto fill = [n](double v) { return std::vector<double>(static_cast<std::size_t>(n), v); };
    set.addDouble(kOfxParamPropMin, n, fill(-DBL_MAX));
    set.addDouble(kOfxParamPropMax, n, fill(DBL_MAX));
    set.addDouble(kOfxParamPropDisplayMin, n, fill(-DBL_MAX));
    set.addDouble(kOfxParamPropDisplayMax, n, fill(DBL_MAX));
    set.addDouble(kOfxParamPropIncrement, 1, {1.0});
    set.addInt(kOfxParamPropDigits, 1, {2});
    set.addString(kOfxParamPropDoubleType, 1, {kOfxParamDoubleTypePlain});
    // The time-marker property exists only for one-dimensional doubles.
    if (n == 1) set.addInt(kOfxParamPropShowTimeMarker, 1, {0});
  } else if (row->ranged) {
    const auto fill = [n](int v) { return std::vector<int>(static_cast<std::size_t>(n), v); };
    set.addInt(kOfxParamPropMin, n, fill(INT_MIN));
    set.addInt(kOfxParamPropMax, n, fill(INT_MAX));
    set.addInt(kOfxParamPropDisplayMin, n, fill(INT_MIN));
    set.addInt(kOfxParamPropDisplayMax, n, fill(INT_MAX));
  }
  if (kind == kOfxParamTypeChoice) {
    // Options and their order both start empty and grow as the plug-in appends choices.
    set.addString(kOfxParamPropChoiceOption, 0, {});
    set.addInt(kOfxParamPropChoiceOrder, 0, {});
  }
  if (kind == kOfxParamTypeString) {
    set.addString(kOfxParamPropStringMode, 1, {kOfxParamStringIsSingleLine});
    set.addInt(kOfxParamPropStringFilePathExists, 1, {1});
  }
  return true;
}

// The project extent equals the project size and the offset is zero, so the project covers its
// whole extent. Duration and frame rate come straight from options.
void addInstanceProperties(OfxPropertySetStruct& set, const InstanceOptions& options, void* pluginHandle) {
  set.setString(kOfxPropType, kOfxTypeImageEffectInstance);
  set.addString(kOfxImageEffectPropContext, 1, {options.context});
  set.addPointer(kOfxPropInstanceData, nullptr);
  set.addPointer(kOfxImageEffectPropPluginHandle, pluginHandle);
  set.addDouble(kOfxImageEffectPropProjectSize, 2, {options.projectWidth, options.projectHeight});
  set.addDouble(kOfxImageEffectPropProjectOffset, 2, {0.0, 0.0});
  set.addDouble(kOfxImageEffectPropProjectExtent, 2, {options.projectWidth, options.projectHeight});
  set.addDouble(kOfxImageEffectPropProjectPixelAspectRatio, 1, {options.pixelAspect});
  set.addDouble(kOfxImageEffectInstancePropEffectDuration, 1, {options.duration});
  set.addInt(kOfxImageEffectInstancePropSequentialRender, 1, {0});
  set.addDouble(kOfxImageEffectPropFrameRate, 1, {options.frameRate});
  set.addInt(kOfxPropIsInteractive, 1, {0});
}

void addClipInstanceProperties(OfxPropertySetStruct& set, const InstanceOptions& options, bool connected) {
  // A disconnected clip reports no depth and no components. A connected one reports the instance's
  // depth and layout in both the mapped and unmapped properties.
  set.addString(kOfxImageEffectPropPixelDepth, 1, {connected ? depthString(options.depth) : kOfxBitDepthNone});
  set.addString(kOfxImageEffectPropComponents, 1,
                {connected ? layoutString(options.layout) : kOfxImageComponentNone});
  set.addString(kOfxImageClipPropUnmappedPixelDepth, 1,
                {connected ? depthString(options.depth) : kOfxBitDepthNone});
  set.addString(kOfxImageClipPropUnmappedComponents, 1,
                {connected ? layoutString(options.layout) : kOfxImageComponentNone});
  set.addString(kOfxImageEffectPropPreMultiplication, 1, {kOfxImagePreMultiplied});
  set.addDouble(kOfxImagePropPixelAspectRatio, 1, {options.pixelAspect});
  set.addDouble(kOfxImageEffectPropFrameRate, 1, {options.frameRate});
  set.addDouble(kOfxImageEffectPropUnmappedFrameRate, 1, {options.frameRate});
  // The range runs from firstFrame to firstFrame plus duration. With the defaults 0 and 1 it is
  // {0, 1}.
  set.addDouble(kOfxImageEffectPropFrameRange, 2, {options.firstFrame, options.firstFrame + options.duration});
  set.addDouble(kOfxImageEffectPropUnmappedFrameRange, 2,
                {options.firstFrame, options.firstFrame + options.duration});
  set.addString(kOfxImageClipPropFieldOrder, 1, {kOfxImageFieldNone});
  set.addInt(kOfxImageClipPropConnected, 1, {connected ? 1 : 0});
  set.addInt(kOfxImageClipPropContinuousSamples, 1, {0});
}

// Rewrites only the four format strings, keeping mapped and unmapped values equal. Connection
// state, frame range and premultiplication keep what addClipInstanceProperties wrote.
void setImageFormat(OfxPropertySetStruct& set, Depth depth, Layout layout) {
  set.setString(kOfxImageEffectPropPixelDepth, depthString(depth));
  set.setString(kOfxImageEffectPropComponents, layoutString(layout));
  set.setString(kOfxImageClipPropUnmappedPixelDepth, depthString(depth));
  set.setString(kOfxImageClipPropUnmappedComponents, layoutString(layout));
}

// Short labels ("8", "16", "float"), distinct from the OFX strings that depthString returns. The
// empty string is reached only for a value outside the enum.
const char* depthName(Depth depth) {
  switch (depth) {
    case Depth::Byte:
      return "8";
    case Depth::Short:
      return "16";
    case Depth::Float:
      return "float";
  }
  return "";
}

}  // namespace ofxhost

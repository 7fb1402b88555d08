// The plug-in binary's two exports, the host connection and the dispatcher of host actions.
#include <cstring>
#include <memory>
#include <mutex>

#include "ofxsImageEffect.h"
#include "ofxsSuites_p.h"

namespace OFX {

namespace {

// Suite pointers and the host handle, shared by every plug-in in the binary. They are filled in by
// setHost and fetchSuites and read through suites().
Suites gSuites;
ImageEffectHostDescription gHostDescription;
// True only between a successful readHostDescription and the next clearHostDescription.
bool gHasHostDescription = false;
// Counts load actions not yet matched by an unload, across all factories. The host description is
// read when this goes from 0 to 1 and cleared when it returns to 0.
int gLoadCount = 0;
// Guards gLoadCount, the suite fetch and the host-description read and clear done in the load and
// unload actions.
std::mutex gLoadMutex;

// One record per factory, built on the host's first request.
struct Registry {
  PluginFactoryArray factories;
  // Each record is held by unique_ptr so its address stays fixed as the vector grows. OfxGetPlugin
  // hands these raw addresses to the host.
  std::vector<std::unique_ptr<OfxPlugin>> records;
};

// Every record shares this callback, so the host most recently passed in is the one all plug-ins
// use.
void setHost(OfxHost* host) { gSuites.host = host; }

Registry& registry() {
  // The static local is built once, on first use, with the language guaranteeing that
  // initialisation happens only once even across threads. Plugin::getPluginIDs fills the factory
  // list, and one OfxPlugin record is built for each factory.
  static Registry instance = [] {
    Registry r;
    Plugin::getPluginIDs(r.factories);
    for (PluginFactory* factory : r.factories) {
      auto record = std::make_unique<OfxPlugin>();
      record->pluginApi = kOfxImageEffectPluginApi;
      record->apiVersion = kOfxImageEffectPluginApiVersion;
      record->pluginIdentifier = factory->getID().c_str();
      record->pluginVersionMajor = factory->getMajorVersion();
      record->pluginVersionMinor = factory->getMinorVersion();
      record->setHost = setHost;
      record->mainEntry = factory->getMainEntry();
      r.records.push_back(std::move(record));
    }
    return r;
  }();
  return instance;
}

// Linear search by UID. Returns null when nothing matches, which mainEntryStr reports as
// kOfxStatErrUnknown.
PluginFactory* findFactory(const char* uid) {
  for (PluginFactory* factory : registry().factories)
    if (factory->getUID() == uid) return factory;
  return nullptr;
}

const OfxImageEffectSuiteV1& effectSuite() { return Private::required(gSuites.imageEffect, "image effect suite"); }

// Throws Exception::Suite when the host cannot supply the property set.
PropertySet effectProperties(const void* handle) {
  OfxPropertySetHandle props = nullptr;
  OfxStatus status = effectSuite().getPropertySet(static_cast<OfxImageEffectHandle>(const_cast<void*>(handle)), &props);
  if (status != kOfxStatOK) throw Exception::Suite(status, "getPropertySet");
  return PropertySet(props);
}

// Reads back the instance pointer stored by the create action. A null pointer throws with
// kOfxStatErrBadHandle, which reaches the host through mainEntryStr.
ImageEffect* instanceOf(const void* handle) {
  auto* effect = static_cast<ImageEffect*>(effectProperties(handle).propGetPointer(kOfxPropInstanceData));
  if (!effect) throw Exception::Suite(kOfxStatErrBadHandle, "instance data");
  return effect;
}

OfxPointD readScale(const PropertySet& args) {
  return {args.propGetDouble(kOfxImageEffectPropRenderScale, 0, false),
          args.propGetDouble(kOfxImageEffectPropRenderScale, 1, false)};
}

// The four values are read in x1, y1, x2, y2 order from indices 0 to 3.
OfxRectI readWindow(const PropertySet& args) {
  return {args.propGetInt(kOfxImageEffectPropRenderWindow, 0), args.propGetInt(kOfxImageEffectPropRenderWindow, 1),
          args.propGetInt(kOfxImageEffectPropRenderWindow, 2), args.propGetInt(kOfxImageEffectPropRenderWindow, 3)};
}

// Actions are matched by string, one after another. Load, unload, describe and instance create or
// destroy come first, because no instance exists for them yet. Every later action goes through
// instanceOf, which throws if the host handle has no instance. Any action not matched here gets
// kOfxStatReplyDefault.
OfxStatus dispatch(PluginFactory& factory, const std::string& action, const void* handle,
                   OfxPropertySetHandle inArgs, OfxPropertySetHandle outArgs) {
  const PropertySet in(inArgs);
  const PropertySet out(outArgs);
  if (action == kOfxActionLoad) {
    {
      std::lock_guard<std::mutex> lock(gLoadMutex);
      // Suites are fetched again on every load, under the lock. If any of the three required
      // suites is missing, the load fails with kOfxStatErrMissingHostFeature before the count
      // changes.
      if (!Private::fetchSuites(gSuites.host)) return kOfxStatErrMissingHostFeature;
      if (gLoadCount++ == 0) Private::readHostDescription();
    }
    // Runs outside the lock, after the suites and host description are in place.
    factory.load();
    return kOfxStatOK;
  }
  if (action == kOfxActionUnload) {
    // The factory unloads before the count drops, so the host description is still present while
    // it runs. The count only decreases when it is positive, so an unload without a matching load
    // leaves it at zero.
    factory.unload();
    std::lock_guard<std::mutex> lock(gLoadMutex);
    if (gLoadCount > 0 && --gLoadCount == 0) Private::clearHostDescription();
    return kOfxStatOK;
  }
  if (action == kOfxActionDescribe) {
    // The descriptor lives only for this call; any clip descriptors it defined are freed on
    // return.
    ImageEffectDescriptor desc(static_cast<OfxImageEffectHandle>(const_cast<void*>(handle)));
    factory.describe(desc);
    return kOfxStatOK;
  }
  if (action == kOfxImageEffectActionDescribeInContext) {
    const ContextEnum context = mapContextStringToEnum(in.propGetString(kOfxImageEffectPropContext));
    ImageEffectDescriptor desc(static_cast<OfxImageEffectHandle>(const_cast<void*>(handle)));
    factory.describeInContext(desc, context);
    return kOfxStatOK;
  }
  if (action == kOfxActionCreateInstance) {
    auto effectHandle = static_cast<OfxImageEffectHandle>(const_cast<void*>(handle));
    const PropertySet props = effectProperties(handle);
    const ContextEnum context = mapContextStringToEnum(props.propGetString(kOfxImageEffectPropContext, 0, false));
    // The unique_ptr owns the new instance until its address is stored on the host, so a throw
    // from propSetPointer deletes it. release then passes ownership to the instance-data property.
    std::unique_ptr<ImageEffect> effect(factory.createInstance(effectHandle, context));
    if (!effect) return kOfxStatFailed;
    props.propSetPointer(kOfxPropInstanceData, effect.get());
    effect.release();
    return kOfxStatOK;
  }
  if (action == kOfxActionDestroyInstance) {
    // Takes back ownership, so the instance is deleted on return, after its pointer has been
    // cleared from the host properties.
    std::unique_ptr<ImageEffect> effect(instanceOf(handle));
    effectProperties(handle).propSetPointer(kOfxPropInstanceData, nullptr, 0, false);
    return kOfxStatOK;
  }

  ImageEffect* effect = instanceOf(handle);
  if (action == kOfxImageEffectActionRender) {
    RenderArguments args;
    args.time = in.propGetDouble(kOfxPropTime);
    args.renderScale = readScale(in);
    args.renderWindow = readWindow(in);
    args.fieldToRender = mapFieldStringToEnum(in.propGetString(kOfxImageEffectPropFieldToRender, 0, false));
    args.sequentialRenderStatus = in.propGetInt(kOfxImageEffectPropSequentialRenderStatus, 0, false) != 0;
    args.interactiveRenderStatus = in.propGetInt(kOfxImageEffectPropInteractiveRenderStatus, 0, false) != 0;
    effect->render(args);
    return kOfxStatOK;
  }
  if (action == kOfxActionInstanceChanged) {
    InstanceChangedArgs args;
    args.reason = mapInstanceChangedReasonStringToEnum(in.propGetString(kOfxPropChangeReason));
    args.time = in.propGetDouble(kOfxPropTime, 0, false);
    args.renderScale = readScale(in);
    const std::string type = in.propGetString(kOfxPropType);
    const std::string name = in.propGetString(kOfxPropName);
    // Only parameter and clip changes are forwarded. Any other type gets kOfxStatReplyDefault and
    // no call.
    if (type == kOfxTypeParameter) {
      effect->changedParam(args, name);
    } else if (type == kOfxTypeClip) {
      effect->changedClip(args, name);
    } else {
      return kOfxStatReplyDefault;
    }
    return kOfxStatOK;
  }
  if (action == kOfxActionBeginInstanceChanged || action == kOfxActionEndInstanceChanged) {
    const InstanceChangeReason reason =
        mapInstanceChangedReasonStringToEnum(in.propGetString(kOfxPropChangeReason, 0, false));
    if (action == kOfxActionBeginInstanceChanged) {
      effect->beginChanged(reason);
    } else {
      effect->endChanged(reason);
    }
    return kOfxStatOK;
  }
  if (action == kOfxImageEffectActionGetClipPreferences) {
    ClipPreferencesSetter setter(outArgs);
    effect->getClipPreferences(setter);
    // Replies kOfxStatOK only if the override called one of the setters.
    return setter.didSomething() ? kOfxStatOK : kOfxStatReplyDefault;
  }
  if (action == kOfxImageEffectActionBeginSequenceRender) {
    BeginSequenceRenderArguments args;
    args.frameRange = {in.propGetDouble(kOfxImageEffectPropFrameRange, 0, false),
                       in.propGetDouble(kOfxImageEffectPropFrameRange, 1, false)};
    args.frameStep = in.propGetDouble(kOfxImageEffectPropFrameStep, 0, false);
    args.isInteractive = in.propGetInt(kOfxPropIsInteractive, 0, false) != 0;
    args.renderScale = readScale(in);
    args.sequentialRenderStatus = in.propGetInt(kOfxImageEffectPropSequentialRenderStatus, 0, false) != 0;
    args.interactiveRenderStatus = in.propGetInt(kOfxImageEffectPropInteractiveRenderStatus, 0, false) != 0;
    effect->beginSequenceRender(args);
    return kOfxStatOK;
  }
  if (action == kOfxImageEffectActionEndSequenceRender) {
    EndSequenceRenderArguments args;
    args.isInteractive = in.propGetInt(kOfxPropIsInteractive, 0, false) != 0;
    args.renderScale = readScale(in);
    args.sequentialRenderStatus = in.propGetInt(kOfxImageEffectPropSequentialRenderStatus, 0, false) != 0;
    args.interactiveRenderStatus = in.propGetInt(kOfxImageEffectPropInteractiveRenderStatus, 0, false) != 0;
    effect->endSequenceRender(args);
    return kOfxStatOK;
  }
  if (action == kOfxImageEffectActionIsIdentity) {
    IsIdentityArguments args;
    args.time = in.propGetDouble(kOfxPropTime);
    args.renderScale = readScale(in);
    args.renderWindow = readWindow(in);
    args.fieldToRender = mapFieldStringToEnum(in.propGetString(kOfxImageEffectPropFieldToRender, 0, false));
    Clip* clip = nullptr;
    // time starts at the render time, so an override that only names a clip is answered with that
    // same time. Example: at time 12, returning true with clip "Source" writes name "Source" and
    // time 12.
    double time = args.time;
    // A false return or a null clip both leave the host to decide, with nothing written to
    // outArgs.
    if (!effect->isIdentity(args, clip, time) || !clip) return kOfxStatReplyDefault;
    out.propSetString(kOfxPropName, clip->name());
    out.propSetDouble(kOfxPropTime, time);
    return kOfxStatOK;
  }
  if (action == kOfxImageEffectActionGetRegionOfDefinition) {
    RegionOfDefinitionArguments args;
    args.time = in.propGetDouble(kOfxPropTime);
    args.renderScale = readScale(in);
    OfxRectD rod{0, 0, 0, 0};
    if (!effect->getRegionOfDefinition(args, rod)) return kOfxStatReplyDefault;
    // The rectangle is written in x1, y1, x2, y2 order to indices 0 to 3.
    out.propSetDouble(kOfxImageEffectPropRegionOfDefinition, rod.x1, 0);
    out.propSetDouble(kOfxImageEffectPropRegionOfDefinition, rod.y1, 1);
    out.propSetDouble(kOfxImageEffectPropRegionOfDefinition, rod.x2, 2);
    out.propSetDouble(kOfxImageEffectPropRegionOfDefinition, rod.y2, 3);
    return kOfxStatOK;
  }
  if (action == kOfxImageEffectActionGetTimeDomain) {
    OfxRangeD range{0, 0};
    if (!effect->getTimeDomain(range)) return kOfxStatReplyDefault;
    out.propSetDouble(kOfxImageEffectPropFrameRange, range.min, 0);
    out.propSetDouble(kOfxImageEffectPropFrameRange, range.max, 1);
    return kOfxStatOK;
  }
  if (action == kOfxActionBeginInstanceEdit) {
    effect->beginEdit();
    return kOfxStatOK;
  }
  if (action == kOfxActionEndInstanceEdit) {
    effect->endEdit();
    return kOfxStatOK;
  }
  if (action == kOfxActionPurgeCaches) {
    effect->purgeCaches();
    return kOfxStatOK;
  }
  if (action == kOfxActionSyncPrivateData) {
    effect->syncPrivateData();
    return kOfxStatOK;
  }
  return kOfxStatReplyDefault;
}

}  // namespace

const Suites& suites() { return gSuites; }

namespace Private {

Suites& mutableSuites() { return gSuites; }

// Only the property, parameter and image effect suites are required for success. The others may
// stay null, and the message functions check for that. Versions 1 and 2 of the message suite are
// fetched separately under the same name.
bool fetchSuites(OfxHost* host) {
  if (!host || !host->fetchSuite) return false;
  auto fetch = [host](const char* name, int version) { return host->fetchSuite(host->host, name, version); };
  gSuites.property = static_cast<const OfxPropertySuiteV1*>(fetch(kOfxPropertySuite, 1));
  gSuites.parameter = static_cast<const OfxParameterSuiteV1*>(fetch(kOfxParameterSuite, 1));
  gSuites.imageEffect = static_cast<const OfxImageEffectSuiteV1*>(fetch(kOfxImageEffectSuite, 1));
  gSuites.memory = static_cast<const OfxMemorySuiteV1*>(fetch(kOfxMemorySuite, 1));
  gSuites.multiThread = static_cast<const OfxMultiThreadSuiteV1*>(fetch(kOfxMultiThreadSuite, 1));
  gSuites.message = static_cast<const OfxMessageSuiteV1*>(fetch(kOfxMessageSuite, 1));
  gSuites.messageV2 = static_cast<const OfxMessageSuiteV2*>(fetch(kOfxMessageSuite, 2));
  return gSuites.property && gSuites.parameter && gSuites.imageEffect;
}

bool readHostDescription() {
  // The flag is cleared first, so any early return or exception leaves no description visible.
  gHasHostDescription = false;
  if (!gSuites.host || !gSuites.host->host || !gSuites.property) return false;
  const PropertySet host(gSuites.host->host);
  char* name = nullptr;
  // The host name is the one property that must be present; without it nothing is stored.
  if (gSuites.property->propGetString(gSuites.host->host, kOfxPropName, 0, &name) != kOfxStatOK || !name) return false;

  ImageEffectHostDescription d;
  d.hostName = name;
  d.hostLabel = host.propGetString(kOfxPropLabel, 0, false);
  d.versionLabel = host.propGetString(kOfxPropVersionLabel, 0, false);
  // Version parts are read only as far as the host's dimension count reaches. A host giving two
  // values fills major and minor and leaves micro at its default.
  const int versionDims = host.propGetDimension(kOfxPropVersion, false);
  if (versionDims > 0) d.versionMajor = host.propGetInt(kOfxPropVersion, 0, false);
  if (versionDims > 1) d.versionMinor = host.propGetInt(kOfxPropVersion, 1, false);
  if (versionDims > 2) d.versionMicro = host.propGetInt(kOfxPropVersion, 2, false);
  const int apiDims = host.propGetDimension(kOfxPropAPIVersion, false);
  if (apiDims > 0) d.APIVersionMajor = host.propGetInt(kOfxPropAPIVersion, 0, false);
  if (apiDims > 1) d.APIVersionMinor = host.propGetInt(kOfxPropAPIVersion, 1, false);
  auto flag = [&host](const char* property) { return host.propGetInt(property, 0, false) != 0; };
  d.hostIsBackground = flag(kOfxImageEffectHostPropIsBackground);
  d.supportsOverlays = flag(kOfxImageEffectPropSupportsOverlays);
  d.supportsMultiResolution = flag(kOfxImageEffectPropSupportsMultiResolution);
  d.supportsTiles = flag(kOfxImageEffectPropSupportsTiles);
  d.temporalClipAccess = flag(kOfxImageEffectPropTemporalClipAccess);
  d.supportsMultipleClipDepths = flag(kOfxImageEffectPropSupportsMultipleClipDepths);
  d.supportsMultipleClipPARs = flag(kOfxImageEffectPropSupportsMultipleClipPARs);
  d.supportsSetableFrameRate = flag(kOfxImageEffectPropSetableFrameRate);
  d.supportsSetableFielding = flag(kOfxImageEffectPropSetableFielding);
  d.supportsStringAnimation = flag(kOfxParamHostPropSupportsStringAnimation);
  d.supportsCustomInteract = flag(kOfxParamHostPropSupportsCustomInteract);
  d.supportsChoiceAnimation = flag(kOfxParamHostPropSupportsChoiceAnimation);
  d.supportsBooleanAnimation = flag(kOfxParamHostPropSupportsBooleanAnimation);
  d.supportsCustomAnimation = flag(kOfxParamHostPropSupportsCustomAnimation);
  d.maxParameters = host.propGetInt(kOfxParamHostPropMaxParameters, 0, false);
  d.maxPages = host.propGetInt(kOfxParamHostPropMaxPages, 0, false);
  d.pageRowCount = host.propGetInt(kOfxParamHostPropPageRowColumnCount, 0, false);
  d.pageColumnCount = host.propGetInt(kOfxParamHostPropPageRowColumnCount, 1, false);
  const std::string origin = host.propGetString(kOfxImageEffectHostPropNativeOrigin, 0, false);
  // An empty origin counts as bottom-left; any other unrecognised value becomes
  // eNativeOriginUnknown.
  if (origin.empty() || origin == kOfxHostNativeOriginBottomLeft) {
    d.nativeOrigin = eNativeOriginBottomLeft;
  } else if (origin == kOfxHostNativeOriginTopLeft) {
    d.nativeOrigin = eNativeOriginTopLeft;
  } else if (origin == kOfxHostNativeOriginCenter) {
    d.nativeOrigin = eNativeOriginCenter;
  } else {
    d.nativeOrigin = eNativeOriginUnknown;
  }
  const int contexts = host.propGetDimension(kOfxImageEffectPropSupportedContexts, false);
  for (int i = 0; i < contexts; ++i)
    d.supportedContexts.push_back(
        mapContextStringToEnum(host.propGetString(kOfxImageEffectPropSupportedContexts, i, false)));
  const int depths = host.propGetDimension(kOfxImageEffectPropSupportedPixelDepths, false);
  for (int i = 0; i < depths; ++i)
    d.supportedPixelDepths.push_back(
        mapBitDepthStringToEnum(host.propGetString(kOfxImageEffectPropSupportedPixelDepths, i, false)));
  const int components = host.propGetDimension(kOfxImageEffectPropSupportedComponents, false);
  for (int i = 0; i < components; ++i)
    d.supportedComponents.push_back(
        mapPixelComponentStringToEnum(host.propGetString(kOfxImageEffectPropSupportedComponents, i, false)));
  // The description is stored only after every read above has finished.
  gHostDescription = std::move(d);
  gHasHostDescription = true;
  return true;
}

void clearHostDescription() {
  gHasHostDescription = false;
  gHostDescription = ImageEffectHostDescription();
}

OfxStatus mainEntryStr(const char* action, const void* handle, OfxPropertySetHandle inArgs,
                       OfxPropertySetHandle outArgs, const char* uid) {
  // Turns every exception into a status so none reaches the host. Exception::Suite carries its own
  // status, the three library exceptions map to fixed codes, bad_alloc maps to kOfxStatErrMemory,
  // and anything else maps to kOfxStatFailed.
  try {
    // A null action string is answered with kOfxStatErrBadHandle before any factory lookup.
    if (!action) return kOfxStatErrBadHandle;
    PluginFactory* factory = findFactory(uid);
    if (!factory) return kOfxStatErrUnknown;
    return dispatch(*factory, action, handle, inArgs, outArgs);
  } catch (const Exception::Suite& e) {
    return e.status();
  } catch (const Exception::HostInadequate&) {
    return kOfxStatErrMissingHostFeature;
  } catch (const Exception::PropertyUnknownToHost&) {
    return kOfxStatErrUnknown;
  } catch (const Exception::TypeRequest&) {
    return kOfxStatErrValue;
  } catch (const std::bad_alloc&) {
    return kOfxStatErrMemory;
  } catch (...) {
    return kOfxStatFailed;
  }
}

}  // namespace Private

const ImageEffectHostDescription* getImageEffectHostDescription() {
  // Null before the first load, after the last unload, or when the last read of the host
  // description failed.
  return gHasHostDescription ? &gHostDescription : nullptr;
}

}  // namespace OFX

// The only symbols the plug-in module exports. No exception leaves them.
#pragma GCC visibility push(default)
extern "C" int OfxGetNumberOfPlugins(void) {
  try {
    // The first call builds the registry; any exception while building it yields 0 plug-ins.
    return static_cast<int>(OFX::registry().records.size());
  } catch (...) {
    return 0;
  }
}

extern "C" OfxPlugin* OfxGetPlugin(int nth) {
  try {
    auto& records = OFX::registry().records;
    // An index outside 0 to count minus 1 gives null.
    if (nth < 0 || nth >= static_cast<int>(records.size())) return nullptr;
    return records[static_cast<std::size_t>(nth)].get();
  } catch (...) {
    return nullptr;
  }
}
#pragma GCC visibility pop

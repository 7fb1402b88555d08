// Image effects of the support layer: descriptors, clips, images, the effect instance base class,
// factories and the host description.
#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "ofxsCore.h"
#include "ofxsParam.h"

namespace OFX {

class ImageEffect;

// What the host said about itself when the plug-in was loaded.
struct ImageEffectHostDescription {
  // The name, label and version fields start empty or zero; the defaults below are what a reader
  // sees for any field that was not filled in.
  std::string hostName;
  std::string hostLabel;
  std::string versionLabel;
  int versionMajor = 0;
  int versionMinor = 0;
  int versionMicro = 0;
  // The API version defaults to 1.0 rather than 0.0.
  int APIVersionMajor = 1;
  int APIVersionMinor = 0;
  bool hostIsBackground = false;
  bool supportsOverlays = false;
  bool supportsMultiResolution = false;
  bool supportsTiles = false;
  bool temporalClipAccess = false;
  bool supportsMultipleClipDepths = false;
  bool supportsMultipleClipPARs = false;
  bool supportsSetableFrameRate = false;
  bool supportsSetableFielding = false;
  bool supportsStringAnimation = false;
  bool supportsCustomInteract = false;
  bool supportsChoiceAnimation = false;
  bool supportsBooleanAnimation = false;
  bool supportsCustomAnimation = false;
  // Starts at -1, unlike the other counts below, which start at 0.
  int maxParameters = -1;
  int maxPages = 0;
  int pageRowCount = 0;
  int pageColumnCount = 0;
  NativeOriginEnum nativeOrigin = eNativeOriginBottomLeft;
  // The three lists start empty.
  std::vector<ContextEnum> supportedContexts;
  std::vector<BitDepthEnum> supportedPixelDepths;
  std::vector<PixelComponentEnum> supportedComponents;
};

// The description read at the load action; null before it, or when the host gave none.
const ImageEffectHostDescription* getImageEffectHostDescription();

// ---- descriptors -------------------------------------------------------------------------------------

class ClipDescriptor {
 public:
  // Keeps a copy of the clip's name and wraps the host's property handle; PropertySet has no
  // destructor, so the handle is never released by this object.
  ClipDescriptor(const std::string& name, OfxPropertySetHandle props);
  const std::string& getName() const { return name_; }
  const PropertySet& getPropertySet() const { return props_; }

  void setLabels(const std::string& label, const std::string& shortLabel, const std::string& longLabel);
  void addSupportedComponent(PixelComponentEnum components);
  void setSupportsTiles(bool tiles);
  void setOptional(bool optional);
  void setTemporalClipAccess(bool access);
  void setIsMask(bool mask);

 private:
  std::string name_;
  PropertySet props_;
};

// Parameter definitions go through the ParamSetDescriptor base, which owns the parameter
// descriptor objects; clip descriptors are owned separately in clips_.
class ImageEffectDescriptor : public ParamSetDescriptor {
 public:
  explicit ImageEffectDescriptor(OfxImageEffectHandle handle);
  // An override because ParamSetDescriptor's destructor is virtual; destroying the descriptor
  // destroys every ClipDescriptor in clips_ through its unique_ptr.
  ~ImageEffectDescriptor() override;

  OfxImageEffectHandle getHandle() const { return handle_; }
  const PropertySet& getPropertySet() const { return props_; }

  void setLabel(const std::string& label);
  void setLabels(const std::string& label, const std::string& shortLabel, const std::string& longLabel);
  void setPluginGrouping(const std::string& grouping);
  void setPluginDescription(const std::string& description);
  void addSupportedContext(ContextEnum context);
  void addSupportedBitDepth(BitDepthEnum depth);
  void setSingleInstance(bool single);
  void setHostFrameThreading(bool threading);
  void setSupportsMultiResolution(bool multiRes);
  void setSupportsTiles(bool tiles);
  void setTemporalClipAccess(bool access);
  void setRenderTwiceAlways(bool always);
  void setSupportsMultipleClipPARs(bool multiple);
  void setSupportsMultipleClipDepths(bool multiple);
  void setRenderThreadSafety(RenderSafetyEnum safety);

  // The returned pointer is owned by clips_ and stays valid for the descriptor's lifetime; the
  // caller must not delete it.
  ClipDescriptor* defineClip(const std::string& name);

 private:
  OfxImageEffectHandle handle_;
  PropertySet props_;
  // Keyed by clip name; std::map nodes do not move on insertion, so pointers handed out by
  // defineClip survive later definitions.
  std::map<std::string, std::unique_ptr<ClipDescriptor>> clips_;
};

// ---- images and clips --------------------------------------------------------------------------------

// One fetched image; deleting it gives it back to the host.
class Image {
 public:
  // Wraps the image's property set; the inline getters return the cached fields below and make no
  // suite call after construction.
  explicit Image(OfxPropertySetHandle props);
  ~Image();
  // Copying is removed because the destructor gives the image back to the host, and two copies
  // would give it back twice.
  Image(const Image&) = delete;
  Image& operator=(const Image&) = delete;

  const PropertySet& getPropertySet() const { return props_; }
  void* getPixelData() const { return data_; }
  OfxRectI getBounds() const { return bounds_; }
  OfxRectI getRegionOfDefinition() const { return rod_; }
  int getRowBytes() const { return rowBytes_; }
  BitDepthEnum getPixelDepth() const { return depth_; }
  PixelComponentEnum getPixelComponents() const { return components_; }
  // Declared out of line and backed by no field, so the count is worked out from the component
  // kind rather than stored.
  int getPixelComponentCount() const;
  PreMultiplicationEnum getPreMultiplication() const { return premult_; }
  double getPixelAspectRatio() const { return pixelAspect_; }
  OfxPointD getRenderScale() const { return renderScale_; }
  FieldEnum getField() const { return field_; }
  // Address of pixel (x, y) in pixel coordinates; null outside the bounds or for an unknown layout.
  void* getPixelAddress(int x, int y) const;

 private:
  // Kept for properties that have no cached field.
  PropertySet props_;
  // Null until set from the image's properties; getPixelData hands it out without any check.
  void* data_ = nullptr;
  OfxRectI bounds_{};
  OfxRectI rod_{};
  int rowBytes_ = 0;
  BitDepthEnum depth_ = eBitDepthNone;
  PixelComponentEnum components_ = ePixelComponentNone;
  PreMultiplicationEnum premult_ = eImageOpaque;
  double pixelAspect_ = 1.0;
  OfxPointD renderScale_{1.0, 1.0};
  FieldEnum field_ = eFieldNone;
};

// Wraps one clip handle of an instance together with its property set; ImageEffect::fetchClip
// creates these and the instance owns them.
class Clip {
 public:
  Clip(const std::string& name, OfxImageClipHandle handle, OfxPropertySetHandle props);
  const std::string& name() const { return name_; }
  OfxImageClipHandle getHandle() const { return handle_; }
  const PropertySet& getPropertySet() const { return props_; }

  BitDepthEnum getPixelDepth() const;
  PixelComponentEnum getPixelComponents() const;
  PreMultiplicationEnum getPreMultiplication() const;
  double getPixelAspectRatio() const;
  double getFrameRate() const;
  OfxRangeD getFrameRange() const;
  bool isConnected() const;
  // Takes a time because a clip's region of definition can differ from frame to frame.
  OfxRectD getRegionOfDefinition(double time) const;
  // The image at `time`, owned by the caller; null when the host has none.
  Image* fetchImage(double time) const;
  // Like the one-argument form, but with a region bounding what is asked for; ownership and the
  // null result follow the comment above.
  Image* fetchImage(double time, const OfxRectD& region) const;

 private:
  std::string name_;
  OfxImageClipHandle handle_;
  PropertySet props_;
};

// ---- action arguments --------------------------------------------------------------------------------

struct RenderArguments {
  double time = 0.0;
  // A scale of 1 in both axes is the default; a lower scale asks for a reduced-resolution render.
  OfxPointD renderScale{1.0, 1.0};
  OfxRectI renderWindow{0, 0, 0, 0};
  FieldEnum fieldToRender = eFieldNone;
  bool sequentialRenderStatus = false;
  bool interactiveRenderStatus = false;
};

// Brackets a run of render calls; the frame range and step describe the frames that will follow.
struct BeginSequenceRenderArguments {
  OfxRangeD frameRange{0.0, 0.0};
  double frameStep = 1.0;
  bool isInteractive = false;
  OfxPointD renderScale{1.0, 1.0};
  bool sequentialRenderStatus = false;
  bool interactiveRenderStatus = false;
};

struct EndSequenceRenderArguments {
  bool isInteractive = false;
  OfxPointD renderScale{1.0, 1.0};
  bool sequentialRenderStatus = false;
  bool interactiveRenderStatus = false;
};

// isIdentity receives the same time, scale, window and field a render would, so it can answer for
// exactly that render.
struct IsIdentityArguments {
  double time = 0.0;
  OfxPointD renderScale{1.0, 1.0};
  OfxRectI renderWindow{0, 0, 0, 0};
  FieldEnum fieldToRender = eFieldNone;
};

struct RegionOfDefinitionArguments {
  double time = 0.0;
  OfxPointD renderScale{1.0, 1.0};
};

// The reason tells changedParam and changedClip whether the user, the plug-in or a time change
// caused the call; an unknown reason text also maps to eChangeUserEdit.
struct InstanceChangedArgs {
  InstanceChangeReason reason = eChangeUserEdit;
  double time = 0.0;
  OfxPointD renderScale{1.0, 1.0};
};

// Collects what getClipPreferences sets; written to the action's out-arguments.
class ClipPreferencesSetter {
 public:
  // Wraps the action's out-argument set; changed_ starts false and the two setters write through
  // outArgs_.
  explicit ClipPreferencesSetter(OfxPropertySetHandle outArgs) : outArgs_(outArgs) {}
  void setOutputPremultiplication(PreMultiplicationEnum premult);
  void setOutputFrameVarying(bool varying);
  // changed_ is private and the constructor sets it false, so only the setters can make it true;
  // while it is false, the caller knows nothing was set.
  bool didSomething() const { return changed_; }

 private:
  PropertySet outArgs_;
  bool changed_ = false;
};

// ---- the effect instance -----------------------------------------------------------------------------

class ImageEffect : public ParamSet {
 public:
  // Binds the instance to the host's effect handle; context_ starts as eContextNone.
  explicit ImageEffect(OfxImageEffectHandle handle);
  // Destroys the cached Clip objects in clips_, so clip pointers must not be used once the
  // instance is gone.
  ~ImageEffect() override;

  OfxImageEffectHandle getHandle() const { return handle_; }
  const PropertySet& getPropertySet() const { return props_; }
  ContextEnum getContext() const { return context_; }

  // Clips are fetched by name once and owned by the instance; a clip the host lacks raises.
  Clip* fetchClip(const std::string& name);

  OfxPointD getProjectSize() const;
  OfxPointD getProjectOffset() const;
  OfxPointD getProjectExtent() const;
  double getProjectPixelAspectRatio() const;
  double getEffectDuration() const;
  double getFrameRate() const;
  bool isInteractive() const;
  // Asks the host whether the current render should stop; a render loop can poll it between rows.
  bool abort() const;

  // Sends `message` to the host's message suite; the text is passed as an argument, never as the format.
  Message::MessageReplyEnum sendMessage(Message::MessageTypeEnum type, const std::string& id,
                                        const std::string& message);
  // Like sendMessage, but the message stays on the instance until clearPersistentMessage removes
  // it.
  Message::MessageReplyEnum setPersistentMessage(Message::MessageTypeEnum type, const std::string& id,
                                                 const std::string& message);
  void clearPersistentMessage();

  // Overridable actions. The defaults do nothing and leave the host's default behaviour in place.
  virtual void purgeCaches();
  virtual void syncPrivateData();
  virtual void render(const RenderArguments& args);
  virtual void beginSequenceRender(const BeginSequenceRenderArguments& args);
  virtual void endSequenceRender(const EndSequenceRenderArguments& args);
  // Return true to pass an input through, setting identityClip to the clip and identityTime to the
  // time to copy from; the two outputs matter only when it returns true.
  virtual bool isIdentity(const IsIdentityArguments& args, Clip*& identityClip, double& identityTime);
  // Return true after writing rod to replace the host's default region; returning false leaves the
  // host's default in place.
  virtual bool getRegionOfDefinition(const RegionOfDefinitionArguments& args, OfxRectD& rod);
  // Only writes made through the setter reach the host.
  virtual void getClipPreferences(ClipPreferencesSetter& setter);
  virtual void beginEdit();
  virtual void endEdit();
  // beginChanged and endChanged bracket a batch of changedParam and changedClip calls that share
  // one reason.
  virtual void beginChanged(InstanceChangeReason reason);
  virtual void changedParam(const InstanceChangedArgs& args, const std::string& paramName);
  virtual void changedClip(const InstanceChangedArgs& args, const std::string& clipName);
  virtual void endChanged(InstanceChangeReason reason);
  // Return true after filling range to replace the frame range the host would otherwise use.
  virtual bool getTimeDomain(OfxRangeD& range);

 private:
  OfxImageEffectHandle handle_;
  PropertySet props_;
  ContextEnum context_ = eContextNone;
  // Guards clips_, the cache behind fetchClip.
  std::mutex clipMutex_;
  // Keyed by clip name; each Clip lives until the instance is destroyed, so pointers from
  // fetchClip stay valid that long.
  std::map<std::string, std::unique_ptr<Clip>> clips_;
};

// ---- factories ---------------------------------------------------------------------------------------

class PluginFactory {
 public:
  // The load and unload hooks are empty by default, so a factory overrides only what it needs.
  virtual void load() {}
  virtual void unload() {}
  virtual void describe(ImageEffectDescriptor& desc) = 0;
  virtual void describeInContext(ImageEffectDescriptor& desc, ContextEnum context) = 0;
  virtual ImageEffect* createInstance(OfxImageEffectHandle handle, ContextEnum context) = 0;
  virtual const std::string& getID() const = 0;
  virtual const std::string& getUID() const = 0;
  virtual unsigned int getMajorVersion() const = 0;
  virtual unsigned int getMinorVersion() const = 0;
  // Returns the function the host calls for each of this plug-in's actions.
  virtual OfxPluginEntryPoint* getMainEntry() = 0;

 protected:
  // Protected and non-virtual, so a PluginFactory pointer cannot be used to delete a factory, and
  // the array below never owns what it holds.
  ~PluginFactory() = default;
};

// Holds plain, non-owning pointers.
typedef std::vector<PluginFactory*> PluginFactoryArray;

namespace Private {
// Dispatches one host action to the factory whose uid is `uid`; never lets an exception out.
OfxStatus mainEntryStr(const char* action, const void* handle, OfxPropertySetHandle inArgs,
                       OfxPropertySetHandle outArgs, const char* uid);
}  // namespace Private

// Base of every factory: holds identifier and version, and one uid per factory class that routes
// the host's actions to this factory.
template <class FACTORY>
class PluginFactoryHelper : public PluginFactory {
 public:
  // Builds the uid by joining the identifier and both version numbers as decimal text with no
  // separator: id "fx" with version 1.2 gives "fx12".
  PluginFactoryHelper(const std::string& id, unsigned int majorVersion, unsigned int minorVersion)
      : id_(id), majorVersion_(majorVersion), minorVersion_(minorVersion) {
    // uid_ is static, so this writes the one value shared by every object of FACTORY; a later
    // construction overwrites it.
    uid_ = id + std::to_string(majorVersion) + std::to_string(minorVersion);
  }
  const std::string& getID() const override { return id_; }
  const std::string& getUID() const override { return uid_; }
  unsigned int getMajorVersion() const override { return majorVersion_; }
  unsigned int getMinorVersion() const override { return minorVersion_; }
  // Returns a static function, so the host can call it without an object; the routing comes from
  // uid_ alone.
  OfxPluginEntryPoint* getMainEntry() override { return mainEntry; }

 protected:
  ~PluginFactoryHelper() = default;

 private:
  // Static and without an object, it can tell its factory only from uid_, which mainEntryStr uses
  // to look the factory up.
  static OfxStatus mainEntry(const char* action, const void* handle, OfxPropertySetHandle in,
                             OfxPropertySetHandle out) {
    return Private::mainEntryStr(action, handle, in, out, uid_.c_str());
  }

  std::string id_;
  unsigned int majorVersion_;
  unsigned int minorVersion_;
  // One copy per FACTORY instantiation, which is how each factory class gets its own entry point
  // and routing.
  static std::string uid_;
};

// The out-of-class definition the template's static member needs; it stays empty until the first
// constructor runs.
template <class FACTORY>
std::string PluginFactoryHelper<FACTORY>::uid_;

namespace Plugin {
// Written by the plug-in: appends its factories. Called once, on the host's first request.
void getPluginIDs(PluginFactoryArray& ids);
}  // namespace Plugin

}  // namespace OFX

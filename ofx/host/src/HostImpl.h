// Private structures behind the handles the host gives to plug-ins.
#pragma once

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "ofxImageEffect.h"
#include "ofxhost/Host.h"

// A property set: named, typed, indexed values, each with its standard default.
struct OfxPropertySetStruct {
  enum class Type { Int, Double, String, Pointer };
  struct Property {
    Type type = Type::Int;
    int fixedDimension = 1;  // 0: any number of values
    std::vector<int> ints;
    std::vector<double> doubles;
    std::vector<std::string> strings;
    std::vector<void*> pointers;
    std::vector<int> defaultInts;
    std::vector<double> defaultDoubles;
    std::vector<std::string> defaultStrings;
    std::vector<void*> defaultPointers;
    bool setByPlugin = false;
    int size() const;
    void reset();
  };

  OfxPropertySetStruct() = default;
  OfxPropertySetStruct(const OfxPropertySetStruct& other);
  OfxPropertySetStruct& operator=(const OfxPropertySetStruct& other);

  // Host-side definition of a property with its default values. A dimension of 0 means any number.
  void addInt(const std::string& name, int dimension, std::vector<int> values);
  void addDouble(const std::string& name, int dimension, std::vector<double> values);
  void addString(const std::string& name, int dimension, std::vector<std::string> values);
  void addPointer(const std::string& name, void* value);

  // Host-side access; reads of unknown names give empty values, writes of unknown names add them.
  std::string getString(const std::string& name, int index = 0) const;
  int getInt(const std::string& name, int index = 0) const;
  double getDouble(const std::string& name, int index = 0) const;
  void* getPointer(const std::string& name, int index = 0) const;
  int dimension(const std::string& name) const;
  void setString(const std::string& name, const std::string& value, int index = 0);
  void setInt(const std::string& name, int value, int index = 0);
  void setDouble(const std::string& name, double value, int index = 0);
  void setPointer(const std::string& name, void* value, int index = 0);

  mutable std::mutex mutex;
  std::map<std::string, Property> props;
  // Values the plug-in wrote into this set since it was made (copies start at 0).
  int pluginWrites = 0;
};

struct OfxParamSetStruct;
struct OfxImageEffectStruct;

struct OfxParamStruct {
  std::string name;
  std::string kind;  // the kind the plug-in defined
  OfxPropertySetStruct props;
  OfxParamSetStruct* owner = nullptr;
  // Instance values, guarded by the instance's value mutex.
  std::vector<double> value;
  std::string text;
  std::map<double, std::vector<double>> keys;
  std::map<double, std::string> textKeys;
  bool failingReads = false;
};

struct OfxParamSetStruct {
  OfxImageEffectStruct* owner = nullptr;
  std::vector<std::unique_ptr<OfxParamStruct>> params;  // in definition order
  OfxParamStruct* find(const std::string& name) const;
};

struct OfxImageClipStruct {
  std::string name;
  OfxPropertySetStruct props;
  OfxImageEffectStruct* owner = nullptr;
};

namespace ofxhost {
class PluginImpl;
class InstanceImpl;
}  // namespace ofxhost

struct OfxImageEffectStruct {
  bool isInstance = false;
  OfxPropertySetStruct props;
  OfxParamSetStruct paramSet;
  std::vector<std::unique_ptr<OfxImageClipStruct>> clips;
  ofxhost::PluginImpl* plugin = nullptr;
  ofxhost::InstanceImpl* instance = nullptr;
  OfxImageClipStruct* findClip(const std::string& name) const;
};

namespace ofxhost {

class BundleImpl;

// The host's suites, looked up by name and version.
const void* fetchSuite(OfxPropertySetHandle host, const char* name, int version);
extern const OfxPropertySuiteV1 kPropertySuite;

// Default property sets as the standard gives them.
void addHostProperties(OfxPropertySetStruct& set, const HostOptions& options);
void addEffectDescriptorProperties(OfxPropertySetStruct& set, const std::string& bundlePath);
void addClipDescriptorProperties(OfxPropertySetStruct& set, const std::string& name);
// False for an unknown kind.
bool addParamDescriptorProperties(OfxPropertySetStruct& set, const std::string& kind, const std::string& name);
void addInstanceProperties(OfxPropertySetStruct& set, const InstanceOptions& options, void* pluginHandle);
void addClipInstanceProperties(OfxPropertySetStruct& set, const InstanceOptions& options, bool connected);
void setImageFormat(OfxPropertySetStruct& set, Depth depth, Layout layout);
// Number of values of a parameter kind, 0 for kinds without a value; *isString for text kinds.
int valueDimension(const std::string& kind, bool* isString);
bool isIntegerKind(const std::string& kind);
bool interpolates(const std::string& kind);

class PluginImpl {
 public:
  PluginImpl(BundleImpl* bundle, OfxPlugin* raw);
  ~PluginImpl();
  OfxStatus call(const char* action, const void* handle, OfxPropertySetStruct* in, OfxPropertySetStruct* out);
  void recordMessage(const MessageRecord& message);

  BundleImpl* bundle;
  OfxPlugin* raw;
  std::string identifier;
  std::string api;
  bool loaded = false;
  std::unique_ptr<OfxImageEffectStruct> descriptor;
  std::unique_ptr<OfxImageEffectStruct> contextDescriptor;
  mutable std::mutex messageMutex;
  std::vector<MessageRecord> messages;
};

class InstanceImpl {
 public:
  InstanceImpl(PluginImpl* plugin, const InstanceOptions& options);
  OfxStatus notifyChanged(const std::string& type, const std::string& name, const char* reason, double time);
  std::vector<double> valueAt(const OfxParamStruct& param, double time) const;  // value mutex held
  std::string textAt(const OfxParamStruct& param, double time) const;            // value mutex held
  void markAnimating(OfxParamStruct& param);
  OfxParamStruct* param(const std::string& name) const;

  PluginImpl* plugin;
  InstanceOptions options;
  std::unique_ptr<OfxImageEffectStruct> effect;
  bool live = false;
  mutable std::mutex valueMutex;
  double time = 0.0;
  std::atomic<int> changeDepth{0};
  mutable std::mutex recordMutex;
  std::vector<MessageRecord> messages;
  std::vector<ChangeRecord> changes;
  std::vector<EditRecord> edits;
  int openEdits = 0;
  std::mutex imageMutex;
  std::map<OfxPropertySetStruct*, std::unique_ptr<OfxPropertySetStruct>> images;
};

class BundleImpl {
 public:
  ~BundleImpl();
  void* library = nullptr;
  std::string bundlePath;
  std::string binaryPath;
  HostOptions options;
  OfxPropertySetStruct hostProps;
  OfxHost host{};
  std::vector<std::unique_ptr<PluginImpl>> plugins;
};

// The output image of the render running on this thread, if any.
struct RenderTarget {
  Image* image = nullptr;
  InstanceImpl* instance = nullptr;
  OfxPointD renderScale{1.0, 1.0};
};
RenderTarget& currentRenderTarget();

}  // namespace ofxhost

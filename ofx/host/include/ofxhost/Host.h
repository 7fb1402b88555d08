// An in-process OFX host: loads a plug-in bundle, provides the suites and drives the plug-in's actions.
// Used by the tests and by orbiterra-render.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "ofxCore.h"

struct OfxPropertySetStruct;

namespace ofxhost {

class BundleImpl;
class PluginImpl;
class InstanceImpl;

enum class Depth { Byte, Short, Float };
enum class Layout { RGBA, Alpha };

// Read access to one property set the host keeps (descriptor, parameter, clip, instance).
class PropertyView {
 public:
  explicit PropertyView(const OfxPropertySetStruct* set = nullptr) : set_(set) {}
  bool has(const std::string& name) const;
  int dimension(const std::string& name) const;
  // "int", "double", "string" or "pointer"; empty for an unknown name.
  std::string type(const std::string& name) const;
  std::string getString(const std::string& name, int index = 0) const;
  int getInt(const std::string& name, int index = 0) const;
  double getDouble(const std::string& name, int index = 0) const;
  std::vector<std::string> strings(const std::string& name) const;
  std::vector<int> ints(const std::string& name) const;
  std::vector<double> doubles(const std::string& name) const;
  // True when the plug-in itself set this property (as opposed to the standard's default).
  bool setByPlugin(const std::string& name) const;
  // How many values the plug-in has written into this set, whether or not they changed.
  int pluginWrites() const;
  std::vector<std::string> names() const;

 private:
  const OfxPropertySetStruct* set_;
};

struct Descriptor {
  std::string name;
  PropertyView props;
};

struct HostOptions {
  std::string name = "org.orbiterra.host";
  std::string label = "Orbiterra host";
  std::string versionLabel = "0.5.3";
  std::string nativeOrigin = "kOfxImageEffectHostPropNativeOriginBottomLeft";
  // Without a description the host property set carries nothing but its type.
  bool describeHost = true;
};

struct MessageRecord {
  std::string type;
  std::string id;
  std::string text;
  bool persistent = false;
};

// One instance-changed action sent to the plug-in; depth > 1 when sent while another one ran.
struct ChangeRecord {
  std::string type;
  std::string name;
  std::string reason;
  double time = 0.0;
  int depth = 1;
};

struct EditRecord {
  bool begin = true;
  std::string name;
};

// Faults the host injects into one instance.
struct Faults {
  std::set<std::string> missingParams;               // paramGetHandle answers kOfxStatErrUnknown
  std::map<std::string, std::string> wrongKind;      // the parameter reports this kOfxParamPropType
  std::set<std::string> failingReads;                // value reads answer kOfxStatFailed
  bool noOutputClip = false;                         // clipGetHandle("Output") answers kOfxStatErrUnknown
  bool noOutputImage = false;                        // clipGetImage answers kOfxStatFailed
};

struct InstanceOptions {
  std::string context = "OfxImageEffectContextGenerator";
  double projectWidth = 1920.0;
  double projectHeight = 1080.0;
  double pixelAspect = 1.0;
  double frameRate = 24.0;
  double duration = 1.0;
  double firstFrame = 0.0;  // the clip's frames run from here for `duration`
  Depth depth = Depth::Byte;
  Layout layout = Layout::RGBA;
  Faults faults;
};

// A host image buffer. Rows are stored bottom-up, as OFX addresses them: row 0 is the bottom of the frame.
class Image {
 public:
  Image(int width, int height, Depth depth, Layout layout = Layout::RGBA, double pixelAspect = 1.0);
  int width() const { return width_; }
  int height() const { return height_; }
  Depth depth() const { return depth_; }
  Layout layout() const { return layout_; }
  double pixelAspect() const { return pixelAspect_; }
  int components() const { return layout_ == Layout::RGBA ? 4 : 1; }
  int bytesPerComponent() const;
  int rowBytes() const { return rowBytes_; }
  void* data() { return storage_.data(); }
  const void* data() const { return storage_.data(); }
  // The stored value of channel c at column x of row yFromTop (0 = top of the frame), as a double
  // (0..255, 0..65535 or the float itself).
  double sample(int x, int yFromTop, int c) const;
  // The same channel scaled to 0..1.
  double normalised(int x, int yFromTop, int c) const;
  // Writes `value` (stored units) into every channel of every pixel.
  void fill(double value);

 private:
  int width_;
  int height_;
  Depth depth_;
  Layout layout_;
  double pixelAspect_;
  int rowBytes_;
  std::vector<unsigned char> storage_;
};

const char* depthName(Depth depth);

class Instance {
 public:
  explicit Instance(std::unique_ptr<InstanceImpl> impl);
  ~Instance();  // sends the destroy-instance action
  Instance(const Instance&) = delete;
  Instance& operator=(const Instance&) = delete;

  // Values. Numeric kinds take one double per dimension (booleans and choices as 0/1 and index);
  // with `notify` the plug-in gets a user-edit instance-changed action, whose status is returned.
  OfxStatus setValue(const std::string& name, const std::vector<double>& value, bool notify = true);
  OfxStatus setString(const std::string& name, const std::string& value, bool notify = true);
  OfxStatus setKey(const std::string& name, double time, const std::vector<double>& value, bool notify = true);
  OfxStatus setStringKey(const std::string& name, double time, const std::string& value, bool notify = true);
  OfxStatus pressButton(const std::string& name);
  std::vector<double> value(const std::string& name, double time) const;
  std::string stringValue(const std::string& name, double time) const;
  // The timeline position: time of user changes and of untimed writes to animated parameters.
  void setTime(double time);

  OfxStatus render(double time, Image& output);
  OfxStatus render(double time, Image& output, const OfxRectI& window, const OfxPointD& renderScale);
  OfxStatus beginSequence(double first, double last);
  OfxStatus endSequence();
  OfxStatus clipPreferences(std::string* premultiplication);

  PropertyView properties() const;
  PropertyView paramProperties(const std::string& name) const;
  std::vector<MessageRecord> messages() const;
  std::vector<ChangeRecord> changes() const;
  std::vector<EditRecord> edits() const;
  void clearRecords();

 private:
  std::unique_ptr<InstanceImpl> impl_;
};

// One plug-in of a loaded bundle.
class Plugin {
 public:
  explicit Plugin(PluginImpl* impl) : impl_(impl) {}
  const std::string& identifier() const;
  const std::string& api() const;
  int apiVersion() const;
  unsigned int versionMajor() const;
  unsigned int versionMinor() const;

  OfxStatus load();
  // The describe action, then describe-in-context for `context`.
  OfxStatus describe(const std::string& context = "OfxImageEffectContextGenerator");
  OfxStatus unload();
  bool isLoaded() const;

  PropertyView effectDescriptor() const;
  std::vector<Descriptor> clips() const;
  std::vector<Descriptor> params() const;
  std::optional<PropertyView> param(const std::string& name) const;
  std::vector<MessageRecord> messages() const;

  // Null when the create-instance action fails; *status receives its answer.
  std::unique_ptr<Instance> createInstance(const InstanceOptions& options, OfxStatus* status = nullptr);

 private:
  PluginImpl* impl_;
};

class Bundle {
 public:
  // `path` is a ".ofx.bundle" folder or the ".ofx" binary itself. Null with a message on failure.
  static std::unique_ptr<Bundle> open(const std::string& path, std::string* error,
                                      const HostOptions& options = HostOptions());
  ~Bundle();  // unloads the plug-ins that are still loaded, then closes the binary
  Bundle(const Bundle&) = delete;
  Bundle& operator=(const Bundle&) = delete;

  const std::string& binaryPath() const;
  std::size_t pluginCount() const;
  Plugin plugin(std::size_t index);
  std::optional<Plugin> find(const std::string& identifier);

 private:
  explicit Bundle(std::unique_ptr<BundleImpl> impl);
  std::unique_ptr<BundleImpl> impl_;
};

}  // namespace ofxhost

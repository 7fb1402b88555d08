// Bundles, plug-ins and instances: the host's side of every action.
#include <dlfcn.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>

#include "HostImpl.h"

namespace fs = std::filesystem;

// ---- handle structures --------------------------------------------------------------------------------

OfxParamStruct* OfxParamSetStruct::find(const std::string& name) const {
  // Scans params in definition order and returns the first whose name matches, so a duplicate name
  // hides later entries; returns nullptr when nothing matches.
  for (const auto& param : params)
    if (param->name == name) return param.get();
  return nullptr;
}

// Same first-match linear scan as the param lookup, over clips; returns nullptr for an unknown
// name.
OfxImageClipStruct* OfxImageEffectStruct::findClip(const std::string& name) const {
  for (const auto& clip : clips)
    if (clip->name == name) return clip.get();
  return nullptr;
}

namespace ofxhost {

namespace {

// Treats both OK and ReplyDefault as success; load, describe and instance creation all decide with
// this.
bool succeeded(OfxStatus status) { return status == kOfxStatOK || status == kOfxStatReplyDefault; }

// The effect lives on the heap behind a unique_ptr, so the paramSet's back pointer to it stays
// valid when the unique_ptr is later moved into a plug-in or instance.
std::unique_ptr<OfxImageEffectStruct> newEffect(PluginImpl* plugin, bool isInstance) {
  auto effect = std::make_unique<OfxImageEffectStruct>();
  effect->isInstance = isInstance;
  effect->plugin = plugin;
  effect->paramSet.owner = effect.get();
  return effect;
}

}  // namespace

// ---- images -------------------------------------------------------------------------------------------

Image::Image(int width, int height, Depth depth, Layout layout, double pixelAspect)
    : width_(std::max(width, 0)),
      height_(std::max(height, 0)),
      depth_(depth),
      layout_(layout),
      pixelAspect_(pixelAspect > 0.0 ? pixelAspect : 1.0) {
  // Bytes per row with no padding, e.g. width 10, 4 components and Float depth give 10*4*4 = 160
  // bytes.
  rowBytes_ = width_ * components() * bytesPerComponent();
  // Both factors are widened to size_t before multiplying. A negative width or height was clamped
  // to 0 and gives empty storage. Every byte starts at zero.
  storage_.assign(static_cast<std::size_t>(rowBytes_) * static_cast<std::size_t>(height_), 0);
}

// The final return covers an enum value outside the three listed cases.
int Image::bytesPerComponent() const {
  switch (depth_) {
    case Depth::Byte:
      return 1;
    case Depth::Short:
      return 2;
    case Depth::Float:
      return 4;
  }
  return 1;
}

// Coordinates or a channel out of range give 0.0 rather than failing. Rows are stored bottom-up,
// so the top-based y is flipped first.
double Image::sample(int x, int yFromTop, int c) const {
  if (x < 0 || x >= width_ || yFromTop < 0 || yFromTop >= height_ || c < 0 || c >= components()) return 0.0;
  // E.g. height 480 and yFromTop 0 give row 479, the last row in storage.
  const int row = height_ - 1 - yFromTop;
  const unsigned char* p = storage_.data() + static_cast<std::size_t>(row) * static_cast<std::size_t>(rowBytes_) +
                           static_cast<std::size_t>((x * components() + c) * bytesPerComponent());
  switch (depth_) {
    case Depth::Byte:
      return *p;
    case Depth::Short: {
      unsigned short v;
      std::memcpy(&v, p, sizeof v);
      return v;
    }
    case Depth::Float: {
      float v;
      std::memcpy(&v, p, sizeof v);
      return v;
    }
  }
  return 0.0;
}

// Maps integer depths onto 0..1: Byte 255 gives 1.0 and Short 65535 gives 1.0. Float samples are
// returned unscaled.
double Image::normalised(int x, int yFromTop, int c) const {
  const double v = sample(x, yFromTop, c);
  switch (depth_) {
    case Depth::Byte:
      return v / 255.0;
    case Depth::Short:
      return v / 65535.0;
    case Depth::Float:
      return v;
  }
  return v;
}

// Writes the same raw value into every component of every pixel. The value is cast, not scaled, so
// fill(1.0) on a Byte image stores 1, not 255.
void Image::fill(double value) {
  // Number of components in the whole buffer, counting every channel of every pixel.
  const std::size_t count = storage_.size() / static_cast<std::size_t>(bytesPerComponent());
  for (std::size_t i = 0; i < count; ++i) {
    unsigned char* p = storage_.data() + i * static_cast<std::size_t>(bytesPerComponent());
    switch (depth_) {
      case Depth::Byte:
        *p = static_cast<unsigned char>(value);
        break;
      case Depth::Short: {
        const auto v = static_cast<unsigned short>(value);
        std::memcpy(p, &v, sizeof v);
        break;
      }
      case Depth::Float: {
        const auto v = static_cast<float>(value);
        std::memcpy(p, &v, sizeof v);
        break;
      }
    }
  }
}

// ---- plug-ins -----------------------------------------------------------------------------------------

PluginImpl::PluginImpl(BundleImpl* owner, OfxPlugin* plugin) : bundle(owner), raw(plugin) {
  // A null identifier or API string becomes empty, so later comparisons never read a null pointer.
  identifier = plugin->pluginIdentifier ? plugin->pluginIdentifier : "";
  api = plugin->pluginApi ? plugin->pluginApi : "";
}

PluginImpl::~PluginImpl() = default;

OfxStatus PluginImpl::call(const char* action, const void* handle, OfxPropertySetStruct* in,
                           OfxPropertySetStruct* out) {
  // A plug-in without a main entry reports a bad handle. Otherwise the plug-in's status is passed
  // through unchanged.
  if (!raw->mainEntry) return kOfxStatErrBadHandle;
  return raw->mainEntry(action, handle, in, out);
}

void PluginImpl::recordMessage(const MessageRecord& message) {
  // messageMutex guards messages; Plugin::messages copies the list under the same lock.
  std::lock_guard<std::mutex> lock(messageMutex);
  messages.push_back(message);
}

const std::string& Plugin::identifier() const { return impl_->identifier; }
const std::string& Plugin::api() const { return impl_->api; }
int Plugin::apiVersion() const { return impl_->raw->apiVersion; }
unsigned int Plugin::versionMajor() const { return impl_->raw->pluginVersionMajor; }
unsigned int Plugin::versionMinor() const { return impl_->raw->pluginVersionMinor; }
bool Plugin::isLoaded() const { return impl_->loaded; }

// Does nothing if already loaded. API name and version are checked before setHost, and setHost
// runs before the Load action. loaded becomes true only on success, so after a failure describe
// returns kOfxStatFailed.
OfxStatus Plugin::load() {
  if (impl_->loaded) return kOfxStatOK;
  if (impl_->api != kOfxImageEffectPluginApi || impl_->raw->apiVersion != kOfxImageEffectPluginApiVersion)
    return kOfxStatErrUnsupported;
  if (!impl_->raw->setHost) return kOfxStatErrBadHandle;
  impl_->raw->setHost(&impl_->bundle->host);
  const OfxStatus status = impl_->call(kOfxActionLoad, nullptr, nullptr, nullptr);
  impl_->loaded = succeeded(status);
  return status;
}

// Runs in two stages. Describe fills a general descriptor, which is kept only if it succeeds. Then
// the context is checked against the supported contexts. For an unsupported context the call
// returns before DescribeInContext, leaving any earlier context descriptor in place.
OfxStatus Plugin::describe(const std::string& context) {
  if (!impl_->loaded) return kOfxStatFailed;
  auto descriptor = newEffect(impl_, false);
  addEffectDescriptorProperties(descriptor->props, impl_->bundle->bundlePath);
  OfxStatus status = impl_->call(kOfxActionDescribe, descriptor.get(), nullptr, nullptr);
  if (!succeeded(status)) return status;
  impl_->descriptor = std::move(descriptor);

  const std::vector<std::string> contexts =
      PropertyView(&impl_->descriptor->props).strings(kOfxImageEffectPropSupportedContexts);
  if (std::find(contexts.begin(), contexts.end(), context) == contexts.end()) return kOfxStatErrUnsupported;

  auto inContext = newEffect(impl_, false);
  // The in-context descriptor starts from the properties Describe set. Its clips and params start
  // empty and are filled by the plug-in during DescribeInContext.
  inContext->props = impl_->descriptor->props;
  OfxPropertySetStruct in;
  in.addString(kOfxImageEffectPropContext, 1, {context});
  status = impl_->call(kOfxImageEffectActionDescribeInContext, inContext.get(), &in, nullptr);
  // The in-context descriptor is stored whatever status DescribeInContext returns. clips, params
  // and createInstance only check that it exists.
  impl_->contextDescriptor = std::move(inContext);
  return status;
}

OfxStatus Plugin::unload() {
  if (!impl_->loaded) return kOfxStatOK;
  // loaded is cleared even if Unload fails, so a second unload sends nothing.
  const OfxStatus status = impl_->call(kOfxActionUnload, nullptr, nullptr, nullptr);
  impl_->loaded = false;
  return status;
}

PropertyView Plugin::effectDescriptor() const {
  // Prefers the in-context descriptor and falls back to the general one. With neither, the view
  // wraps nullptr.
  const auto& d = impl_->contextDescriptor ? impl_->contextDescriptor : impl_->descriptor;
  return PropertyView(d ? &d->props : nullptr);
}

std::vector<Descriptor> Plugin::clips() const {
  std::vector<Descriptor> result;
  // Empty until a context descriptor exists.
  if (!impl_->contextDescriptor) return result;
  for (const auto& clip : impl_->contextDescriptor->clips) result.push_back({clip->name, PropertyView(&clip->props)});
  return result;
}

std::vector<Descriptor> Plugin::params() const {
  std::vector<Descriptor> result;
  // Lists params in definition order; empty before a context descriptor exists.
  if (!impl_->contextDescriptor) return result;
  for (const auto& param : impl_->contextDescriptor->paramSet.params)
    result.push_back({param->name, PropertyView(&param->props)});
  return result;
}

std::optional<PropertyView> Plugin::param(const std::string& name) const {
  // nullopt both before a context descriptor exists and for an unknown name.
  if (!impl_->contextDescriptor) return std::nullopt;
  const OfxParamStruct* found = impl_->contextDescriptor->paramSet.find(name);
  if (!found) return std::nullopt;
  return PropertyView(&found->props);
}

std::vector<MessageRecord> Plugin::messages() const {
  std::lock_guard<std::mutex> lock(impl_->messageMutex);
  return impl_->messages;
}

std::unique_ptr<Instance> Plugin::createInstance(const InstanceOptions& options, OfxStatus* status) {
  // Status is preset to Failed so every early return reports failure.
  if (status) *status = kOfxStatFailed;
  if (!impl_->contextDescriptor) return nullptr;
  auto impl = std::make_unique<InstanceImpl>(impl_, options);
  auto effect = newEffect(impl_, true);
  // Back pointer from the effect handle to its InstanceImpl. The impl takes ownership of the
  // effect later, so the pointer stays valid as long as the impl lives.
  effect->instance = impl.get();
  effect->props = impl_->contextDescriptor->props;
  addInstanceProperties(effect->props, options, impl_->contextDescriptor.get());

  // Injected faults act per param: listed missing params are never created, wrongKind rewrites the
  // type property after defaults are read, and failingReads only sets a flag here.
  const Faults& faults = options.faults;
  for (const auto& descriptor : impl_->contextDescriptor->paramSet.params) {
    if (faults.missingParams.count(descriptor->name)) continue;
    auto param = std::make_unique<OfxParamStruct>();
    param->name = descriptor->name;
    param->kind = descriptor->kind;
    param->props = descriptor->props;
    param->owner = &effect->paramSet;
    param->props.setString(kOfxPropType, kOfxTypeParameterInstance);
    bool isString = false;
    // Defaults are read per index, e.g. a double kind with dimension 3 reads default indices 0 to
    // 2. A kind with dimension 0 leaves value empty.
    const int n = valueDimension(param->kind, &isString);
    if (isString) {
      param->text = param->props.getString(kOfxParamPropDefault);
    } else if (isIntegerKind(param->kind)) {
      for (int i = 0; i < n; ++i) param->value.push_back(param->props.getInt(kOfxParamPropDefault, i));
    } else {
      for (int i = 0; i < n; ++i) param->value.push_back(param->props.getDouble(kOfxParamPropDefault, i));
    }
    auto wrong = faults.wrongKind.find(param->name);
    // Only the property changes. param->kind keeps the defined kind, so storage, interpolation and
    // rounding still follow the real kind.
    if (wrong != faults.wrongKind.end()) param->props.setString(kOfxParamPropType, wrong->second);
    param->failingReads = faults.failingReads.count(param->name) != 0;
    effect->paramSet.params.push_back(std::move(param));
  }
  for (const auto& descriptor : impl_->contextDescriptor->clips) {
    // Only the clip named exactly "Output" is treated as output. That flag is also passed as the
    // connected argument for its instance properties.
    const bool isOutput = descriptor->name == "Output";
    if (isOutput && faults.noOutputClip) continue;
    auto clip = std::make_unique<OfxImageClipStruct>();
    clip->name = descriptor->name;
    clip->owner = effect.get();
    clip->props = descriptor->props;
    addClipInstanceProperties(clip->props, options, isOutput);
    effect->clips.push_back(std::move(clip));
  }

  // The effect is owned by the impl before CreateInstance runs, so the handle the plug-in receives
  // stays put.
  impl->effect = std::move(effect);
  const OfxStatus created = impl_->call(kOfxActionCreateInstance, impl->effect.get(), nullptr, nullptr);
  if (status) *status = created;
  // On failure the impl and its effect are destroyed here. No Instance was made, so no
  // DestroyInstance action is sent.
  if (!succeeded(created)) return nullptr;
  // live is set only after CreateInstance succeeds; the Instance destructor clears it.
  impl->live = true;
  return std::make_unique<Instance>(std::move(impl));
}

// ---- instances ----------------------------------------------------------------------------------------

InstanceImpl::InstanceImpl(PluginImpl* owner, const InstanceOptions& instanceOptions)
    : plugin(owner), options(instanceOptions) {}

OfxParamStruct* InstanceImpl::param(const std::string& name) const { return effect->paramSet.find(name); }

std::vector<double> InstanceImpl::valueAt(const OfxParamStruct& p, double t) const {
  // Without keys the static value applies. A time before the first key gets the first key's value.
  if (p.keys.empty()) return p.value;
  auto after = p.keys.upper_bound(t);
  if (after == p.keys.begin()) return after->second;
  auto before = std::prev(after);
  // Past the last key, and for kinds that do not interpolate, the preceding key holds. At an exact
  // key time, upper_bound lands on the next key, so before is that key and f is 0.
  if (after == p.keys.end() || !interpolates(p.kind)) return before->second;
  // Keys far apart (or values far apart) would overflow their difference; halves cannot, and are
  // only taken then, since halving loses the last bit of the smallest numbers.
  const double t0 = before->first, t1 = after->first;
  const double span = t1 - t0;
  // Linear factor, e.g. keys 0→10 and 10→20 at t=2.5 give f=0.25 and 12.5.
  const double f = std::isfinite(span) ? (t - t0) / span : (t / 2 - t0 / 2) / (t1 / 2 - t0 / 2);
  std::vector<double> result(before->second.size());
  for (std::size_t i = 0; i < result.size(); ++i) {
    const double v0 = before->second[i], v1 = after->second[i];
    const double step = v1 - v0;
    // If v1 - v0 overflows to infinity, the weighted form is used instead, which avoids the
    // difference.
    result[i] = std::isfinite(step) ? v0 + step * f : v0 * (1 - f) + v1 * f;
  }
  return result;
}

std::string InstanceImpl::textAt(const OfxParamStruct& p, double t) const {
  // Text never interpolates: the latest key at or before t applies, and before the first key the
  // first key's text is used.
  if (p.textKeys.empty()) return p.text;
  auto after = p.textKeys.upper_bound(t);
  if (after == p.textKeys.begin()) return after->second;
  return std::prev(after)->second;
}

void InstanceImpl::markAnimating(OfxParamStruct& p) {
  // A param counts as animating while it has any numeric or text keys.
  p.props.setInt(kOfxParamPropIsAnimating, (p.keys.empty() && p.textKeys.empty()) ? 0 : 1);
}

OfxStatus InstanceImpl::notifyChanged(const std::string& type, const std::string& name, const char* reason,
                                      double time) {
  // Depth counts notifications in progress on this instance: a change notified while another is
  // running records depth 2.
  const int depth = ++changeDepth;
  {
    std::lock_guard<std::mutex> lock(recordMutex);
    // The change is recorded before any action runs, so it is logged even if the plug-in fails.
    changes.push_back({type, name, reason, time, depth});
  }
  OfxPropertySetStruct bracket;
  bracket.addString(kOfxPropChangeReason, 1, {reason});
  OfxPropertySetStruct in;
  in.addString(kOfxPropType, 1, {type});
  in.addString(kOfxPropName, 1, {name});
  in.addString(kOfxPropChangeReason, 1, {reason});
  in.addDouble(kOfxPropTime, 1, {time});
  in.addDouble(kOfxImageEffectPropRenderScale, 2, {1.0, 1.0});
  // Begin and End bracket the change; their statuses are ignored, and only InstanceChanged's
  // status is returned.
  plugin->call(kOfxActionBeginInstanceChanged, effect.get(), &bracket, nullptr);
  const OfxStatus status = plugin->call(kOfxActionInstanceChanged, effect.get(), &in, nullptr);
  plugin->call(kOfxActionEndInstanceChanged, effect.get(), &bracket, nullptr);
  --changeDepth;
  return status;
}

Instance::Instance(std::unique_ptr<InstanceImpl> impl) : impl_(std::move(impl)) {}

Instance::~Instance() {
  // Instances are only constructed after a successful CreateInstance, so destruction always sends
  // DestroyInstance before the impl and its handles are freed.
  impl_->plugin->call(kOfxActionDestroyInstance, impl_->effect.get(), nullptr, nullptr);
  impl_->live = false;
}

namespace {

// Checks come first. An unknown name gives ErrUnknown. A kind without value, a string/number
// mismatch, or a vector of the wrong size gives ErrValue.
OfxStatus storeValue(InstanceImpl& impl, const std::string& name, bool timed, double time,
                     const std::vector<double>* values, const std::string* text, bool notify) {
  OfxParamStruct* p = impl.param(name);
  if (!p) return kOfxStatErrUnknown;
  bool isString = false;
  const int n = valueDimension(p->kind, &isString);
  if (n == 0 || isString != (text != nullptr)) return kOfxStatErrValue;
  if (values && static_cast<int>(values->size()) != n) return kOfxStatErrValue;
  double at = time;
  {
    std::lock_guard<std::mutex> lock(impl.valueMutex);
    // Untimed writes use the instance time read under the same lock as the write.
    if (!timed) at = impl.time;
    // Untimed writes to an already keyed param set a key at the current time instead of the static
    // value. E.g. with keys at 0 and 10 and time 5, setValue adds a key at 5.
    const bool keyed = timed || (isString ? !p->textKeys.empty() : !p->keys.empty());
    if (isString) {
      (keyed ? p->textKeys[at] : p->text) = *text;
    } else {
      (keyed ? p->keys[at] : p->value) = *values;
    }
    if (keyed) impl.markAnimating(*p);
  }
  // Notification happens after valueMutex is released, so the lock is not held while the plug-in
  // runs.
  if (!notify) return kOfxStatOK;
  return impl.notifyChanged(kOfxTypeParameter, name, kOfxChangeUserEdited, at);
}

}  // namespace

OfxStatus Instance::setValue(const std::string& name, const std::vector<double>& value, bool notify) {
  // Untimed: the time argument is ignored, and storeValue picks the instance time.
  return storeValue(*impl_, name, false, 0.0, &value, nullptr, notify);
}

OfxStatus Instance::setString(const std::string& name, const std::string& value, bool notify) {
  return storeValue(*impl_, name, false, 0.0, nullptr, &value, notify);
}

OfxStatus Instance::setKey(const std::string& name, double time, const std::vector<double>& value, bool notify) {
  // Timed: always creates or overwrites a key at the given time and marks the param animating.
  return storeValue(*impl_, name, true, time, &value, nullptr, notify);
}

OfxStatus Instance::setStringKey(const std::string& name, double time, const std::string& value, bool notify) {
  return storeValue(*impl_, name, true, time, nullptr, &value, notify);
}

OfxStatus Instance::pressButton(const std::string& name) {
  OfxParamStruct* p = impl_->param(name);
  if (!p) return kOfxStatErrUnknown;
  // Only push buttons are accepted. No value is stored; pressing just notifies at the current
  // instance time.
  if (p->kind != kOfxParamTypePushButton) return kOfxStatErrValue;
  double now = 0.0;
  {
    std::lock_guard<std::mutex> lock(impl_->valueMutex);
    now = impl_->time;
  }
  return impl_->notifyChanged(kOfxTypeParameter, name, kOfxChangeUserEdited, now);
}

std::vector<double> Instance::value(const std::string& name, double time) const {
  OfxParamStruct* p = impl_->param(name);
  // An unknown name gives an empty vector.
  if (!p) return {};
  std::lock_guard<std::mutex> lock(impl_->valueMutex);
  std::vector<double> v = impl_->valueAt(*p, time);
  if (isIntegerKind(p->kind))
    for (double& x : v) x = std::round(x);
  return v;
}

std::string Instance::stringValue(const std::string& name, double time) const {
  OfxParamStruct* p = impl_->param(name);
  // An unknown name gives an empty string, the same as a real empty value.
  if (!p) return {};
  std::lock_guard<std::mutex> lock(impl_->valueMutex);
  return impl_->textAt(*p, time);
}

void Instance::setTime(double time) {
  std::lock_guard<std::mutex> lock(impl_->valueMutex);
  // Within this file, the instance time is read by untimed writes and by button presses.
  impl_->time = time;
}

OfxStatus Instance::render(double time, Image& output) {
  // Renders the whole image at render scale 1.
  return render(time, output, OfxRectI{0, 0, output.width(), output.height()}, OfxPointD{1.0, 1.0});
}

OfxStatus Instance::render(double time, Image& output, const OfxRectI& window, const OfxPointD& renderScale) {
  // The output clip is told the image's depth and layout before rendering.
  if (OfxImageClipStruct* clip = impl_->effect->findClip("Output"))
    setImageFormat(clip->props, output.depth(), output.layout());
  RenderTarget& target = currentRenderTarget();
  // The per-thread target is saved and restored so a render nested on the same thread gets the
  // outer target back.
  const RenderTarget saved = target;
  target = RenderTarget{&output, impl_.get(), renderScale};
  OfxPropertySetStruct in;
  in.addDouble(kOfxPropTime, 1, {time});
  in.addString(kOfxImageEffectPropFieldToRender, 1, {kOfxImageFieldNone});
  in.addInt(kOfxImageEffectPropRenderWindow, 4, {window.x1, window.y1, window.x2, window.y2});
  in.addDouble(kOfxImageEffectPropRenderScale, 2, {renderScale.x, renderScale.y});
  in.addInt(kOfxImageEffectPropSequentialRenderStatus, 1, {0});
  in.addInt(kOfxImageEffectPropInteractiveRenderStatus, 1, {0});
  const OfxStatus status = impl_->plugin->call(kOfxImageEffectActionRender, impl_->effect.get(), &in, nullptr);
  // Restored whatever the plug-in returned.
  target = saved;
  return status;
}

OfxStatus Instance::beginSequence(double first, double last) {
  OfxPropertySetStruct in;
  // Frame step 1, with sequential status set and interactive status cleared.
  in.addDouble(kOfxImageEffectPropFrameRange, 2, {first, last});
  in.addDouble(kOfxImageEffectPropFrameStep, 1, {1.0});
  in.addInt(kOfxPropIsInteractive, 1, {0});
  in.addDouble(kOfxImageEffectPropRenderScale, 2, {1.0, 1.0});
  in.addInt(kOfxImageEffectPropSequentialRenderStatus, 1, {1});
  in.addInt(kOfxImageEffectPropInteractiveRenderStatus, 1, {0});
  return impl_->plugin->call(kOfxImageEffectActionBeginSequenceRender, impl_->effect.get(), &in, nullptr);
}

OfxStatus Instance::endSequence() {
  // Mirrors beginSequence's flags but carries no frame range.
  OfxPropertySetStruct in;
  in.addInt(kOfxPropIsInteractive, 1, {0});
  in.addDouble(kOfxImageEffectPropRenderScale, 2, {1.0, 1.0});
  in.addInt(kOfxImageEffectPropSequentialRenderStatus, 1, {1});
  in.addInt(kOfxImageEffectPropInteractiveRenderStatus, 1, {0});
  return impl_->plugin->call(kOfxImageEffectActionEndSequenceRender, impl_->effect.get(), &in, nullptr);
}

OfxStatus Instance::clipPreferences(std::string* premultiplication) {
  OfxImageClipStruct* output = impl_->effect->findClip("Output");
  OfxPropertySetStruct out;
  // The out set is prefilled with the output clip's current premultiplication, or opaque without
  // an output clip, so a plug-in that leaves it alone reports that value back.
  out.addString(kOfxImageEffectPropPreMultiplication, 1,
                {output ? output->props.getString(kOfxImageEffectPropPreMultiplication) : kOfxImageOpaque});
  out.addInt(kOfxImageEffectFrameVarying, 1, {0});
  out.addInt(kOfxImageClipPropContinuousSamples, 1, {0});
  const OfxStatus status =
      impl_->plugin->call(kOfxImageEffectActionGetClipPreferences, impl_->effect.get(), nullptr, &out);
  const std::string premult = out.getString(kOfxImageEffectPropPreMultiplication);
  // Written back to the clip only on OK, but still reported to the caller for any status.
  if (status == kOfxStatOK && output) output->props.setString(kOfxImageEffectPropPreMultiplication, premult);
  if (premultiplication) *premultiplication = premult;
  return status;
}

PropertyView Instance::properties() const { return PropertyView(&impl_->effect->props); }

PropertyView Instance::paramProperties(const std::string& name) const {
  OfxParamStruct* p = impl_->param(name);
  // An unknown param gives a view over nullptr.
  return PropertyView(p ? &p->props : nullptr);
}

std::vector<MessageRecord> Instance::messages() const {
  // Each record list is copied under recordMutex, the lock that also guards clearing.
  std::lock_guard<std::mutex> lock(impl_->recordMutex);
  return impl_->messages;
}

std::vector<ChangeRecord> Instance::changes() const {
  std::lock_guard<std::mutex> lock(impl_->recordMutex);
  return impl_->changes;
}

std::vector<EditRecord> Instance::edits() const {
  std::lock_guard<std::mutex> lock(impl_->recordMutex);
  return impl_->edits;
}

void Instance::clearRecords() {
  // All three lists are cleared under one lock, so no reader sees them partly cleared.
  std::lock_guard<std::mutex> lock(impl_->recordMutex);
  impl_->messages.clear();
  impl_->changes.clear();
  impl_->edits.clear();
}

// ---- bundles ------------------------------------------------------------------------------------------

BundleImpl::~BundleImpl() {
  // Loaded plug-ins are unloaded while their code is still mapped.
  for (auto& plugin : plugins)
    if (plugin->loaded) Plugin(plugin.get()).unload();
  // Plug-ins and their descriptors are destroyed before dlclose unmaps the library they came from.
  plugins.clear();
  if (library) dlclose(library);
}

Bundle::Bundle(std::unique_ptr<BundleImpl> impl) : impl_(std::move(impl)) {}
Bundle::~Bundle() = default;

// Accepts either a bundle directory or the plug-in binary itself. E.g. "Blur.ofx.bundle" resolves
// to Blur.ofx.bundle/Contents/Linux-x86-64/Blur.ofx.
std::unique_ptr<Bundle> Bundle::open(const std::string& path, std::string* error, const HostOptions& options) {
  auto fail = [error](const std::string& message) {
    if (error) *error = message;
    return std::unique_ptr<Bundle>();
  };
  std::error_code ec;
  fs::path bundlePath;
  fs::path binary;
  const fs::path given(path);
  if (fs::is_directory(given, ec)) {
    std::string name = given.filename().string();
    // A path with a trailing slash has an empty filename, so the last directory name is used
    // instead.
    if (name.empty()) name = given.parent_path().filename().string();
    const std::string suffix = ".ofx.bundle";
    // A name equal to the suffix alone is rejected too, since it leaves no base name.
    if (name.size() <= suffix.size() || name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0)
      return fail("Kein OFX-Bundle (Ordnername endet nicht auf .ofx.bundle): " + path);
    bundlePath = given;
    binary = given / "Contents" / "Linux-x86-64" / (name.substr(0, name.size() - suffix.size()) + ".ofx");
  } else {
    binary = given;
    // For a binary path, the bundle is three levels up, e.g.
    // X.ofx.bundle/Contents/Linux-x86-64/X.ofx gives X.ofx.bundle.
    bundlePath = given.parent_path().parent_path().parent_path();
  }
  if (!fs::is_regular_file(binary, ec)) return fail("Plug-in-Datei nicht gefunden: " + binary.string());

  auto impl = std::make_unique<BundleImpl>();
  // The absolute, normalised bundle path is what describe later passes into the descriptor
  // properties.
  impl->bundlePath = fs::absolute(bundlePath, ec).lexically_normal().string();
  impl->binaryPath = fs::absolute(binary, ec).lexically_normal().string();
  impl->options = options;
  // RTLD_NOW makes unresolved symbols fail here rather than during an action. RTLD_LOCAL keeps the
  // plug-in's symbols out of later lookups by other libraries.
  impl->library = dlopen(impl->binaryPath.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!impl->library) {
    const char* reason = dlerror();
    return fail("Plug-in laesst sich nicht laden: " + std::string(reason ? reason : impl->binaryPath));
  }
  using CountFn = int (*)();
  using PluginFn = OfxPlugin* (*)(int);
  auto count = reinterpret_cast<CountFn>(dlsym(impl->library, "OfxGetNumberOfPlugins"));
  auto get = reinterpret_cast<PluginFn>(dlsym(impl->library, "OfxGetPlugin"));
  // Returning here destroys impl, whose destructor closes the library.
  if (!count || !get) return fail("Kein OFX-Plug-in (Einstiegspunkte fehlen): " + impl->binaryPath);
  addHostProperties(impl->hostProps, options);
  // The host struct points at hostProps inside the same heap-held impl, so the address stays
  // fixed.
  impl->host.host = &impl->hostProps;
  impl->host.fetchSuite = fetchSuite;
  const int n = count();
  for (int i = 0; i < n; ++i)
    if (OfxPlugin* plugin = get(i)) impl->plugins.push_back(std::make_unique<PluginImpl>(impl.get(), plugin));
  return std::unique_ptr<Bundle>(new Bundle(std::move(impl)));
}

const std::string& Bundle::binaryPath() const { return impl_->binaryPath; }
std::size_t Bundle::pluginCount() const { return impl_->plugins.size(); }
// at() throws std::out_of_range for a bad index.
Plugin Bundle::plugin(std::size_t index) { return Plugin(impl_->plugins.at(index).get()); }

std::optional<Plugin> Bundle::find(const std::string& identifier) {
  // Returns the first plug-in with a matching identifier, or nullopt if none matches.
  for (auto& plugin : impl_->plugins)
    if (plugin->identifier == identifier) return Plugin(plugin.get());
  return std::nullopt;
}

}  // namespace ofxhost

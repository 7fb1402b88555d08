/*
 * Wraps the host's image-effect suite in C++ objects. Descriptors are used while the host
 * describes a plug-in; clips, images and the live effect instance are used once it runs.
 * Descriptors and instances both take their property set from the host handle. Each owns the clip
 * objects it creates in a map keyed by name, so asking again for the same name returns the same
 * pointer. Clips read their properties from the host on every call and create Image objects, which
 * copy every image property once when built and release the host image when deleted. A failed
 * suite call throws Exception::Suite naming the call, and the instance's action hooks by default
 * do nothing or decline.
 */
#include "ofxsImageEffect.h"

#include <cstdio>

#include "ofxsSuites_p.h"

namespace OFX {

namespace {

const OfxImageEffectSuiteV1& effectSuite() { return Private::required(suites().imageEffect, "image effect suite"); }

// Any status other than kOfxStatOK becomes an Exception::Suite carrying that status and the name
// of the call. mainEntryStr in ofxsMain.cpp catches it and returns the same status to the host.
void checkEffect(OfxStatus status, const std::string& what) {
  if (status != kOfxStatOK) throw Exception::Suite(status, what);
}

}  // namespace

// ---- descriptors -------------------------------------------------------------------------------------

ClipDescriptor::ClipDescriptor(const std::string& name, OfxPropertySetHandle props) : name_(name), props_(props) {}

void ClipDescriptor::setLabels(const std::string& label, const std::string& shortLabel,
                               const std::string& longLabel) {
  Private::setLabelProperties(props_, label, shortLabel, longLabel);
}

// The enum is mapped to its host string and passed to Private::appendString on the
// supported-components property. One call is made for each component the clip accepts.
void ClipDescriptor::addSupportedComponent(PixelComponentEnum components) {
  Private::appendString(props_, kOfxImageEffectPropSupportedComponents, mapPixelComponentEnumToString(components));
}

// Bool arguments are stored as integer properties, 1 for true and 0 for false.
void ClipDescriptor::setSupportsTiles(bool tiles) { props_.propSetInt(kOfxImageEffectPropSupportsTiles, tiles); }
void ClipDescriptor::setOptional(bool optional) { props_.propSetInt(kOfxImageClipPropOptional, optional); }
void ClipDescriptor::setTemporalClipAccess(bool access) {
  props_.propSetInt(kOfxImageEffectPropTemporalClipAccess, access);
}
void ClipDescriptor::setIsMask(bool mask) { props_.propSetInt(kOfxImageClipPropIsMask, mask); }

ImageEffectDescriptor::ImageEffectDescriptor(OfxImageEffectHandle handle) : handle_(handle) {
  OfxPropertySetHandle props = nullptr;
  // The property set is required, so a failure here throws and ends the describe action.
  checkEffect(effectSuite().getPropertySet(handle, &props), "getPropertySet");
  props_.propSetHandle(props);
  // The describe action needs no parameter set; a host that has none there fails only a later define call.
  OfxParamSetHandle paramSet = nullptr;
  if (effectSuite().getParamSet(handle, &paramSet) == kOfxStatOK) setParamSetHandle(paramSet);
}

ImageEffectDescriptor::~ImageEffectDescriptor() = default;

// All three label variants get the same text.
void ImageEffectDescriptor::setLabel(const std::string& label) { setLabels(label, label, label); }

void ImageEffectDescriptor::setLabels(const std::string& label, const std::string& shortLabel,
                                      const std::string& longLabel) {
  Private::setLabelProperties(props_, label, shortLabel, longLabel);
}

void ImageEffectDescriptor::setPluginGrouping(const std::string& grouping) {
  props_.propSetString(kOfxImageEffectPluginPropGrouping, grouping);
}

void ImageEffectDescriptor::setPluginDescription(const std::string& description) {
  props_.propSetString(kOfxPropPluginDescription, description);
}

void ImageEffectDescriptor::addSupportedContext(ContextEnum context) {
  Private::appendString(props_, kOfxImageEffectPropSupportedContexts, mapContextEnumToString(context));
}

void ImageEffectDescriptor::addSupportedBitDepth(BitDepthEnum depth) {
  Private::appendString(props_, kOfxImageEffectPropSupportedPixelDepths, mapBitDepthEnumToString(depth));
}

void ImageEffectDescriptor::setSingleInstance(bool single) {
  props_.propSetInt(kOfxImageEffectPluginPropSingleInstance, single);
}
void ImageEffectDescriptor::setHostFrameThreading(bool threading) {
  props_.propSetInt(kOfxImageEffectPluginPropHostFrameThreading, threading);
}
void ImageEffectDescriptor::setSupportsMultiResolution(bool multiRes) {
  props_.propSetInt(kOfxImageEffectPropSupportsMultiResolution, multiRes);
}
void ImageEffectDescriptor::setSupportsTiles(bool tiles) {
  props_.propSetInt(kOfxImageEffectPropSupportsTiles, tiles);
}
void ImageEffectDescriptor::setTemporalClipAccess(bool access) {
  props_.propSetInt(kOfxImageEffectPropTemporalClipAccess, access);
}
void ImageEffectDescriptor::setRenderTwiceAlways(bool always) {
  props_.propSetInt(kOfxImageEffectPluginPropFieldRenderTwiceAlways, always);
}
void ImageEffectDescriptor::setSupportsMultipleClipPARs(bool multiple) {
  props_.propSetInt(kOfxImageEffectPropSupportsMultipleClipPARs, multiple);
}
void ImageEffectDescriptor::setSupportsMultipleClipDepths(bool multiple) {
  props_.propSetInt(kOfxImageEffectPropSupportsMultipleClipDepths, multiple);
}
void ImageEffectDescriptor::setRenderThreadSafety(RenderSafetyEnum safety) {
  // The enum value is used directly as the index, so the entries must stay in the order of
  // RenderSafetyEnum's values: unsafe, instance-safe, fully safe.
  static constexpr const char* kSafety[] = {kOfxImageEffectRenderUnsafe, kOfxImageEffectRenderInstanceSafe,
                                            kOfxImageEffectRenderFullySafe};
  props_.propSetString(kOfxImageEffectPluginRenderThreadSafety, kSafety[safety]);
}

// Clips are cached by name, so defining "Source" twice returns the first descriptor and calls
// clipDefine only once. The descriptor owns each ClipDescriptor, so the returned pointer stays
// valid as long as the descriptor lives.
ClipDescriptor* ImageEffectDescriptor::defineClip(const std::string& name) {
  auto found = clips_.find(name);
  if (found != clips_.end()) return found->second.get();
  OfxPropertySetHandle props = nullptr;
  checkEffect(effectSuite().clipDefine(handle_, name.c_str(), &props), "clipDefine(" + name + ")");
  auto clip = std::make_unique<ClipDescriptor>(name, props);
  ClipDescriptor* raw = clip.get();
  clips_.emplace(name, std::move(clip));
  return raw;
}

// ---- images and clips --------------------------------------------------------------------------------

Image::Image(OfxPropertySetHandle props) : props_(props) {
  // Every property is read once, here, so later changes on the host's set are not seen. Bounds and
  // region of definition are read as x1, y1, x2, y2 from indices 0 to 3.
  data_ = props_.propGetPointer(kOfxImagePropData);
  bounds_ = {props_.propGetInt(kOfxImagePropBounds, 0), props_.propGetInt(kOfxImagePropBounds, 1),
             props_.propGetInt(kOfxImagePropBounds, 2), props_.propGetInt(kOfxImagePropBounds, 3)};
  rod_ = {props_.propGetInt(kOfxImagePropRegionOfDefinition, 0, false),
          props_.propGetInt(kOfxImagePropRegionOfDefinition, 1, false),
          props_.propGetInt(kOfxImagePropRegionOfDefinition, 2, false),
          props_.propGetInt(kOfxImagePropRegionOfDefinition, 3, false)};
  rowBytes_ = props_.propGetInt(kOfxImagePropRowBytes);
  depth_ = mapBitDepthStringToEnum(props_.propGetString(kOfxImageEffectPropPixelDepth));
  components_ = mapPixelComponentStringToEnum(props_.propGetString(kOfxImageEffectPropComponents));
  premult_ = mapPreMultiplicationStringToEnum(props_.propGetString(kOfxImageEffectPropPreMultiplication, 0, false));
  pixelAspect_ = props_.propGetDouble(kOfxImagePropPixelAspectRatio, 0, false);
  // A non-positive ratio, such as zero, is replaced by 1.0, so callers can divide by the ratio.
  if (pixelAspect_ <= 0.0) pixelAspect_ = 1.0;
  renderScale_ = {props_.propGetDouble(kOfxImageEffectPropRenderScale, 0, false),
                  props_.propGetDouble(kOfxImageEffectPropRenderScale, 1, false)};
  field_ = mapFieldStringToEnum(props_.propGetString(kOfxImagePropField, 0, false));
}

Image::~Image() {
  // Hands the image back to the host; this is skipped when no image effect suite is recorded.
  if (suites().imageEffect) suites().imageEffect->clipReleaseImage(props_.propSetHandle());
}

int Image::getPixelComponentCount() const {
  switch (components_) {
    case ePixelComponentRGBA:
      return 4;
    case ePixelComponentRGB:
      return 3;
    case ePixelComponentAlpha:
      return 1;
    // Any other component layout counts as 0, and getPixelAddress then treats the image as
    // unaddressable.
    default:
      return 0;
  }
}

// Returns null when there is no data, when the point is outside the half-open bounds [x1, x2) by
// [y1, y2), or when the depth or component layout is unknown. Rows are rowBytes_ apart, counted
// from y1, and pixels are packed within a row starting at x1.
void* Image::getPixelAddress(int x, int y) const {
  if (!data_ || x < bounds_.x1 || x >= bounds_.x2 || y < bounds_.y1 || y >= bounds_.y2) return nullptr;
  int bytesPerComponent = 0;
  switch (depth_) {
    case eBitDepthUByte:
      bytesPerComponent = 1;
      break;
    case eBitDepthUShort:
    case eBitDepthHalf:
      bytesPerComponent = 2;
      break;
    case eBitDepthFloat:
      bytesPerComponent = 4;
      break;
    default:
      return nullptr;
  }
  const int components = getPixelComponentCount();
  if (components == 0) return nullptr;
  auto* base = static_cast<unsigned char*>(data_);
  // Example: bounds start at (10, 20), rowBytes_ is 4000 and the image is float RGBA, so 16 bytes
  // a pixel. Pixel (12, 21) is 1*4000 + 2*16 = 4032 bytes from data_. The arithmetic is done in
  // long so that a large row offset times rowBytes_ does not overflow int.
  const long offset = static_cast<long>(y - bounds_.y1) * rowBytes_ +
                      static_cast<long>(x - bounds_.x1) * components * bytesPerComponent;
  return base + offset;
}

Clip::Clip(const std::string& name, OfxImageClipHandle handle, OfxPropertySetHandle props)
    : name_(name), handle_(handle), props_(props) {}

// Every clip getter asks the host property set on each call; nothing is cached.
BitDepthEnum Clip::getPixelDepth() const {
  return mapBitDepthStringToEnum(props_.propGetString(kOfxImageEffectPropPixelDepth));
}
PixelComponentEnum Clip::getPixelComponents() const {
  return mapPixelComponentStringToEnum(props_.propGetString(kOfxImageEffectPropComponents));
}
PreMultiplicationEnum Clip::getPreMultiplication() const {
  return mapPreMultiplicationStringToEnum(props_.propGetString(kOfxImageEffectPropPreMultiplication));
}
double Clip::getPixelAspectRatio() const { return props_.propGetDouble(kOfxImagePropPixelAspectRatio); }
double Clip::getFrameRate() const { return props_.propGetDouble(kOfxImageEffectPropFrameRate); }
OfxRangeD Clip::getFrameRange() const {
  return {props_.propGetDouble(kOfxImageEffectPropFrameRange, 0), props_.propGetDouble(kOfxImageEffectPropFrameRange, 1)};
}
bool Clip::isConnected() const { return props_.propGetInt(kOfxImageClipPropConnected) != 0; }

// Throws Exception::Suite when the host call fails, whereas fetchImage returns null in that case.
OfxRectD Clip::getRegionOfDefinition(double time) const {
  OfxRectD rod{0, 0, 0, 0};
  checkEffect(effectSuite().clipGetRegionOfDefinition(handle_, time, &rod), "clipGetRegionOfDefinition");
  return rod;
}

// Passes no region to the host. Returns null when the call fails or yields no image. Otherwise the
// caller owns the returned Image, and deleting it releases the host image.
Image* Clip::fetchImage(double time) const {
  OfxPropertySetHandle image = nullptr;
  if (effectSuite().clipGetImage(handle_, time, nullptr, &image) != kOfxStatOK || !image) return nullptr;
  return new Image(image);
}

// Same as the other overload, except that region is passed to the host's clipGetImage.
Image* Clip::fetchImage(double time, const OfxRectD& region) const {
  OfxPropertySetHandle image = nullptr;
  if (effectSuite().clipGetImage(handle_, time, &region, &image) != kOfxStatOK || !image) return nullptr;
  return new Image(image);
}

// ---- clip preferences --------------------------------------------------------------------------------

void ClipPreferencesSetter::setOutputPremultiplication(PreMultiplicationEnum premult) {
  // Each setter marks changed_. The dispatcher then replies kOfxStatOK instead of
  // kOfxStatReplyDefault, so an override that sets nothing leaves the host's own preferences in
  // place.
  outArgs_.propSetString(kOfxImageEffectPropPreMultiplication, mapPreMultiplicationEnumToString(premult));
  changed_ = true;
}

void ClipPreferencesSetter::setOutputFrameVarying(bool varying) {
  outArgs_.propSetInt(kOfxImageEffectFrameVarying, varying ? 1 : 0);
  changed_ = true;
}

// ---- the effect instance -----------------------------------------------------------------------------

ImageEffect::ImageEffect(OfxImageEffectHandle handle) : handle_(handle) {
  OfxPropertySetHandle props = nullptr;
  checkEffect(effectSuite().getPropertySet(handle, &props), "getPropertySet");
  props_.propSetHandle(props);
  OfxParamSetHandle paramSet = nullptr;
  // Unlike the descriptor, the instance requires a parameter set: without one the constructor
  // throws and no instance is built.
  checkEffect(effectSuite().getParamSet(handle, &paramSet), "getParamSet");
  setParamSetHandle(paramSet);
  context_ = mapContextStringToEnum(props_.propGetString(kOfxImageEffectPropContext, 0, false));
}

ImageEffect::~ImageEffect() = default;

Clip* ImageEffect::fetchClip(const std::string& name) {
  // The lock covers both the lookup and the insert, so two threads asking for the same name get a
  // single Clip. The instance owns every Clip it returns.
  std::lock_guard<std::mutex> lock(clipMutex_);
  auto found = clips_.find(name);
  if (found != clips_.end()) return found->second.get();
  OfxImageClipHandle clip = nullptr;
  OfxPropertySetHandle props = nullptr;
  checkEffect(effectSuite().clipGetHandle(handle_, name.c_str(), &clip, &props), "clipGetHandle(" + name + ")");
  auto owned = std::make_unique<Clip>(name, clip, props);
  Clip* raw = owned.get();
  clips_.emplace(name, std::move(owned));
  return raw;
}

OfxPointD ImageEffect::getProjectSize() const {
  return {props_.propGetDouble(kOfxImageEffectPropProjectSize, 0), props_.propGetDouble(kOfxImageEffectPropProjectSize, 1)};
}
OfxPointD ImageEffect::getProjectOffset() const {
  return {props_.propGetDouble(kOfxImageEffectPropProjectOffset, 0),
          props_.propGetDouble(kOfxImageEffectPropProjectOffset, 1)};
}
OfxPointD ImageEffect::getProjectExtent() const {
  return {props_.propGetDouble(kOfxImageEffectPropProjectExtent, 0),
          props_.propGetDouble(kOfxImageEffectPropProjectExtent, 1)};
}
double ImageEffect::getProjectPixelAspectRatio() const {
  return props_.propGetDouble(kOfxImageEffectPropProjectPixelAspectRatio);
}
double ImageEffect::getEffectDuration() const {
  return props_.propGetDouble(kOfxImageEffectInstancePropEffectDuration);
}
double ImageEffect::getFrameRate() const { return props_.propGetDouble(kOfxImageEffectPropFrameRate); }
bool ImageEffect::isInteractive() const { return props_.propGetInt(kOfxPropIsInteractive, 0, false) != 0; }
// Returns false when no image effect suite is recorded; otherwise reports whether the host
// answered nonzero.
bool ImageEffect::abort() const { return suites().imageEffect && suites().imageEffect->abort(handle_) != 0; }

namespace {

// Any other status, errors included, maps to eMessageReplyFailed.
Message::MessageReplyEnum replyOf(OfxStatus status) {
  switch (status) {
    case kOfxStatOK:
      return Message::eMessageReplyOK;
    case kOfxStatReplyYes:
      return Message::eMessageReplyYes;
    case kOfxStatReplyNo:
      return Message::eMessageReplyNo;
    default:
      return Message::eMessageReplyFailed;
  }
}

}  // namespace

Message::MessageReplyEnum ImageEffect::sendMessage(Message::MessageTypeEnum type, const std::string& id,
                                                   const std::string& message) {
  const OfxMessageSuiteV1* suite = suites().message;
  if (!suite) return Message::eMessageReplyFailed;
  // The text is passed as the argument of a fixed "%s" format, so percent signs in it are printed
  // as they are rather than read as directives. Without the version 1 message suite, the reply is
  // eMessageReplyFailed.
  return replyOf(suite->message(handle_, mapMessageTypeEnumToString(type), id.c_str(), "%s", message.c_str()));
}

Message::MessageReplyEnum ImageEffect::setPersistentMessage(Message::MessageTypeEnum type, const std::string& id,
                                                            const std::string& message) {
  // Needs version 2 of the message suite; without it the reply is eMessageReplyFailed and nothing
  // is sent.
  const OfxMessageSuiteV2* suite = suites().messageV2;
  if (!suite) return Message::eMessageReplyFailed;
  return replyOf(
      suite->setPersistentMessage(handle_, mapMessageTypeEnumToString(type), id.c_str(), "%s", message.c_str()));
}

void ImageEffect::clearPersistentMessage() {
  // Does nothing when the version 2 message suite is absent.
  if (suites().messageV2) suites().messageV2->clearPersistentMessage(handle_);
}

// The default hooks do nothing. The ones returning bool return false, which the dispatcher answers
// with kOfxStatReplyDefault so the host applies its own behaviour.
void ImageEffect::purgeCaches() {}
void ImageEffect::syncPrivateData() {}
void ImageEffect::render(const RenderArguments&) {}
void ImageEffect::beginSequenceRender(const BeginSequenceRenderArguments&) {}
void ImageEffect::endSequenceRender(const EndSequenceRenderArguments&) {}
bool ImageEffect::isIdentity(const IsIdentityArguments&, Clip*&, double&) { return false; }
bool ImageEffect::getRegionOfDefinition(const RegionOfDefinitionArguments&, OfxRectD&) { return false; }
void ImageEffect::getClipPreferences(ClipPreferencesSetter&) {}
void ImageEffect::beginEdit() {}
void ImageEffect::endEdit() {}
void ImageEffect::beginChanged(InstanceChangeReason) {}
void ImageEffect::changedParam(const InstanceChangedArgs&, const std::string&) {}
void ImageEffect::changedClip(const InstanceChangedArgs&, const std::string&) {}
void ImageEffect::endChanged(InstanceChangeReason) {}
bool ImageEffect::getTimeDomain(OfxRangeD&) { return false; }

}  // namespace OFX

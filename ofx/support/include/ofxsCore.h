// Core of the C++ support layer for OFX plug-ins: enums, exceptions, the property-set wrapper
// and access to the host's suites.
#pragma once

#include <climits>
#include <stdexcept>
#include <string>
#include <vector>

#include "ofxCore.h"
#include "ofxImageEffect.h"
#include "ofxMemory.h"
#include "ofxMessage.h"
#include "ofxMultiThread.h"
#include "ofxParam.h"
#include "ofxProperty.h"

namespace OFX {

// Context values: 1 to 6 name the standard's contexts, 0 is none.
enum ContextEnum {
  eContextNone,
  eContextGenerator,
  eContextFilter,
  eContextTransition,
  eContextPaint,
  eContextGeneral,
  eContextRetimer,
};

enum BitDepthEnum { eBitDepthNone, eBitDepthUByte, eBitDepthUShort, eBitDepthHalf, eBitDepthFloat, eBitDepthCustom };

enum PixelComponentEnum {
  ePixelComponentNone,
  ePixelComponentRGBA,
  ePixelComponentRGB,
  ePixelComponentAlpha,
  ePixelComponentCustom,
};

enum PreMultiplicationEnum { eImageOpaque, eImagePreMultiplied, eImageUnPreMultiplied };

enum FieldEnum { eFieldNone, eFieldBoth, eFieldLower, eFieldUpper, eFieldSingle, eFieldDoubled };

enum RenderSafetyEnum { eRenderUnsafe, eRenderInstanceSafe, eRenderFullySafe };

enum NativeOriginEnum { eNativeOriginBottomLeft, eNativeOriginTopLeft, eNativeOriginCenter, eNativeOriginUnknown };

enum InstanceChangeReason { eChangeUserEdit, eChangePluginEdit, eChangeTime };

enum StringTypeEnum {
  eStringTypeSingleLine,
  eStringTypeMultiLine,
  eStringTypeFilePath,
  eStringTypeDirectoryPath,
  eStringTypeLabel,
};

enum ParamTypeEnum {
  eDummyParam,
  eStringParam,
  eIntParam,
  eInt2DParam,
  eInt3DParam,
  eDoubleParam,
  eDouble2DParam,
  eDouble3DParam,
  eRGBParam,
  eRGBAParam,
  eBooleanParam,
  eChoiceParam,
  eCustomParam,
  eGroupParam,
  ePageParam,
  ePushButtonParam,
};

namespace Message {
enum MessageTypeEnum { eMessageFatal, eMessageError, eMessageMessage, eMessageLog, eMessageQuestion, eMessageWarning };
enum MessageReplyEnum { eMessageReplyOK, eMessageReplyYes, eMessageReplyNo, eMessageReplyFailed };
}  // namespace Message

// The no-order value of ChoiceParamDescriptor::appendOption.
constexpr int kNoOptionOrder = INT_MIN;

namespace Exception {

// A suite call answered with a status other than OK.
class Suite : public std::runtime_error {
 public:
  explicit Suite(OfxStatus status, const std::string& what = std::string());
  OfxStatus status() const { return status_; }

 private:
  OfxStatus status_;
};

// The host lacks a suite or a property the plug-in depends on.
class HostInadequate : public std::runtime_error {
 public:
  explicit HostInadequate(const std::string& what) : std::runtime_error(what) {}
};

// A property name the host does not know.
class PropertyUnknownToHost : public std::runtime_error {
 public:
  explicit PropertyUnknownToHost(const std::string& what) : std::runtime_error(what) {}
};

// A parameter or clip fetched as a kind it is not.
class TypeRequest : public std::runtime_error {
 public:
  explicit TypeRequest(const std::string& what) : std::runtime_error(what) {}
};

}  // namespace Exception

// Thin wrapper over one property-set handle. Getters and setters throw on a failed suite call
// (PropertyUnknownToHost for an unknown name, Suite otherwise) unless told not to.
class PropertySet {
 public:
  PropertySet() = default;
  explicit PropertySet(OfxPropertySetHandle handle) : handle_(handle) {}

  OfxPropertySetHandle propSetHandle() const { return handle_; }
  void propSetHandle(OfxPropertySetHandle handle) { handle_ = handle; }

  void propSetPointer(const char* name, void* value, int index = 0, bool throwOnFailure = true) const;
  void propSetString(const char* name, const std::string& value, int index = 0, bool throwOnFailure = true) const;
  void propSetDouble(const char* name, double value, int index = 0, bool throwOnFailure = true) const;
  void propSetInt(const char* name, int value, int index = 0, bool throwOnFailure = true) const;

  void* propGetPointer(const char* name, int index = 0, bool throwOnFailure = true) const;
  std::string propGetString(const char* name, int index = 0, bool throwOnFailure = true) const;
  double propGetDouble(const char* name, int index = 0, bool throwOnFailure = true) const;
  int propGetInt(const char* name, int index = 0, bool throwOnFailure = true) const;
  int propGetDimension(const char* name, bool throwOnFailure = true) const;
  void propReset(const char* name) const;

 private:
  OfxPropertySetHandle handle_ = nullptr;
};

// Throws the exception matching a failed status of a call named `what`.
void throwSuiteStatusException(OfxStatus status, const std::string& what);

// The host's suites, fetched when the plug-in is loaded; null when the host lacks one.
struct Suites {
  OfxHost* host = nullptr;
  const OfxPropertySuiteV1* property = nullptr;
  const OfxParameterSuiteV1* parameter = nullptr;
  const OfxImageEffectSuiteV1* imageEffect = nullptr;
  const OfxMemorySuiteV1* memory = nullptr;
  const OfxMultiThreadSuiteV1* multiThread = nullptr;
  const OfxMessageSuiteV1* message = nullptr;
  const OfxMessageSuiteV2* messageV2 = nullptr;
};
const Suites& suites();

// Text conversions between the standard's strings and the enums above.
const char* mapContextEnumToString(ContextEnum context);
ContextEnum mapContextStringToEnum(const std::string& text);
const char* mapBitDepthEnumToString(BitDepthEnum depth);
BitDepthEnum mapBitDepthStringToEnum(const std::string& text);
const char* mapPixelComponentEnumToString(PixelComponentEnum components);
PixelComponentEnum mapPixelComponentStringToEnum(const std::string& text);
const char* mapPreMultiplicationEnumToString(PreMultiplicationEnum premult);
PreMultiplicationEnum mapPreMultiplicationStringToEnum(const std::string& text);
FieldEnum mapFieldStringToEnum(const std::string& text);
const char* mapMessageTypeEnumToString(Message::MessageTypeEnum type);
InstanceChangeReason mapInstanceChangedReasonStringToEnum(const std::string& text);

}  // namespace OFX

/*
 * Implements the core of the support layer: the suite exception, the mapping from a suite status
 * to an exception, every PropertySet accessor and the enum-to-text tables. Each accessor first
 * gets the host's property suite through suites(), raising HostInadequate when it is missing. It
 * then makes one suite call and passes the status to check, which decides whether to throw. The
 * text conversions scan small constant tables of enum and standard-string pairs and fall back to a
 * fixed value for anything not listed.
 */
#include "ofxsCore.h"

#include <cstring>

#include "ofxsSuites_p.h"

namespace OFX {

namespace Exception {
// With what set to "property X" and a status s, the message reads "property X failed with status
// s"; an empty what gives the generic form.
Suite::Suite(OfxStatus status, const std::string& what)
    : std::runtime_error(what.empty() ? "OFX suite call failed with status " + std::to_string(status)
                                      : what + " failed with status " + std::to_string(status)),
      status_(status) {}
}  // namespace Exception

// OK and the three reply statuses return quietly, because a reply is an answer and not a failure.
// A memory error becomes std::bad_alloc, and every other status becomes Exception::Suite. Unlike
// check, this never raises PropertyUnknownToHost.
void throwSuiteStatusException(OfxStatus status, const std::string& what) {
  switch (status) {
    case kOfxStatOK:
    case kOfxStatReplyYes:
    case kOfxStatReplyNo:
    case kOfxStatReplyDefault:
      return;
    case kOfxStatErrMemory:
      throw std::bad_alloc();
    default:
      throw Exception::Suite(status, what);
  }
}

namespace {

// Looked up on every call, so a host without the suite raises an exception at the first property
// access instead of causing a null dereference.
const OfxPropertySuiteV1& propertySuite() {
  const OfxPropertySuiteV1* suite = suites().property;
  if (!suite) throw Exception::HostInadequate("no property suite");
  return *suite;
}

// Only kOfxStatOK counts as success here, so reply statuses fail as well; with throwOnFailure
// false, every failure is ignored and the caller returns its zero-initialised value.
void check(OfxStatus status, const char* name, bool throwOnFailure) {
  if (status != kOfxStatOK && throwOnFailure) {
    if (status == kOfxStatErrUnknown) throw Exception::PropertyUnknownToHost(name);
    throw Exception::Suite(status, std::string("property ") + name);
  }
}

}  // namespace

void PropertySet::propSetPointer(const char* name, void* value, int index, bool throwOnFailure) const {
  check(propertySuite().propSetPointer(handle_, name, index, value), name, throwOnFailure);
}

void PropertySet::propSetString(const char* name, const std::string& value, int index, bool throwOnFailure) const {
  check(propertySuite().propSetString(handle_, name, index, value.c_str()), name, throwOnFailure);
}

void PropertySet::propSetDouble(const char* name, double value, int index, bool throwOnFailure) const {
  check(propertySuite().propSetDouble(handle_, name, index, value), name, throwOnFailure);
}

void PropertySet::propSetInt(const char* name, int value, int index, bool throwOnFailure) const {
  check(propertySuite().propSetInt(handle_, name, index, value), name, throwOnFailure);
}

void* PropertySet::propGetPointer(const char* name, int index, bool throwOnFailure) const {
  // Starts null so that a failed call with throwOnFailure false returns null; the numeric getters
  // start at 0 for the same reason.
  void* value = nullptr;
  check(propertySuite().propGetPointer(handle_, name, index, &value), name, throwOnFailure);
  return value;
}

std::string PropertySet::propGetString(const char* name, int index, bool throwOnFailure) const {
  char* value = nullptr;
  OfxStatus status = propertySuite().propGetString(handle_, name, index, &value);
  check(status, name, throwOnFailure);
  // Copies the host's characters; a failed call or a null pointer from the host gives an empty
  // string.
  return status == kOfxStatOK && value ? std::string(value) : std::string();
}

double PropertySet::propGetDouble(const char* name, int index, bool throwOnFailure) const {
  double value = 0.0;
  check(propertySuite().propGetDouble(handle_, name, index, &value), name, throwOnFailure);
  return value;
}

int PropertySet::propGetInt(const char* name, int index, bool throwOnFailure) const {
  int value = 0;
  check(propertySuite().propGetInt(handle_, name, index, &value), name, throwOnFailure);
  return value;
}

int PropertySet::propGetDimension(const char* name, bool throwOnFailure) const {
  int count = 0;
  check(propertySuite().propGetDimension(handle_, name, &count), name, throwOnFailure);
  return count;
}

// Always throws on failure; reset offers no throwOnFailure choice.
void PropertySet::propReset(const char* name) const { check(propertySuite().propReset(handle_, name), name, true); }

// ---- enum texts ---------------------------------------------------------------------------------------

namespace {

template <class E>
struct TextRow {
  E value;
  const char* text;
};

// No row for eContextNone: its text is the empty fallback, and any unknown text maps back to
// eContextNone.
constexpr TextRow<ContextEnum> kContexts[] = {
    {eContextGenerator, kOfxImageEffectContextGenerator},   {eContextFilter, kOfxImageEffectContextFilter},
    {eContextTransition, kOfxImageEffectContextTransition}, {eContextPaint, kOfxImageEffectContextPaint},
    {eContextGeneral, kOfxImageEffectContextGeneral},       {eContextRetimer, kOfxImageEffectContextRetimer},
};

// No row for eBitDepthCustom, so it converts to the none text, while unlisted text converts to
// eBitDepthCustom; the pair does not round-trip.
constexpr TextRow<BitDepthEnum> kDepths[] = {
    {eBitDepthNone, kOfxBitDepthNone},     {eBitDepthUByte, kOfxBitDepthByte},
    {eBitDepthUShort, kOfxBitDepthShort},  {eBitDepthHalf, kOfxBitDepthHalf},
    {eBitDepthFloat, kOfxBitDepthFloat},
};

constexpr TextRow<PixelComponentEnum> kComponents[] = {
    {ePixelComponentNone, kOfxImageComponentNone},
    {ePixelComponentRGBA, kOfxImageComponentRGBA},
    {ePixelComponentRGB, kOfxImageComponentRGB},
    {ePixelComponentAlpha, kOfxImageComponentAlpha},
};

constexpr TextRow<PreMultiplicationEnum> kPremults[] = {
    {eImageOpaque, kOfxImageOpaque},
    {eImagePreMultiplied, kOfxImagePreMultiplied},
    {eImageUnPreMultiplied, kOfxImageUnPreMultiplied},
};

constexpr TextRow<FieldEnum> kFields[] = {
    {eFieldNone, kOfxImageFieldNone},   {eFieldBoth, kOfxImageFieldBoth},
    {eFieldLower, kOfxImageFieldLower}, {eFieldUpper, kOfxImageFieldUpper},
    {eFieldSingle, kOfxImageFieldSingle}, {eFieldDoubled, kOfxImageFieldDoubled},
};

constexpr TextRow<Message::MessageTypeEnum> kMessageTypes[] = {
    {Message::eMessageFatal, kOfxMessageFatal},       {Message::eMessageError, kOfxMessageError},
    {Message::eMessageMessage, kOfxMessageMessage},   {Message::eMessageLog, kOfxMessageLog},
    {Message::eMessageQuestion, kOfxMessageQuestion}, {Message::eMessageWarning, kOfxMessageWarning},
};

constexpr TextRow<InstanceChangeReason> kReasons[] = {
    {eChangeUserEdit, kOfxChangeUserEdited},
    {eChangePluginEdit, kOfxChangePluginEdited},
    {eChangeTime, kOfxChangeTime},
};

// Linear scan that returns the text of the first row whose value matches, else the fallback.
template <class E, std::size_t N>
const char* toText(const TextRow<E> (&rows)[N], E value, const char* fallback) {
  for (const auto& row : rows)
    if (row.value == value) return row.text;
  return fallback;
}

// Compares by content, a std::string against each const char*, so the caller's text need not share
// the table's pointer.
template <class E, std::size_t N>
E fromText(const TextRow<E> (&rows)[N], const std::string& text, E fallback) {
  for (const auto& row : rows)
    if (text == row.text) return row.value;
  return fallback;
}

}  // namespace

const char* mapContextEnumToString(ContextEnum context) { return toText(kContexts, context, ""); }
ContextEnum mapContextStringToEnum(const std::string& text) { return fromText(kContexts, text, eContextNone); }
const char* mapBitDepthEnumToString(BitDepthEnum depth) { return toText(kDepths, depth, kOfxBitDepthNone); }
BitDepthEnum mapBitDepthStringToEnum(const std::string& text) { return fromText(kDepths, text, eBitDepthCustom); }
const char* mapPixelComponentEnumToString(PixelComponentEnum components) {
  return toText(kComponents, components, kOfxImageComponentNone);
}
PixelComponentEnum mapPixelComponentStringToEnum(const std::string& text) {
  return fromText(kComponents, text, ePixelComponentCustom);
}
const char* mapPreMultiplicationEnumToString(PreMultiplicationEnum premult) {
  return toText(kPremults, premult, kOfxImageOpaque);
}
PreMultiplicationEnum mapPreMultiplicationStringToEnum(const std::string& text) {
  return fromText(kPremults, text, eImageOpaque);
}
FieldEnum mapFieldStringToEnum(const std::string& text) { return fromText(kFields, text, eFieldNone); }
const char* mapMessageTypeEnumToString(Message::MessageTypeEnum type) {
  return toText(kMessageTypes, type, kOfxMessageMessage);
}
// An unknown reason text is treated as a user edit.
InstanceChangeReason mapInstanceChangedReasonStringToEnum(const std::string& text) {
  return fromText(kReasons, text, eChangeUserEdit);
}

}  // namespace OFX

/*
 * Wraps the host's OFX parameter suite in C++ objects for two phases: descriptor classes write
 * properties while the effect is being described, and instance handle classes read and write live
 * values afterwards. ParamSetDescriptor::define and ParamSet::fetch each build one object per name
 * on the first request. They keep it in a map that owns it and return the same raw pointer on
 * later requests, throwing TypeRequest when the stored object is of another class. Every suite
 * call goes through checkParam, which turns any status other than kOfxStatOK into
 * Exception::Suite. A table maps OFX type strings to ParamTypeEnum in both directions.
 */
#include "ofxsParam.h"

#include "ofxsSuites_p.h"

namespace OFX {

namespace {

// Pairs an enum value with its OFX type string; both lookups below scan the table and stop at the
// first match.
struct ParamTypeRow {
  ParamTypeEnum type;
  const char* text;
};

// eDummyParam has no row, so it can serve as the "not found" result of the string-to-enum lookup.
constexpr ParamTypeRow kParamTypes[] = {
    {eStringParam, kOfxParamTypeString},     {eIntParam, kOfxParamTypeInteger},
    {eInt2DParam, kOfxParamTypeInteger2D},   {eInt3DParam, kOfxParamTypeInteger3D},
    {eDoubleParam, kOfxParamTypeDouble},     {eDouble2DParam, kOfxParamTypeDouble2D},
    {eDouble3DParam, kOfxParamTypeDouble3D}, {eRGBParam, kOfxParamTypeRGB},
    {eRGBAParam, kOfxParamTypeRGBA},         {eBooleanParam, kOfxParamTypeBoolean},
    {eChoiceParam, kOfxParamTypeChoice},     {eCustomParam, kOfxParamTypeCustom},
    {eGroupParam, kOfxParamTypeGroup},       {ePageParam, kOfxParamTypePage},
    {ePushButtonParam, kOfxParamTypePushButton},
};

// Every call re-checks the pointer: a host that gave no parameter suite makes Private::required
// throw HostInadequate instead of a null being dereferenced.
const OfxParameterSuiteV1& paramSuite() { return Private::required(suites().parameter, "parameter suite"); }

// The message is the call followed by the parameter name in parentheses, for example
// "paramGetValue(gain)"; endEditBlock passes an empty name and gets "paramEditEnd()".
void checkParam(OfxStatus status, const std::string& name, const char* call) {
  if (status != kOfxStatOK) throw Exception::Suite(status, std::string(call) + "(" + name + ")");
}

}  // namespace

// Compares the std::string with each C string in order; unknown or empty text yields eDummyParam,
// which getParamType and paramExists treat as "no such parameter".
ParamTypeEnum mapParamTypeStringToEnum(const std::string& text) {
  for (const auto& row : kParamTypes)
    if (text == row.text) return row.type;
  return eDummyParam;
}

// An enum without a row, such as eDummyParam, gives an empty string rather than null, so the
// result can always be used to build a std::string.
const char* mapParamTypeEnumToString(ParamTypeEnum type) {
  for (const auto& row : kParamTypes)
    if (row.type == type) return row.text;
  return "";
}

// ---- descriptors -------------------------------------------------------------------------------------

ParamDescriptor::ParamDescriptor(const std::string& name, ParamTypeEnum type, OfxPropertySetHandle props)
    : name_(name), type_(type), props_(props) {}

// Uses the same text for the label, the short label and the long label.
void ParamDescriptor::setLabel(const std::string& label) { setLabels(label, label, label); }

void ParamDescriptor::setLabels(const std::string& label, const std::string& shortLabel,
                                const std::string& longLabel) {
  Private::setLabelProperties(props_, label, shortLabel, longLabel);
}

void ParamDescriptor::setHint(const std::string& hint) { props_.propSetString(kOfxParamPropHint, hint); }
std::string ParamDescriptor::getHint() const { return props_.propGetString(kOfxParamPropHint); }
void ParamDescriptor::setScriptName(const std::string& name) { props_.propSetString(kOfxParamPropScriptName, name); }
// Stores the group's name, not a pointer; Param::getParent later resolves the parent by this name
// through the owning ParamSet.
void ParamDescriptor::setParent(const GroupParamDescriptor& group) {
  props_.propSetString(kOfxParamPropParent, group.getName());
}
// Flags are stored as integer properties holding 1 or 0.
void ParamDescriptor::setIsSecret(bool secret) { props_.propSetInt(kOfxParamPropSecret, secret ? 1 : 0); }
void ParamDescriptor::setEnabled(bool enabled) { props_.propSetInt(kOfxParamPropEnabled, enabled ? 1 : 0); }

// The bool is passed straight through and converts to 0 or 1.
void ValueParamDescriptor::setAnimates(bool animates) { props_.propSetInt(kOfxParamPropAnimates, animates); }
void ValueParamDescriptor::setIsPersistant(bool persistent) {
  props_.propSetInt(kOfxParamPropPersistant, persistent);
}
void ValueParamDescriptor::setEvaluateOnChange(bool evaluate) {
  props_.propSetInt(kOfxParamPropEvaluateOnChange, evaluate);
}
void ValueParamDescriptor::setCanUndo(bool canUndo) { props_.propSetInt(kOfxParamPropCanUndo, canUndo); }

IntParamDescriptor::IntParamDescriptor(const std::string& name, OfxPropertySetHandle props)
    : ValueParamDescriptor(name, eIntParam, props) {}
void IntParamDescriptor::setDefault(int value) { props_.propSetInt(kOfxParamPropDefault, value); }
// Both bounds are written as given, min first and then max; nothing here orders them.
void IntParamDescriptor::setRange(int min, int max) {
  props_.propSetInt(kOfxParamPropMin, min);
  props_.propSetInt(kOfxParamPropMax, max);
}
// Sets the display range kept in the separate display min and max properties, apart from the range
// set by setRange.
void IntParamDescriptor::setDisplayRange(int min, int max) {
  props_.propSetInt(kOfxParamPropDisplayMin, min);
  props_.propSetInt(kOfxParamPropDisplayMax, max);
}

void BaseDoubleParamDescriptor::setIncrement(double increment) {
  props_.propSetDouble(kOfxParamPropIncrement, increment);
}
void BaseDoubleParamDescriptor::setDigits(int digits) { props_.propSetInt(kOfxParamPropDigits, digits); }

DoubleParamDescriptor::DoubleParamDescriptor(const std::string& name, OfxPropertySetHandle props)
    : BaseDoubleParamDescriptor(name, eDoubleParam, props) {}
void DoubleParamDescriptor::setDefault(double value) { props_.propSetDouble(kOfxParamPropDefault, value); }
void DoubleParamDescriptor::setRange(double min, double max) {
  props_.propSetDouble(kOfxParamPropMin, min);
  props_.propSetDouble(kOfxParamPropMax, max);
}
void DoubleParamDescriptor::setDisplayRange(double min, double max) {
  props_.propSetDouble(kOfxParamPropDisplayMin, min);
  props_.propSetDouble(kOfxParamPropDisplayMax, max);
}

BooleanParamDescriptor::BooleanParamDescriptor(const std::string& name, OfxPropertySetHandle props)
    : ValueParamDescriptor(name, eBooleanParam, props) {}
void BooleanParamDescriptor::setDefault(bool value) { props_.propSetInt(kOfxParamPropDefault, value ? 1 : 0); }

ChoiceParamDescriptor::ChoiceParamDescriptor(const std::string& name, OfxPropertySetHandle props)
    : ValueParamDescriptor(name, eChoiceParam, props) {}
void ChoiceParamDescriptor::setDefault(int index) { props_.propSetInt(kOfxParamPropDefault, index); }

// Writes the option at the next free index and, when optionHint is given, adds a line "option:
// optionHint" to the parameter's hint. Example: hint "Mode", first option "Fast" with hint "quick"
// gives "Mode\n\nFast: quick"; a second option "Good" with hint "slow" then gives "Mode\n\nFast:
// quick\nGood: slow".
void ChoiceParamDescriptor::appendOption(const std::string& option, const std::string& optionHint, int order) {
  // The current option count is the next free slot: with three options present, the new one goes
  // to index 3.
  const int index = getNOptions();
  props_.propSetString(kOfxParamPropChoiceOption, option, index);
  // The order property is only written for options that carry an order, at the same index as the
  // option.
  if (order != kNoOptionOrder) props_.propSetInt(kOfxParamPropChoiceOrder, order, index);
  // Without an option hint, the parameter's hint is left untouched.
  if (optionHint.empty()) return;
  std::string hint = getHint();
  if (!hint.empty()) {
    hint += '\n';
    // The first option adds a second newline, leaving an empty line between the general hint and
    // the option list; later options are separated by a single newline.
    if (index == 0) hint += '\n';
  }
  hint += option;
  hint += ": ";
  hint += optionHint;
  setHint(hint);
}

// The option count is the dimension of the option property.
int ChoiceParamDescriptor::getNOptions() const { return props_.propGetDimension(kOfxParamPropChoiceOption); }
// Clears the option list so the next appendOption starts again at index 0; hint text added by
// earlier options stays in the hint.
void ChoiceParamDescriptor::resetOptions() { props_.propReset(kOfxParamPropChoiceOption); }

RGBAParamDescriptor::RGBAParamDescriptor(const std::string& name, OfxPropertySetHandle props)
    : ValueParamDescriptor(name, eRGBAParam, props) {}
// The four components go to dimensions 0 to 3 in r, g, b, a order.
void RGBAParamDescriptor::setDefault(double r, double g, double b, double a) {
  props_.propSetDouble(kOfxParamPropDefault, r, 0);
  props_.propSetDouble(kOfxParamPropDefault, g, 1);
  props_.propSetDouble(kOfxParamPropDefault, b, 2);
  props_.propSetDouble(kOfxParamPropDefault, a, 3);
}

StringParamDescriptor::StringParamDescriptor(const std::string& name, OfxPropertySetHandle props)
    : ValueParamDescriptor(name, eStringParam, props) {}
void StringParamDescriptor::setDefault(const std::string& value) {
  props_.propSetString(kOfxParamPropDefault, value);
}
void StringParamDescriptor::setStringType(StringTypeEnum type) {
  // The array is indexed by the enum's value, so its order must match StringTypeEnum and type must
  // lie between 0 and 4.
  static constexpr const char* kModes[] = {kOfxParamStringIsSingleLine, kOfxParamStringIsMultiLine,
                                           kOfxParamStringIsFilePath, kOfxParamStringIsDirectoryPath,
                                           kOfxParamStringIsLabel};
  props_.propSetString(kOfxParamPropStringMode, kModes[type]);
}
void StringParamDescriptor::setFilePathExists(bool exists) {
  props_.propSetInt(kOfxParamPropStringFilePathExists, exists ? 1 : 0);
}

PushButtonParamDescriptor::PushButtonParamDescriptor(const std::string& name, OfxPropertySetHandle props)
    : ParamDescriptor(name, ePushButtonParam, props) {}

GroupParamDescriptor::GroupParamDescriptor(const std::string& name, OfxPropertySetHandle props)
    : ParamDescriptor(name, eGroupParam, props) {}
void GroupParamDescriptor::setOpen(bool open) { props_.propSetInt(kOfxParamPropGroupOpen, open ? 1 : 0); }

PageParamDescriptor::PageParamDescriptor(const std::string& name, OfxPropertySetHandle props)
    : ParamDescriptor(name, ePageParam, props) {}
// Appends the child's name after the existing children, so children are listed in the order they
// are added.
void PageParamDescriptor::addChild(const ParamDescriptor& param) {
  Private::appendString(props_, kOfxParamPropPageChild, param.getName());
}

ParamSetDescriptor::~ParamSetDescriptor() = default;

// Returns the descriptor already stored under name, or asks the host to define the parameter and
// stores a new descriptor. The stored object is checked with dynamic_cast on its C++ class, not on
// ofxType: defining "size" as an int and then as a double throws TypeRequest. The map owns each
// descriptor, so the returned pointer stays valid as long as this ParamSetDescriptor does.
template <class T>
T* ParamSetDescriptor::define(const std::string& name, const char* ofxType) {
  auto found = defined_.find(name);
  if (found != defined_.end()) {
    auto* existing = dynamic_cast<T*>(found->second.get());
    if (!existing) throw Exception::TypeRequest("parameter '" + name + "' is already defined as another kind");
    return existing;
  }
  OfxPropertySetHandle props = nullptr;
  // A failed paramDefine throws before anything is stored, so a later call with the same name asks
  // the host again.
  checkParam(paramSuite().paramDefine(paramSet_, ofxType, name.c_str(), &props), name, "paramDefine");
  auto descriptor = std::make_unique<T>(name, props);
  T* raw = descriptor.get();
  defined_.emplace(name, std::move(descriptor));
  return raw;
}

IntParamDescriptor* ParamSetDescriptor::defineIntParam(const std::string& name) {
  return define<IntParamDescriptor>(name, kOfxParamTypeInteger);
}
DoubleParamDescriptor* ParamSetDescriptor::defineDoubleParam(const std::string& name) {
  return define<DoubleParamDescriptor>(name, kOfxParamTypeDouble);
}
BooleanParamDescriptor* ParamSetDescriptor::defineBooleanParam(const std::string& name) {
  return define<BooleanParamDescriptor>(name, kOfxParamTypeBoolean);
}
ChoiceParamDescriptor* ParamSetDescriptor::defineChoiceParam(const std::string& name) {
  return define<ChoiceParamDescriptor>(name, kOfxParamTypeChoice);
}
RGBAParamDescriptor* ParamSetDescriptor::defineRGBAParam(const std::string& name) {
  return define<RGBAParamDescriptor>(name, kOfxParamTypeRGBA);
}
StringParamDescriptor* ParamSetDescriptor::defineStringParam(const std::string& name) {
  return define<StringParamDescriptor>(name, kOfxParamTypeString);
}
PushButtonParamDescriptor* ParamSetDescriptor::definePushButtonParam(const std::string& name) {
  return define<PushButtonParamDescriptor>(name, kOfxParamTypePushButton);
}
GroupParamDescriptor* ParamSetDescriptor::defineGroupParam(const std::string& name) {
  return define<GroupParamDescriptor>(name, kOfxParamTypeGroup);
}
PageParamDescriptor* ParamSetDescriptor::definePageParam(const std::string& name) {
  return define<PageParamDescriptor>(name, kOfxParamTypePage);
}

// Sees only descriptors created through define on this object and asks the host nothing; any other
// name gives null.
ParamDescriptor* ParamSetDescriptor::getParamDescriptor(const std::string& name) const {
  auto found = defined_.find(name);
  return found == defined_.end() ? nullptr : found->second.get();
}

// ---- instance handles --------------------------------------------------------------------------------

Param::Param(const ParamSet* owner, const std::string& name, ParamTypeEnum type, OfxParamHandle handle)
    : owner_(owner), name_(name), type_(type), handle_(handle) {
  // The property set is fetched once, when the handle is built; if the host fails, construction
  // throws and no Param exists without its properties.
  OfxPropertySetHandle props = nullptr;
  checkParam(paramSuite().paramGetPropertySet(handle, &props), name, "paramGetPropertySet");
  props_.propSetHandle(props);
}

std::string Param::getLabel() const { return props_.propGetString(kOfxPropLabel); }
// As with descriptors, the same text is used for all three labels.
void Param::setLabel(const std::string& label) { Private::setLabelProperties(props_, label, label, label); }
std::string Param::getHint() const { return props_.propGetString(kOfxParamPropHint); }
void Param::setHint(const std::string& hint) { props_.propSetString(kOfxParamPropHint, hint); }
bool Param::getIsSecret() const { return props_.propGetInt(kOfxParamPropSecret) != 0; }
void Param::setIsSecret(bool secret) { props_.propSetInt(kOfxParamPropSecret, secret ? 1 : 0); }
bool Param::getIsEnable() const { return props_.propGetInt(kOfxParamPropEnabled) != 0; }
void Param::setEnabled(bool enabled) { props_.propSetInt(kOfxParamPropEnabled, enabled ? 1 : 0); }

// Resolves the parent group by the name stored in the parent property. An empty name or a Param
// without an owner gives null. Otherwise fetchGroupParam returns the cached group or fetches it,
// and it throws if the named parameter is not a group or the host lookup fails.
GroupParam* Param::getParent() const {
  const std::string parent = props_.propGetString(kOfxParamPropParent);
  if (parent.empty() || !owner_) return nullptr;
  return owner_->fetchGroupParam(parent);
}

bool ValueParam::getIsAnimating() const { return props_.propGetInt(kOfxParamPropIsAnimating) != 0; }
bool ValueParam::getIsPersistant() const { return props_.propGetInt(kOfxParamPropPersistant) != 0; }
bool ValueParam::getEvaluateOnChange() const { return props_.propGetInt(kOfxParamPropEvaluateOnChange) != 0; }

// The count comes from the host; the initial 0 is only returned after a successful call.
unsigned int ValueParam::getNumKeys() const {
  unsigned int count = 0;
  checkParam(paramSuite().paramGetNumKeys(handle_, &count), name_, "paramGetNumKeys");
  return count;
}

// Any failing status from the host for nthKey becomes Exception::Suite rather than a returned
// time.
double ValueParam::getKeyTime(unsigned int nthKey) const {
  OfxTime time = 0.0;
  checkParam(paramSuite().paramGetKeyTime(handle_, nthKey, &time), name_, "paramGetKeyTime");
  return time;
}

void ValueParam::deleteKeyAtTime(double time) {
  checkParam(paramSuite().paramDeleteKey(handle_, time), name_, "paramDeleteKey");
}

void ValueParam::deleteAllKeys() { checkParam(paramSuite().paramDeleteAllKeys(handle_), name_, "paramDeleteAllKeys"); }

// The suite's value calls are variadic and carry no type, so the pointer type here must match the
// parameter's OFX type; fetch has already checked that type against eIntParam.
void IntParam::getValue(int& value) const {
  checkParam(paramSuite().paramGetValue(handle_, &value), name_, "paramGetValue");
}
// The returning overloads delegate to the reference overloads; a host failure throws, so the
// initial 0 never hides an error.
int IntParam::getValue() const {
  int value = 0;
  getValue(value);
  return value;
}
void IntParam::getValueAtTime(double time, int& value) const {
  checkParam(paramSuite().paramGetValueAtTime(handle_, time, &value), name_, "paramGetValueAtTime");
}
int IntParam::getValueAtTime(double time) const {
  int value = 0;
  getValueAtTime(time, value);
  return value;
}
void IntParam::setValue(int value) { checkParam(paramSuite().paramSetValue(handle_, value), name_, "paramSetValue"); }
void IntParam::setValueAtTime(double time, int value) {
  checkParam(paramSuite().paramSetValueAtTime(handle_, time, value), name_, "paramSetValueAtTime");
}
// The default is read from the property set, not through a value call, so it does not change with
// time or keys.
int IntParam::getDefault() const { return props_.propGetInt(kOfxParamPropDefault); }

void DoubleParam::getValue(double& value) const {
  checkParam(paramSuite().paramGetValue(handle_, &value), name_, "paramGetValue");
}
double DoubleParam::getValue() const {
  double value = 0.0;
  getValue(value);
  return value;
}
void DoubleParam::getValueAtTime(double time, double& value) const {
  checkParam(paramSuite().paramGetValueAtTime(handle_, time, &value), name_, "paramGetValueAtTime");
}
double DoubleParam::getValueAtTime(double time) const {
  double value = 0.0;
  getValueAtTime(time, value);
  return value;
}
// Passes a double through the variadic call, matching the double parameter type.
void DoubleParam::setValue(double value) {
  checkParam(paramSuite().paramSetValue(handle_, value), name_, "paramSetValue");
}
void DoubleParam::setValueAtTime(double time, double value) {
  checkParam(paramSuite().paramSetValueAtTime(handle_, time, value), name_, "paramSetValueAtTime");
}
double DoubleParam::getDefault() const { return props_.propGetDouble(kOfxParamPropDefault); }
void DoubleParam::getRange(double& min, double& max) const {
  min = props_.propGetDouble(kOfxParamPropMin);
  max = props_.propGetDouble(kOfxParamPropMax);
}

// The host exchanges booleans as int, so the value is read into an int and any nonzero result
// becomes true; a bool pointer would not match that width.
void BooleanParam::getValue(bool& value) const {
  int raw = 0;
  checkParam(paramSuite().paramGetValue(handle_, &raw), name_, "paramGetValue");
  value = raw != 0;
}
bool BooleanParam::getValue() const {
  bool value = false;
  getValue(value);
  return value;
}
void BooleanParam::getValueAtTime(double time, bool& value) const {
  int raw = 0;
  checkParam(paramSuite().paramGetValueAtTime(handle_, time, &raw), name_, "paramGetValueAtTime");
  value = raw != 0;
}
bool BooleanParam::getValueAtTime(double time) const {
  bool value = false;
  getValueAtTime(time, value);
  return value;
}
void BooleanParam::setValue(bool value) {
  // The bool is written as an explicit 1 or 0 int.
  checkParam(paramSuite().paramSetValue(handle_, value ? 1 : 0), name_, "paramSetValue");
}
void BooleanParam::setValueAtTime(double time, bool value) {
  checkParam(paramSuite().paramSetValueAtTime(handle_, time, value ? 1 : 0), name_, "paramSetValueAtTime");
}

// A choice value is an option index, read and written as int like an integer parameter.
void ChoiceParam::getValue(int& index) const {
  checkParam(paramSuite().paramGetValue(handle_, &index), name_, "paramGetValue");
}
int ChoiceParam::getValue() const {
  int index = 0;
  getValue(index);
  return index;
}
void ChoiceParam::getValueAtTime(double time, int& index) const {
  checkParam(paramSuite().paramGetValueAtTime(handle_, time, &index), name_, "paramGetValueAtTime");
}
int ChoiceParam::getValueAtTime(double time) const {
  int index = 0;
  getValueAtTime(time, index);
  return index;
}
void ChoiceParam::setValue(int index) {
  checkParam(paramSuite().paramSetValue(handle_, index), name_, "paramSetValue");
}
void ChoiceParam::setValueAtTime(double time, int index) {
  checkParam(paramSuite().paramSetValueAtTime(handle_, time, index), name_, "paramSetValueAtTime");
}
int ChoiceParam::getNOptions() const { return props_.propGetDimension(kOfxParamPropChoiceOption); }
// Reads the option text at index from the option property, the same property
// ChoiceParamDescriptor::appendOption writes.
void ChoiceParam::getOption(int index, std::string& option) const {
  option = props_.propGetString(kOfxParamPropChoiceOption, index);
}

// The four components are read through four separate double pointers in r, g, b, a order.
void RGBAParam::getValue(double& r, double& g, double& b, double& a) const {
  checkParam(paramSuite().paramGetValue(handle_, &r, &g, &b, &a), name_, "paramGetValue");
}
void RGBAParam::getValueAtTime(double time, double& r, double& g, double& b, double& a) const {
  checkParam(paramSuite().paramGetValueAtTime(handle_, time, &r, &g, &b, &a), name_, "paramGetValueAtTime");
}
void RGBAParam::setValue(double r, double g, double b, double a) {
  checkParam(paramSuite().paramSetValue(handle_, r, g, b, a), name_, "paramSetValue");
}
void RGBAParam::setValueAtTime(double time, double r, double g, double b, double a) {
  checkParam(paramSuite().paramSetValueAtTime(handle_, time, r, g, b, a), name_, "paramSetValueAtTime");
}

// The host returns a C string, which is copied into value at once; a null pointer becomes an empty
// string.
void StringParam::getValue(std::string& value) const {
  char* raw = nullptr;
  checkParam(paramSuite().paramGetValue(handle_, &raw), name_, "paramGetValue");
  value = raw ? raw : "";
}
std::string StringParam::getValue() const {
  std::string value;
  getValue(value);
  return value;
}
void StringParam::getValueAtTime(double time, std::string& value) const {
  char* raw = nullptr;
  checkParam(paramSuite().paramGetValueAtTime(handle_, time, &raw), name_, "paramGetValueAtTime");
  value = raw ? raw : "";
}
void StringParam::setValue(const std::string& value) {
  // c_str() stays valid for the duration of the call because value is not modified meanwhile.
  checkParam(paramSuite().paramSetValue(handle_, value.c_str()), name_, "paramSetValue");
}
void StringParam::setValueAtTime(double time, const std::string& value) {
  checkParam(paramSuite().paramSetValueAtTime(handle_, time, value.c_str()), name_, "paramSetValueAtTime");
}

bool GroupParam::getIsOpen() const { return props_.propGetInt(kOfxParamPropGroupOpen) != 0; }
void GroupParam::setOpen(bool open) { props_.propSetInt(kOfxParamPropGroupOpen, open ? 1 : 0); }

ParamSet::~ParamSet() = default;

// Returns the cached handle for name, or looks the parameter up in the host, checks its type and
// caches a new handle. The mutex covers the whole lookup and insertion, so concurrent fetches of
// one name create a single object. A cached object of another class, or a host type that differs
// from type, throws TypeRequest, and nothing is cached in that case.
template <class T>
T* ParamSet::fetch(const std::string& name, ParamTypeEnum type) const {
  std::lock_guard<std::mutex> lock(mutex_);
  auto found = fetched_.find(name);
  if (found != fetched_.end()) {
    auto* existing = dynamic_cast<T*>(found->second.get());
    if (!existing) throw Exception::TypeRequest("parameter '" + name + "' is not of the requested kind");
    return existing;
  }
  OfxParamHandle handle = nullptr;
  OfxPropertySetHandle props = nullptr;
  // The handle and the property set come from one host call; a failed lookup throws before the
  // type check.
  checkParam(paramSuite().paramGetHandle(paramSet_, name.c_str(), &handle, &props), name, "paramGetHandle");
  PropertySet set(props);
  const ParamTypeEnum actual = mapParamTypeStringToEnum(set.propGetString(kOfxParamPropType));
  // Example: fetchDoubleParam on an integer parameter reads eIntParam, which differs from
  // eDoubleParam and throws. Host types without a table row map to eDummyParam and never match.
  if (actual != type) throw Exception::TypeRequest("parameter '" + name + "' is not of the requested kind");
  auto param = std::make_unique<T>(this, name, type, handle);
  T* raw = param.get();
  fetched_.emplace(name, std::move(param));
  return raw;
}

IntParam* ParamSet::fetchIntParam(const std::string& name) const { return fetch<IntParam>(name, eIntParam); }
DoubleParam* ParamSet::fetchDoubleParam(const std::string& name) const {
  return fetch<DoubleParam>(name, eDoubleParam);
}
BooleanParam* ParamSet::fetchBooleanParam(const std::string& name) const {
  return fetch<BooleanParam>(name, eBooleanParam);
}
ChoiceParam* ParamSet::fetchChoiceParam(const std::string& name) const {
  return fetch<ChoiceParam>(name, eChoiceParam);
}
RGBAParam* ParamSet::fetchRGBAParam(const std::string& name) const { return fetch<RGBAParam>(name, eRGBAParam); }
StringParam* ParamSet::fetchStringParam(const std::string& name) const {
  return fetch<StringParam>(name, eStringParam);
}
PushButtonParam* ParamSet::fetchPushButtonParam(const std::string& name) const {
  return fetch<PushButtonParam>(name, ePushButtonParam);
}
GroupParam* ParamSet::fetchGroupParam(const std::string& name) const {
  return fetch<GroupParam>(name, eGroupParam);
}
PageParam* ParamSet::fetchPageParam(const std::string& name) const { return fetch<PageParam>(name, ePageParam); }

// True only when the host finds the name and its type string has a row in the table.
bool ParamSet::paramExists(const std::string& name) const { return getParamType(name) != eDummyParam; }

ParamTypeEnum ParamSet::getParamType(const std::string& name) const {
  OfxParamHandle handle = nullptr;
  OfxPropertySetHandle props = nullptr;
  // Unlike fetch, a failed host lookup is not an error here: it yields eDummyParam, and nothing is
  // cached.
  if (paramSuite().paramGetHandle(paramSet_, name.c_str(), &handle, &props) != kOfxStatOK) return eDummyParam;
  return mapParamTypeStringToEnum(PropertySet(props).propGetString(kOfxParamPropType, 0, false));
}

void ParamSet::beginEditBlock(const std::string& name) {
  // The name is handed to the host with the block; each begin must be matched by endEditBlock.
  checkParam(paramSuite().paramEditBegin(paramSet_, name.c_str()), name, "paramEditBegin");
}

// The call concerns no single parameter, so checkParam gets an empty name.
void ParamSet::endEditBlock() { checkParam(paramSuite().paramEditEnd(paramSet_), "", "paramEditEnd"); }

}  // namespace OFX

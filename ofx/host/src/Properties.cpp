// Property sets and the property suite. The suite is strict, as a careful host is: an unknown name
// answers kOfxStatErrUnknown, a value of the wrong type kOfxStatErrValue, an index past a fixed
// dimension kOfxStatErrBadIndex. Every write through the suite marks the property as set by the plug-in.
#include <cstring>

#include "HostImpl.h"

using Type = OfxPropertySetStruct::Type;

int OfxPropertySetStruct::Property::size() const {
  switch (type) {
    case Type::Int:
      return static_cast<int>(ints.size());
    case Type::Double:
      return static_cast<int>(doubles.size());
    case Type::String:
      return static_cast<int>(strings.size());
    case Type::Pointer:
      return static_cast<int>(pointers.size());
  }
  return 0;
}

void OfxPropertySetStruct::Property::reset() {
  ints = defaultInts;
  doubles = defaultDoubles;
  strings = defaultStrings;
  pointers = defaultPointers;
}

OfxPropertySetStruct::OfxPropertySetStruct(const OfxPropertySetStruct& other) {
  std::lock_guard<std::mutex> lock(other.mutex);
  props = other.props;
}

OfxPropertySetStruct& OfxPropertySetStruct::operator=(const OfxPropertySetStruct& other) {
  if (this == &other) return *this;
  std::map<std::string, Property> copy;
  {
    std::lock_guard<std::mutex> lock(other.mutex);
    copy = other.props;
  }
  std::lock_guard<std::mutex> lock(mutex);
  props = std::move(copy);
  return *this;
}

void OfxPropertySetStruct::addInt(const std::string& name, int dimension, std::vector<int> values) {
  Property p;
  p.type = Type::Int;
  p.fixedDimension = dimension;
  p.defaultInts = std::move(values);
  p.reset();
  std::lock_guard<std::mutex> lock(mutex);
  props[name] = std::move(p);
}

void OfxPropertySetStruct::addDouble(const std::string& name, int dimension, std::vector<double> values) {
  Property p;
  p.type = Type::Double;
  p.fixedDimension = dimension;
  p.defaultDoubles = std::move(values);
  p.reset();
  std::lock_guard<std::mutex> lock(mutex);
  props[name] = std::move(p);
}

void OfxPropertySetStruct::addString(const std::string& name, int dimension, std::vector<std::string> values) {
  Property p;
  p.type = Type::String;
  p.fixedDimension = dimension;
  p.defaultStrings = std::move(values);
  p.reset();
  std::lock_guard<std::mutex> lock(mutex);
  props[name] = std::move(p);
}

void OfxPropertySetStruct::addPointer(const std::string& name, void* value) {
  Property p;
  p.type = Type::Pointer;
  p.fixedDimension = 1;
  p.defaultPointers = {value};
  p.reset();
  std::lock_guard<std::mutex> lock(mutex);
  props[name] = std::move(p);
}

std::string OfxPropertySetStruct::getString(const std::string& name, int index) const {
  std::lock_guard<std::mutex> lock(mutex);
  auto it = props.find(name);
  if (it == props.end() || index < 0 || index >= static_cast<int>(it->second.strings.size())) return {};
  return it->second.strings[static_cast<std::size_t>(index)];
}

int OfxPropertySetStruct::getInt(const std::string& name, int index) const {
  std::lock_guard<std::mutex> lock(mutex);
  auto it = props.find(name);
  if (it == props.end() || index < 0 || index >= static_cast<int>(it->second.ints.size())) return 0;
  return it->second.ints[static_cast<std::size_t>(index)];
}

double OfxPropertySetStruct::getDouble(const std::string& name, int index) const {
  std::lock_guard<std::mutex> lock(mutex);
  auto it = props.find(name);
  if (it == props.end() || index < 0 || index >= static_cast<int>(it->second.doubles.size())) return 0.0;
  return it->second.doubles[static_cast<std::size_t>(index)];
}

void* OfxPropertySetStruct::getPointer(const std::string& name, int index) const {
  std::lock_guard<std::mutex> lock(mutex);
  auto it = props.find(name);
  if (it == props.end() || index < 0 || index >= static_cast<int>(it->second.pointers.size())) return nullptr;
  return it->second.pointers[static_cast<std::size_t>(index)];
}

int OfxPropertySetStruct::dimension(const std::string& name) const {
  std::lock_guard<std::mutex> lock(mutex);
  auto it = props.find(name);
  return it == props.end() ? 0 : it->second.size();
}

namespace {

template <class T>
void putAt(std::vector<T>& values, int index, const T& value) {
  if (index >= static_cast<int>(values.size())) values.resize(static_cast<std::size_t>(index) + 1);
  values[static_cast<std::size_t>(index)] = value;
}

}  // namespace

void OfxPropertySetStruct::setString(const std::string& name, const std::string& value, int index) {
  std::lock_guard<std::mutex> lock(mutex);
  auto it = props.find(name);
  if (it == props.end()) {
    Property p;
    p.type = Type::String;
    p.fixedDimension = 0;
    it = props.emplace(name, p).first;
  }
  putAt(it->second.strings, index, value);
}

void OfxPropertySetStruct::setInt(const std::string& name, int value, int index) {
  std::lock_guard<std::mutex> lock(mutex);
  auto it = props.find(name);
  if (it == props.end()) {
    Property p;
    p.type = Type::Int;
    p.fixedDimension = 0;
    it = props.emplace(name, p).first;
  }
  putAt(it->second.ints, index, value);
}

void OfxPropertySetStruct::setDouble(const std::string& name, double value, int index) {
  std::lock_guard<std::mutex> lock(mutex);
  auto it = props.find(name);
  if (it == props.end()) {
    Property p;
    p.type = Type::Double;
    p.fixedDimension = 0;
    it = props.emplace(name, p).first;
  }
  putAt(it->second.doubles, index, value);
}

void OfxPropertySetStruct::setPointer(const std::string& name, void* value, int index) {
  std::lock_guard<std::mutex> lock(mutex);
  auto it = props.find(name);
  if (it == props.end()) {
    Property p;
    p.type = Type::Pointer;
    p.fixedDimension = 0;
    it = props.emplace(name, p).first;
  }
  putAt(it->second.pointers, index, value);
}

// ---- the suite ----------------------------------------------------------------------------------------

namespace {

template <class T>
std::vector<T>& valuesOf(OfxPropertySetStruct::Property& p);
template <>
std::vector<int>& valuesOf<int>(OfxPropertySetStruct::Property& p) {
  return p.ints;
}
template <>
std::vector<double>& valuesOf<double>(OfxPropertySetStruct::Property& p) {
  return p.doubles;
}
template <>
std::vector<std::string>& valuesOf<std::string>(OfxPropertySetStruct::Property& p) {
  return p.strings;
}
template <>
std::vector<void*>& valuesOf<void*>(OfxPropertySetStruct::Property& p) {
  return p.pointers;
}

template <class T>
constexpr Type typeOf();
template <>
constexpr Type typeOf<int>() {
  return Type::Int;
}
template <>
constexpr Type typeOf<double>() {
  return Type::Double;
}
template <>
constexpr Type typeOf<std::string>() {
  return Type::String;
}
template <>
constexpr Type typeOf<void*>() {
  return Type::Pointer;
}

template <class T>
OfxStatus setOne(OfxPropertySetHandle set, const char* name, int index, const T& value) {
  if (!set || !name) return kOfxStatErrBadHandle;
  std::lock_guard<std::mutex> lock(set->mutex);
  auto it = set->props.find(name);
  if (it == set->props.end()) return kOfxStatErrUnknown;
  auto& p = it->second;
  if (p.type != typeOf<T>()) return kOfxStatErrValue;
  auto& values = valuesOf<T>(p);
  if (index < 0) return kOfxStatErrBadIndex;
  if (p.fixedDimension > 0 && index >= p.fixedDimension) return kOfxStatErrBadIndex;
  if (p.fixedDimension == 0 && index > static_cast<int>(values.size())) return kOfxStatErrBadIndex;
  putAt(values, index, value);
  p.setByPlugin = true;
  return kOfxStatOK;
}

template <class T, class Out>
OfxStatus getOne(OfxPropertySetHandle set, const char* name, int index, Out* value) {
  if (!set || !name || !value) return kOfxStatErrBadHandle;
  std::lock_guard<std::mutex> lock(set->mutex);
  auto it = set->props.find(name);
  if (it == set->props.end()) return kOfxStatErrUnknown;
  auto& p = it->second;
  if (p.type != typeOf<T>()) return kOfxStatErrValue;
  auto& values = valuesOf<T>(p);
  if (index < 0 || index >= static_cast<int>(values.size())) return kOfxStatErrBadIndex;
  if constexpr (std::is_same_v<T, std::string>) {
    *value = const_cast<char*>(values[static_cast<std::size_t>(index)].c_str());
  } else {
    *value = values[static_cast<std::size_t>(index)];
  }
  return kOfxStatOK;
}

OfxStatus propSetPointer(OfxPropertySetHandle set, const char* name, int index, void* value) {
  return setOne<void*>(set, name, index, value);
}
OfxStatus propSetString(OfxPropertySetHandle set, const char* name, int index, const char* value) {
  return setOne<std::string>(set, name, index, std::string(value ? value : ""));
}
OfxStatus propSetDouble(OfxPropertySetHandle set, const char* name, int index, double value) {
  return setOne<double>(set, name, index, value);
}
OfxStatus propSetInt(OfxPropertySetHandle set, const char* name, int index, int value) {
  return setOne<int>(set, name, index, value);
}
OfxStatus propSetPointerN(OfxPropertySetHandle set, const char* name, int count, void* const* value) {
  for (int i = 0; i < count; ++i)
    if (OfxStatus s = propSetPointer(set, name, i, value[i]); s != kOfxStatOK) return s;
  return kOfxStatOK;
}
OfxStatus propSetStringN(OfxPropertySetHandle set, const char* name, int count, const char* const* value) {
  for (int i = 0; i < count; ++i)
    if (OfxStatus s = propSetString(set, name, i, value[i]); s != kOfxStatOK) return s;
  return kOfxStatOK;
}
OfxStatus propSetDoubleN(OfxPropertySetHandle set, const char* name, int count, const double* value) {
  for (int i = 0; i < count; ++i)
    if (OfxStatus s = propSetDouble(set, name, i, value[i]); s != kOfxStatOK) return s;
  return kOfxStatOK;
}
OfxStatus propSetIntN(OfxPropertySetHandle set, const char* name, int count, const int* value) {
  for (int i = 0; i < count; ++i)
    if (OfxStatus s = propSetInt(set, name, i, value[i]); s != kOfxStatOK) return s;
  return kOfxStatOK;
}
OfxStatus propGetPointer(OfxPropertySetHandle set, const char* name, int index, void** value) {
  return getOne<void*>(set, name, index, value);
}
OfxStatus propGetString(OfxPropertySetHandle set, const char* name, int index, char** value) {
  return getOne<std::string>(set, name, index, value);
}
OfxStatus propGetDouble(OfxPropertySetHandle set, const char* name, int index, double* value) {
  return getOne<double>(set, name, index, value);
}
OfxStatus propGetInt(OfxPropertySetHandle set, const char* name, int index, int* value) {
  return getOne<int>(set, name, index, value);
}
OfxStatus propGetPointerN(OfxPropertySetHandle set, const char* name, int count, void** value) {
  for (int i = 0; i < count; ++i)
    if (OfxStatus s = propGetPointer(set, name, i, &value[i]); s != kOfxStatOK) return s;
  return kOfxStatOK;
}
OfxStatus propGetStringN(OfxPropertySetHandle set, const char* name, int count, char** value) {
  for (int i = 0; i < count; ++i)
    if (OfxStatus s = propGetString(set, name, i, &value[i]); s != kOfxStatOK) return s;
  return kOfxStatOK;
}
OfxStatus propGetDoubleN(OfxPropertySetHandle set, const char* name, int count, double* value) {
  for (int i = 0; i < count; ++i)
    if (OfxStatus s = propGetDouble(set, name, i, &value[i]); s != kOfxStatOK) return s;
  return kOfxStatOK;
}
OfxStatus propGetIntN(OfxPropertySetHandle set, const char* name, int count, int* value) {
  for (int i = 0; i < count; ++i)
    if (OfxStatus s = propGetInt(set, name, i, &value[i]); s != kOfxStatOK) return s;
  return kOfxStatOK;
}
OfxStatus propReset(OfxPropertySetHandle set, const char* name) {
  if (!set || !name) return kOfxStatErrBadHandle;
  std::lock_guard<std::mutex> lock(set->mutex);
  auto it = set->props.find(name);
  if (it == set->props.end()) return kOfxStatErrUnknown;
  it->second.reset();
  it->second.setByPlugin = true;
  return kOfxStatOK;
}
OfxStatus propGetDimension(OfxPropertySetHandle set, const char* name, int* count) {
  if (!set || !name || !count) return kOfxStatErrBadHandle;
  std::lock_guard<std::mutex> lock(set->mutex);
  auto it = set->props.find(name);
  if (it == set->props.end()) return kOfxStatErrUnknown;
  *count = it->second.size();
  return kOfxStatOK;
}

}  // namespace

namespace ofxhost {

const OfxPropertySuiteV1 kPropertySuite = {
    propSetPointer, propSetString,  propSetDouble,  propSetInt,     propSetPointerN,  propSetStringN,
    propSetDoubleN, propSetIntN,    propGetPointer, propGetString,  propGetDouble,    propGetInt,
    propGetPointerN, propGetStringN, propGetDoubleN, propGetIntN,   propReset,        propGetDimension,
};

// ---- read-only view -------------------------------------------------------------------------------------

bool PropertyView::has(const std::string& name) const {
  if (!set_) return false;
  std::lock_guard<std::mutex> lock(set_->mutex);
  return set_->props.count(name) != 0;
}

int PropertyView::dimension(const std::string& name) const { return set_ ? set_->dimension(name) : 0; }

std::string PropertyView::type(const std::string& name) const {
  if (!set_) return {};
  std::lock_guard<std::mutex> lock(set_->mutex);
  auto it = set_->props.find(name);
  if (it == set_->props.end()) return {};
  switch (it->second.type) {
    case Type::Int:
      return "int";
    case Type::Double:
      return "double";
    case Type::String:
      return "string";
    case Type::Pointer:
      return "pointer";
  }
  return {};
}

std::string PropertyView::getString(const std::string& name, int index) const {
  return set_ ? set_->getString(name, index) : std::string();
}
int PropertyView::getInt(const std::string& name, int index) const { return set_ ? set_->getInt(name, index) : 0; }
double PropertyView::getDouble(const std::string& name, int index) const {
  return set_ ? set_->getDouble(name, index) : 0.0;
}

std::vector<std::string> PropertyView::strings(const std::string& name) const {
  if (!set_) return {};
  std::lock_guard<std::mutex> lock(set_->mutex);
  auto it = set_->props.find(name);
  return it == set_->props.end() ? std::vector<std::string>() : it->second.strings;
}

std::vector<int> PropertyView::ints(const std::string& name) const {
  if (!set_) return {};
  std::lock_guard<std::mutex> lock(set_->mutex);
  auto it = set_->props.find(name);
  return it == set_->props.end() ? std::vector<int>() : it->second.ints;
}

std::vector<double> PropertyView::doubles(const std::string& name) const {
  if (!set_) return {};
  std::lock_guard<std::mutex> lock(set_->mutex);
  auto it = set_->props.find(name);
  return it == set_->props.end() ? std::vector<double>() : it->second.doubles;
}

bool PropertyView::setByPlugin(const std::string& name) const {
  if (!set_) return false;
  std::lock_guard<std::mutex> lock(set_->mutex);
  auto it = set_->props.find(name);
  return it != set_->props.end() && it->second.setByPlugin;
}

std::vector<std::string> PropertyView::names() const {
  std::vector<std::string> result;
  if (!set_) return result;
  std::lock_guard<std::mutex> lock(set_->mutex);
  for (const auto& entry : set_->props) result.push_back(entry.first);
  return result;
}

}  // namespace ofxhost

// Property sets and the property suite. The suite is strict, as a careful host is: an unknown name
// answers kOfxStatErrUnknown, a value of the wrong type kOfxStatErrValue, an index past a fixed
// dimension kOfxStatErrBadIndex. Every write through the suite marks the property as set by the plug-in.
#include <cstring>

#include "HostImpl.h"

using Type = OfxPropertySetStruct::Type;

namespace {

// Writes value at index, first growing the vector when index is past its end, so the new slots in
// between take T's default value (0, 0.0, an empty string or null). Example: values {1} with index
// 3 becomes {1, 0, 0, value}. Callers must pass an index of zero or more.
template <class T>
void putAt(std::vector<T>& values, int index, const T& value) {
  if (index >= static_cast<int>(values.size())) values.resize(static_cast<std::size_t>(index) + 1);
  values[static_cast<std::size_t>(index)] = value;
}


// Where values of each C++ type live in a property.
template <class T>
struct Slot;
// Each specialization ties one C++ type to its Type tag and to pointers-to-member for the current
// and default vectors. The templates below can then pick the right vector at compile time, and a
// type without a specialization does not compile.
template <>
struct Slot<int> {
  static constexpr Type type = Type::Int;
  static constexpr auto values = &OfxPropertySetStruct::Property::ints;
  static constexpr auto defaults = &OfxPropertySetStruct::Property::defaultInts;
};
template <>
struct Slot<double> {
  static constexpr Type type = Type::Double;
  static constexpr auto values = &OfxPropertySetStruct::Property::doubles;
  static constexpr auto defaults = &OfxPropertySetStruct::Property::defaultDoubles;
};
template <>
struct Slot<std::string> {
  static constexpr Type type = Type::String;
  static constexpr auto values = &OfxPropertySetStruct::Property::strings;
  static constexpr auto defaults = &OfxPropertySetStruct::Property::defaultStrings;
};
template <>
struct Slot<void*> {
  static constexpr Type type = Type::Pointer;
  static constexpr auto values = &OfxPropertySetStruct::Property::pointers;
  static constexpr auto defaults = &OfxPropertySetStruct::Property::defaultPointers;
};

template <class T>
std::vector<T>& valuesOf(OfxPropertySetStruct::Property& p) {
  // Selects the vector for T through the pointer-to-member, whatever type the property itself has.
  return p.*Slot<T>::values;
}

template <class T>
constexpr Type typeOf() {
  return Slot<T>::type;
}

template <class T>
std::vector<T>& defaultsOf(OfxPropertySetStruct::Property& p) {
  return p.*Slot<T>::defaults;
}

// Defines a property with its default values; a dimension of 0 means any number of values.
template <class T>
void hostAdd(OfxPropertySetStruct& set, const std::string& name, int dimension, std::vector<T> values) {
  // The property is built outside the lock, so only the map insertion holds the set's mutex.
  OfxPropertySetStruct::Property p;
  p.type = typeOf<T>();
  p.fixedDimension = dimension;
  defaultsOf<T>(p) = std::move(values);
  // Copies the defaults into the current values so a new property starts at its defaults, and
  // propReset can restore them later.
  p.reset();
  std::lock_guard<std::mutex> lock(set.mutex);
  // Assigning replaces any property already under this name, including its values and its
  // setByPlugin flag.
  set.props[name] = std::move(p);
}

// A host-side read: a missing property or index gives the empty value.
template <class T>
T hostGet(const OfxPropertySetStruct& set, const std::string& name, int index) {
  std::lock_guard<std::mutex> lock(set.mutex);
  auto it = set.props.find(name);
  if (it == set.props.end()) return T();
  // valuesOf takes a non-const property, so constness is cast away here; the vector is only read.
  // p.type is not checked, so only the vector for T is consulted.
  auto& values = valuesOf<T>(const_cast<OfxPropertySetStruct::Property&>(it->second));
  // A negative index or one past the stored values, not past fixedDimension, reads as T().
  if (index < 0 || index >= static_cast<int>(values.size())) return T();
  return values[static_cast<std::size_t>(index)];
}

// A host-side write: adds the property with any number of values when it does not exist yet.
template <class T>
void hostPut(OfxPropertySetStruct& set, const std::string& name, const T& value, int index) {
  std::lock_guard<std::mutex> lock(set.mutex);
  auto it = set.props.find(name);
  if (it == set.props.end()) {
    OfxPropertySetStruct::Property p;
    p.type = typeOf<T>();
    // A property created here has an open dimension, so later suite writes may append to it. An
    // existing property keeps its type and fixedDimension.
    p.fixedDimension = 0;
    it = set.props.emplace(name, p).first;
  }
  // Host writes skip the type and dimension checks of setOne and leave setByPlugin and
  // pluginWrites untouched, so they are never reported as plug-in edits.
  putAt(valuesOf<T>(it->second), index, value);
}

}  // namespace

// Counts the values stored in the vector that matches type. For a fixed-dimension property this
// can be below fixedDimension.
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
  // Reached only for a type value outside the four enumerators.
  return 0;
}

// All four vectors are restored, not only the one for type. setByPlugin is left as it is;
// propReset sets it separately.
void OfxPropertySetStruct::Property::reset() {
  ints = defaultInts;
  doubles = defaultDoubles;
  strings = defaultStrings;
  pointers = defaultPointers;
}

// The mutex itself is not copied, so the new set gets its own. Only other's mutex is locked while
// props is copied.
OfxPropertySetStruct::OfxPropertySetStruct(const OfxPropertySetStruct& other) {
  std::lock_guard<std::mutex> lock(other.mutex);
  props = other.props;
}

OfxPropertySetStruct& OfxPropertySetStruct::operator=(const OfxPropertySetStruct& other) {
  if (this == &other) return *this;
  // The copy is made under other's lock and assigned under this set's lock. The two mutexes are
  // never held together, so a = b and b = a running at the same time cannot deadlock on lock
  // order.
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
  hostAdd(*this, name, dimension, std::move(values));
}

void OfxPropertySetStruct::addDouble(const std::string& name, int dimension, std::vector<double> values) {
  hostAdd(*this, name, dimension, std::move(values));
}

void OfxPropertySetStruct::addString(const std::string& name, int dimension, std::vector<std::string> values) {
  hostAdd(*this, name, dimension, std::move(values));
}

void OfxPropertySetStruct::addPointer(const std::string& name, void* value) {
  // A pointer property is fixed at one value, which is also its default.
  hostAdd(*this, name, 1, std::vector<void*>{value});
}

// Host-side getters never report an error. An unknown name, an index outside the stored values or
// a read of another type's vector all give T().
std::string OfxPropertySetStruct::getString(const std::string& name, int index) const {
  return hostGet<std::string>(*this, name, index);
}
int OfxPropertySetStruct::getInt(const std::string& name, int index) const { return hostGet<int>(*this, name, index); }
double OfxPropertySetStruct::getDouble(const std::string& name, int index) const {
  return hostGet<double>(*this, name, index);
}
void* OfxPropertySetStruct::getPointer(const std::string& name, int index) const {
  return hostGet<void*>(*this, name, index);
}

// Reports stored values, not the fixed dimension. Example: a property added with dimension 4 and
// defaults {1, 2} reports 2, and an unknown name reports 0.
int OfxPropertySetStruct::dimension(const std::string& name) const {
  std::lock_guard<std::mutex> lock(mutex);
  auto it = props.find(name);
  return it == props.end() ? 0 : it->second.size();
}


// Setters go through hostPut, so a missing name is created with an open dimension instead of being
// refused.
void OfxPropertySetStruct::setString(const std::string& name, const std::string& value, int index) {
  hostPut(*this, name, value, index);
}

void OfxPropertySetStruct::setInt(const std::string& name, int value, int index) { hostPut(*this, name, value, index); }

void OfxPropertySetStruct::setDouble(const std::string& name, double value, int index) {
  hostPut(*this, name, value, index);
}

void OfxPropertySetStruct::setPointer(const std::string& name, void* value, int index) {
  hostPut(*this, name, value, index);
}

// ---- the suite ----------------------------------------------------------------------------------------

namespace {

// The property `name` holding values of type T, or null with the status that says why not.
template <class T>
OfxPropertySetStruct::Property* findTyped(OfxPropertySetStruct& set, const char* name, OfxStatus* status) {
  // The caller must already hold set.mutex. Existence is checked before type, so an unknown name
  // gives kOfxStatErrUnknown even when the type would also mismatch.
  auto it = set.props.find(name);
  if (it == set.props.end()) {
    *status = kOfxStatErrUnknown;
    return nullptr;
  }
  if (it->second.type != typeOf<T>()) {
    *status = kOfxStatErrValue;
    return nullptr;
  }
  return &it->second;
}

template <class T>
OfxStatus setOne(OfxPropertySetHandle set, const char* name, int index, const T& value) {
  // A null handle or name is refused before any lock is taken.
  if (!set || !name) return kOfxStatErrBadHandle;
  std::lock_guard<std::mutex> lock(set->mutex);
  OfxStatus status = kOfxStatOK;
  OfxPropertySetStruct::Property* found = findTyped<T>(*set, name, &status);
  if (!found) return status;
  auto& p = *found;
  auto& values = valuesOf<T>(p);
  // Index checks come after the type check, so a write of the wrong type reports kOfxStatErrValue
  // even when its index is also out of range.
  if (index < 0) return kOfxStatErrBadIndex;
  // Example: with fixed dimension 2 and one stored value, index 1 is accepted and the vector grows
  // to two, while index 2 is refused.
  if (p.fixedDimension > 0 && index >= p.fixedDimension) return kOfxStatErrBadIndex;
  // With an open dimension and 2 stored values, index 2 appends and index 3 is refused, so open
  // properties never get gaps.
  if (p.fixedDimension == 0 && index > static_cast<int>(values.size())) return kOfxStatErrBadIndex;
  putAt(values, index, value);
  // Both marks change only after a successful write. pluginWrites counts each stored index, so an
  // N write of three values adds 3.
  p.setByPlugin = true;
  ++set->pluginWrites;
  return kOfxStatOK;
}

template <class T, class Out>
OfxStatus getOne(OfxPropertySetHandle set, const char* name, int index, Out* value) {
  if (!set || !name || !value) return kOfxStatErrBadHandle;
  std::lock_guard<std::mutex> lock(set->mutex);
  OfxStatus status = kOfxStatOK;
  OfxPropertySetStruct::Property* found = findTyped<T>(*set, name, &status);
  if (!found) return status;
  auto& values = valuesOf<T>(*found);
  // Reads must fall within the stored values, even when fixedDimension is larger.
  if (index < 0 || index >= static_cast<int>(values.size())) return kOfxStatErrBadIndex;
  // For strings the caller gets the stored string's own buffer. It stays valid only while that
  // string is left unchanged; a later write, reset or growth of the vector can invalidate it.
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
  // A null value is stored as an empty string.
  return setOne<std::string>(set, name, index, std::string(value ? value : ""));
}
OfxStatus propSetDouble(OfxPropertySetHandle set, const char* name, int index, double value) {
  return setOne<double>(set, name, index, value);
}
OfxStatus propSetInt(OfxPropertySetHandle set, const char* name, int index, int value) {
  return setOne<int>(set, name, index, value);
}
// The N forms are the single forms applied to indices 0 .. count-1.
template <class In, class Single>
OfxStatus forEachIndex(Single single, OfxPropertySetHandle set, const char* name, int count, In values) {
  // Stops at the first failing index and does not undo the earlier ones. Example: propSetIntN with
  // count 3 on a fixed-dimension 2 property stores indices 0 and 1, then returns
  // kOfxStatErrBadIndex. On an empty open property each index equals the current size, so all
  // three append. A count of zero or less writes nothing and returns kOfxStatOK.
  for (int i = 0; i < count; ++i)
    if (OfxStatus s = single(set, name, i, values[i]); s != kOfxStatOK) return s;
  return kOfxStatOK;
}

OfxStatus propSetPointerN(OfxPropertySetHandle set, const char* name, int count, void* const* value) {
  return forEachIndex(propSetPointer, set, name, count, value);
}
OfxStatus propSetStringN(OfxPropertySetHandle set, const char* name, int count, const char* const* value) {
  return forEachIndex(propSetString, set, name, count, value);
}
OfxStatus propSetDoubleN(OfxPropertySetHandle set, const char* name, int count, const double* value) {
  return forEachIndex(propSetDouble, set, name, count, value);
}
OfxStatus propSetIntN(OfxPropertySetHandle set, const char* name, int count, const int* value) {
  return forEachIndex(propSetInt, set, name, count, value);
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
template <class Out, class Single>
OfxStatus forEachOutput(Single single, OfxPropertySetHandle set, const char* name, int count, Out* values) {
  // As with writes, outputs before the failing index are already filled when an error is returned.
  for (int i = 0; i < count; ++i)
    if (OfxStatus s = single(set, name, i, &values[i]); s != kOfxStatOK) return s;
  return kOfxStatOK;
}

OfxStatus propGetPointerN(OfxPropertySetHandle set, const char* name, int count, void** value) {
  return forEachOutput(propGetPointer, set, name, count, value);
}
OfxStatus propGetStringN(OfxPropertySetHandle set, const char* name, int count, char** value) {
  return forEachOutput(propGetString, set, name, count, value);
}
OfxStatus propGetDoubleN(OfxPropertySetHandle set, const char* name, int count, double* value) {
  return forEachOutput(propGetDouble, set, name, count, value);
}
OfxStatus propGetIntN(OfxPropertySetHandle set, const char* name, int count, int* value) {
  return forEachOutput(propGetInt, set, name, count, value);
}
// Restores every default and sets setByPlugin, but pluginWrites is not increased.
OfxStatus propReset(OfxPropertySetHandle set, const char* name) {
  if (!set || !name) return kOfxStatErrBadHandle;
  std::lock_guard<std::mutex> lock(set->mutex);
  auto it = set->props.find(name);
  if (it == set->props.end()) return kOfxStatErrUnknown;
  it->second.reset();
  it->second.setByPlugin = true;
  return kOfxStatOK;
}
// The count is the number of stored values, as in Property::size, not fixedDimension.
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

// Positional initialization: the order must match the members of OfxPropertySuiteV1.
const OfxPropertySuiteV1 kPropertySuite = {
    propSetPointer, propSetString,  propSetDouble,  propSetInt,     propSetPointerN,  propSetStringN,
    propSetDoubleN, propSetIntN,    propGetPointer, propGetString,  propGetDouble,    propGetInt,
    propGetPointerN, propGetStringN, propGetDoubleN, propGetIntN,   propReset,        propGetDimension,
};

// ---- read-only view -------------------------------------------------------------------------------------

bool PropertyView::has(const std::string& name) const {
  // A view with no set answers false, empty or zero everywhere.
  if (!set_) return false;
  std::lock_guard<std::mutex> lock(set_->mutex);
  return set_->props.count(name) != 0;
}

// There is no lock here because set_->dimension takes the mutex itself. std::mutex is not
// recursive, so locking it here too would deadlock. The get functions below delegate the same way.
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

// Returns a copy of the strings vector, whatever the property's type; ints and doubles below work
// alike.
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

// True after a suite write or a propReset on that name. Host-side writes never set it.
bool PropertyView::setByPlugin(const std::string& name) const {
  if (!set_) return false;
  std::lock_guard<std::mutex> lock(set_->mutex);
  auto it = set_->props.find(name);
  return it != set_->props.end() && it->second.setByPlugin;
}

int PropertyView::pluginWrites() const {
  if (!set_) return 0;
  std::lock_guard<std::mutex> lock(set_->mutex);
  return set_->pluginWrites;
}

// Names come out in std::map order, ascending by string comparison.
std::vector<std::string> PropertyView::names() const {
  std::vector<std::string> result;
  if (!set_) return result;
  std::lock_guard<std::mutex> lock(set_->mutex);
  for (const auto& entry : set_->props) result.push_back(entry.first);
  return result;
}

}  // namespace ofxhost

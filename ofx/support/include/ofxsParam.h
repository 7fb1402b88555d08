// Parameters of the support layer: descriptors used while describing, and the handles an instance
// fetches to read and write values.
#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "ofxsCore.h"

namespace OFX {

class GroupParamDescriptor;
class GroupParam;
class ParamSet;

// ---- descriptors -------------------------------------------------------------------------------------

class ParamDescriptor {
 public:
  // Copies the name and keeps the type and the host's property handle; the setters below change
  // properties through that handle.
  ParamDescriptor(const std::string& name, ParamTypeEnum type, OfxPropertySetHandle props);
  virtual ~ParamDescriptor() = default;
  // Copying is removed; descriptors are owned through unique_ptr by ParamSetDescriptor and reached
  // only by pointer.
  ParamDescriptor(const ParamDescriptor&) = delete;
  ParamDescriptor& operator=(const ParamDescriptor&) = delete;

  const std::string& getName() const { return name_; }
  ParamTypeEnum getType() const { return type_; }
  const PropertySet& getPropertySet() const { return props_; }

  void setLabel(const std::string& label);
  void setLabels(const std::string& label, const std::string& shortLabel, const std::string& longLabel);
  void setHint(const std::string& hint);
  std::string getHint() const;
  void setScriptName(const std::string& name);
  // Takes the group descriptor itself, so the group must already be defined before a parameter can
  // be parented to it.
  void setParent(const GroupParamDescriptor& group);
  void setIsSecret(bool secret);
  void setEnabled(bool enabled);

 protected:
  // Protected so subclasses can write further properties through props_ without another accessor.
  std::string name_;
  ParamTypeEnum type_;
  PropertySet props_;
};

// Parameters that hold a value (every kind but group, page and push button).
class ValueParamDescriptor : public ParamDescriptor {
 public:
  using ParamDescriptor::ParamDescriptor;
  // Animation, persistence, evaluation and undo apply only to parameters that hold a value, so
  // these setters live here and not on ParamDescriptor.
  void setAnimates(bool animates);
  void setIsPersistant(bool persistent);
  void setEvaluateOnChange(bool evaluate);
  void setCanUndo(bool canUndo);
};

class IntParamDescriptor : public ValueParamDescriptor {
 public:
  // Takes no type argument, although the base constructor needs one, so this class supplies its
  // type itself.
  IntParamDescriptor(const std::string& name, OfxPropertySetHandle props);
  void setDefault(int value);
  // setRange bounds the values the host accepts, while setDisplayRange only bounds what a slider
  // shows.
  void setRange(int min, int max);
  void setDisplayRange(int min, int max);
};

// Shared by the double descriptors for increment and digits; it keeps the inherited constructor,
// so each subclass passes its own type.
class BaseDoubleParamDescriptor : public ValueParamDescriptor {
 public:
  using ValueParamDescriptor::ValueParamDescriptor;
  void setIncrement(double increment);
  void setDigits(int digits);
};

class DoubleParamDescriptor : public BaseDoubleParamDescriptor {
 public:
  DoubleParamDescriptor(const std::string& name, OfxPropertySetHandle props);
  void setDefault(double value);
  void setRange(double min, double max);
  void setDisplayRange(double min, double max);
};

class BooleanParamDescriptor : public ValueParamDescriptor {
 public:
  BooleanParamDescriptor(const std::string& name, OfxPropertySetHandle props);
  void setDefault(bool value);
};

// Worked example of appendOption: with the hint "Mode", appending "Fast" with hint "quick" gives
// "Mode\n\nFast: quick"; then appending "Slow" with hint "exact" gives "Mode\n\nFast: quick\nSlow:
// exact"; an option with an empty hint leaves the hint unchanged.
class ChoiceParamDescriptor : public ValueParamDescriptor {
 public:
  ChoiceParamDescriptor(const std::string& name, OfxPropertySetHandle props);
  // The default is an option index, counted from 0 in the order the options were appended.
  void setDefault(int index);
  // Appends an option. A non-empty option hint also extends the parameter's hint: a line feed when the
  // hint so far is not empty (two for option 0), then "<option>: <hint>". An order other than
  // kNoOptionOrder sets the option's display order.
  void appendOption(const std::string& option, const std::string& optionHint = std::string(),
                    int order = kNoOptionOrder);
  int getNOptions() const;
  // Removes the options so the list can be built again.
  void resetOptions();
};

class RGBAParamDescriptor : public ValueParamDescriptor {
 public:
  RGBAParamDescriptor(const std::string& name, OfxPropertySetHandle props);
  void setDefault(double r, double g, double b, double a);
};

class StringParamDescriptor : public ValueParamDescriptor {
 public:
  StringParamDescriptor(const std::string& name, OfxPropertySetHandle props);
  void setDefault(const std::string& value);
  void setStringType(StringTypeEnum type);
  // Meaningful only for a file-path string type chosen with setStringType.
  void setFilePathExists(bool exists);
};

// Derives from ParamDescriptor and not ValueParamDescriptor: a button holds no value, so it gets
// no animation or persistence setters.
class PushButtonParamDescriptor : public ParamDescriptor {
 public:
  PushButtonParamDescriptor(const std::string& name, OfxPropertySetHandle props);
};

// Also derives directly from ParamDescriptor, since a group holds no value.
class GroupParamDescriptor : public ParamDescriptor {
 public:
  GroupParamDescriptor(const std::string& name, OfxPropertySetHandle props);
  void setOpen(bool open);
};

class PageParamDescriptor : public ParamDescriptor {
 public:
  PageParamDescriptor(const std::string& name, OfxPropertySetHandle props);
  void addChild(const ParamDescriptor& param);
};

// Defines parameters on a descriptor's parameter set; owns the descriptor objects.
class ParamSetDescriptor {
 public:
  // paramSet_ stays null until a derived class calls setParamSetHandle.
  ParamSetDescriptor() = default;
  // Virtual because ImageEffectDescriptor derives from this class; destruction frees every
  // descriptor in defined_.
  virtual ~ParamSetDescriptor();
  ParamSetDescriptor(const ParamSetDescriptor&) = delete;
  ParamSetDescriptor& operator=(const ParamSetDescriptor&) = delete;

  // Each define call returns a pointer owned by defined_, valid while this object lives; the
  // caller must not delete it.
  IntParamDescriptor* defineIntParam(const std::string& name);
  DoubleParamDescriptor* defineDoubleParam(const std::string& name);
  BooleanParamDescriptor* defineBooleanParam(const std::string& name);
  ChoiceParamDescriptor* defineChoiceParam(const std::string& name);
  RGBAParamDescriptor* defineRGBAParam(const std::string& name);
  StringParamDescriptor* defineStringParam(const std::string& name);
  PushButtonParamDescriptor* definePushButtonParam(const std::string& name);
  GroupParamDescriptor* defineGroupParam(const std::string& name);
  PageParamDescriptor* definePageParam(const std::string& name);

  ParamDescriptor* getParamDescriptor(const std::string& name) const;

 protected:
  // Protected, so only a derived class such as ImageEffectDescriptor sets the handle the define
  // calls work on.
  void setParamSetHandle(OfxParamSetHandle handle) { paramSet_ = handle; }

 private:
  template <class T>
  T* define(const std::string& name, const char* ofxType);

  OfxParamSetHandle paramSet_ = nullptr;
  // std::map keeps its nodes in place, so pointers returned earlier survive later definitions.
  std::map<std::string, std::unique_ptr<ParamDescriptor>> defined_;
};

// ---- instance handles --------------------------------------------------------------------------------

class Param {
 public:
  // owner_ lets getParent fetch the group through the same cache; it is not owned and must outlive
  // this Param, which holds when that ParamSet owns the Param.
  Param(const ParamSet* owner, const std::string& name, ParamTypeEnum type, OfxParamHandle handle);
  virtual ~Param() = default;
  // Not copyable: the owning ParamSet hands out one object per name and frees it itself.
  Param(const Param&) = delete;
  Param& operator=(const Param&) = delete;

  const std::string& getName() const { return name_; }
  ParamTypeEnum getType() const { return type_; }
  OfxParamHandle getHandle() const { return handle_; }
  const PropertySet& getPropertySet() const { return props_; }

  std::string getLabel() const;
  void setLabel(const std::string& label);
  std::string getHint() const;
  void setHint(const std::string& hint);
  bool getIsSecret() const;
  void setIsSecret(bool secret);
  bool getIsEnable() const;
  void setEnabled(bool enabled);
  // The group named by the parent property, fetched through the owning parameter set; null without one.
  GroupParam* getParent() const;

 protected:
  const ParamSet* owner_;
  std::string name_;
  ParamTypeEnum type_;
  OfxParamHandle handle_;
  PropertySet props_;
};

// Key and animation queries make sense only for parameters that hold a value, so they are kept off
// Param.
class ValueParam : public Param {
 public:
  using Param::Param;
  bool getIsAnimating() const;
  bool getIsPersistant() const;
  bool getEvaluateOnChange() const;
  unsigned int getNumKeys() const;
  double getKeyTime(unsigned int nthKey) const;
  void deleteKeyAtTime(double time);
  void deleteAllKeys();
};

class IntParam : public ValueParam {
 public:
  using ValueParam::ValueParam;
  // Each value kind offers both an out-argument form and a returning form; the AtTime forms read
  // the value at a given time rather than the current one.
  void getValue(int& value) const;
  int getValue() const;
  void getValueAtTime(double time, int& value) const;
  int getValueAtTime(double time) const;
  void setValue(int value);
  void setValueAtTime(double time, int value);
  int getDefault() const;
};

class DoubleParam : public ValueParam {
 public:
  using ValueParam::ValueParam;
  void getValue(double& value) const;
  double getValue() const;
  void getValueAtTime(double time, double& value) const;
  double getValueAtTime(double time) const;
  void setValue(double value);
  void setValueAtTime(double time, double value);
  double getDefault() const;
  void getRange(double& min, double& max) const;
};

class BooleanParam : public ValueParam {
 public:
  using ValueParam::ValueParam;
  void getValue(bool& value) const;
  bool getValue() const;
  void getValueAtTime(double time, bool& value) const;
  bool getValueAtTime(double time) const;
  void setValue(bool value);
  void setValueAtTime(double time, bool value);
};

// The values are option indices, as with ChoiceParamDescriptor::setDefault.
class ChoiceParam : public ValueParam {
 public:
  using ValueParam::ValueParam;
  void getValue(int& index) const;
  int getValue() const;
  void getValueAtTime(double time, int& index) const;
  int getValueAtTime(double time) const;
  void setValue(int index);
  void setValueAtTime(double time, int index);
  int getNOptions() const;
  // option receives the text of the option at index.
  void getOption(int index, std::string& option) const;
};

class RGBAParam : public ValueParam {
 public:
  using ValueParam::ValueParam;
  void getValue(double& r, double& g, double& b, double& a) const;
  void getValueAtTime(double time, double& r, double& g, double& b, double& a) const;
  void setValue(double r, double g, double b, double a);
  void setValueAtTime(double time, double r, double g, double b, double a);
};

class StringParam : public ValueParam {
 public:
  using ValueParam::ValueParam;
  void getValue(std::string& value) const;
  std::string getValue() const;
  void getValueAtTime(double time, std::string& value) const;
  void setValue(const std::string& value);
  void setValueAtTime(double time, const std::string& value);
};

class PushButtonParam : public Param {
 public:
  using Param::Param;
};

class GroupParam : public Param {
 public:
  using Param::Param;
  bool getIsOpen() const;
  void setOpen(bool open);
};

class PageParam : public Param {
 public:
  using Param::Param;
};

// The parameters of one instance. Handles are fetched by name once, cached and owned here;
// a missing parameter or one of another kind raises.
class ParamSet {
 public:
  // paramSet_ stays null until a derived class calls setParamSetHandle.
  ParamSet() = default;
  // Frees every cached Param, so pointers from the fetch calls end with the set.
  virtual ~ParamSet();
  ParamSet(const ParamSet&) = delete;
  ParamSet& operator=(const ParamSet&) = delete;

  IntParam* fetchIntParam(const std::string& name) const;
  DoubleParam* fetchDoubleParam(const std::string& name) const;
  BooleanParam* fetchBooleanParam(const std::string& name) const;
  ChoiceParam* fetchChoiceParam(const std::string& name) const;
  RGBAParam* fetchRGBAParam(const std::string& name) const;
  StringParam* fetchStringParam(const std::string& name) const;
  PushButtonParam* fetchPushButtonParam(const std::string& name) const;
  GroupParam* fetchGroupParam(const std::string& name) const;
  PageParam* fetchPageParam(const std::string& name) const;

  bool paramExists(const std::string& name) const;
  ParamTypeEnum getParamType(const std::string& name) const;

  // Groups the writes between the two calls into one undo step named `name`.
  void beginEditBlock(const std::string& name);
  // Closes the block opened by a matching beginEditBlock.
  void endEditBlock();

 protected:
  void setParamSetHandle(OfxParamSetHandle handle) { paramSet_ = handle; }

 private:
  template <class T>
  T* fetch(const std::string& name, ParamTypeEnum type) const;

  OfxParamSetHandle paramSet_ = nullptr;
  // Mutable, like fetched_, because the fetch calls are const yet add to the cache; this lock
  // guards that cache.
  mutable std::mutex mutex_;
  // Owns each fetched Param; map nodes do not move, so returned pointers stay valid as more are
  // fetched.
  mutable std::map<std::string, std::unique_ptr<Param>> fetched_;
};

ParamTypeEnum mapParamTypeStringToEnum(const std::string& text);
const char* mapParamTypeEnumToString(ParamTypeEnum type);

}  // namespace OFX

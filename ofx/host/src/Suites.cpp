// The parameter, image-effect, memory, multi-thread and message suites.
#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "HostImpl.h"

namespace ofxhost {

namespace {

// ---- parameters ---------------------------------------------------------------------------------------

InstanceImpl* instanceOf(const OfxParamStruct* param) {
  // Walks from the parameter to its set, from the set to its owning effect and then to that
  // effect's instance. Any missing link gives null, so value calls on a parameter whose effect has
  // no instance return kOfxStatErrBadHandle.
  return param && param->owner && param->owner->owner ? param->owner->owner->instance : nullptr;
}

OfxStatus paramDefine(OfxParamSetHandle paramSet, const char* kind, const char* name, OfxPropertySetHandle* props) {
  if (!paramSet || !kind || !name) return kOfxStatErrBadHandle;
  // New parameters are refused on instance effects. A set with no owner is not refused here.
  if (paramSet->owner && paramSet->owner->isInstance) return kOfxStatErrUnsupported;
  if (paramSet->find(name)) return kOfxStatErrExists;
  // The parameter is heap-allocated, so the props pointer handed out below stays valid when the
  // params vector reallocates.
  auto param = std::make_unique<OfxParamStruct>();
  // When addParamDescriptorProperties rejects the kind, nothing is added and the unique_ptr frees
  // the parameter.
  if (!addParamDescriptorProperties(param->props, kind, name)) return kOfxStatErrUnknown;
  param->name = name;
  param->kind = kind;
  param->owner = paramSet;
  if (props) *props = &param->props;
  paramSet->params.push_back(std::move(param));
  return kOfxStatOK;
}

OfxStatus paramGetHandle(OfxParamSetHandle paramSet, const char* name, OfxParamHandle* param,
                         OfxPropertySetHandle* props) {
  if (!paramSet || !name) return kOfxStatErrBadHandle;
  OfxParamStruct* found = paramSet->find(name);
  if (!found) return kOfxStatErrUnknown;
  if (param) *param = found;
  if (props) *props = &found->props;
  return kOfxStatOK;
}

OfxStatus paramSetGetPropertySet(OfxParamSetHandle paramSet, OfxPropertySetHandle* props) {
  // A set with no owning effect has no property set to return.
  if (!paramSet || !paramSet->owner || !props) return kOfxStatErrBadHandle;
  *props = &paramSet->owner->props;
  return kOfxStatOK;
}

OfxStatus paramGetPropertySet(OfxParamHandle param, OfxPropertySetHandle* props) {
  if (!param || !props) return kOfxStatErrBadHandle;
  *props = &param->props;
  return kOfxStatOK;
}

// Reads the value at `time` into the caller's pointers, one per dimension.
OfxStatus readValue(OfxParamHandle param, double time, va_list args) {
  InstanceImpl* instance = instanceOf(param);
  if (!instance) return kOfxStatErrBadHandle;
  // failingReads forces kOfxStatFailed before any of the caller's pointers is read or written.
  if (param->failingReads) return kOfxStatFailed;
  bool isString = false;
  // n is the number of values the kind holds, and 0 marks a kind with no readable value.
  const int n = valueDimension(param->kind, &isString);
  if (n == 0) return kOfxStatErrUnsupported;
  if (isString) {
    // A few buffers per thread keep the returned text valid while the caller copies it.
    thread_local std::string buffers[8];
    thread_local int next = 0;
    // Uses a ring of eight thread-local buffers, so a returned pointer stays valid until eight
    // more string reads on the same thread. Example: the ninth read reuses buffers[0].
    std::string& buffer = buffers[next++ % 8];
    {
      std::lock_guard<std::mutex> lock(instance->valueMutex);
      // The text is copied under valueMutex because storeWrite changes the same values under that
      // lock.
      buffer = instance->textAt(*param, time);
    }
    *va_arg(args, char**) = const_cast<char*>(buffer.c_str());
    return kOfxStatOK;
  }
  std::vector<double> values;
  {
    std::lock_guard<std::mutex> lock(instance->valueMutex);
    // Only the copy is taken under the lock; conversion and output happen after it is released.
    values = instance->valueAt(*param, time);
  }
  const bool integer = isIntegerKind(param->kind);
  for (int i = 0; i < n; ++i) {
    // Missing dimensions are padded with 0.0.
    const double v = i < static_cast<int>(values.size()) ? values[static_cast<std::size_t>(i)] : 0.0;
    // For integer kinds the caller passes int pointers and values are rounded half away from zero
    // (2.5 gives 3, -2.5 gives -3). Other kinds take double pointers.
    if (integer) {
      *va_arg(args, int*) = static_cast<int>(std::lround(v));
    } else {
      *va_arg(args, double*) = v;
    }
  }
  return kOfxStatOK;
}

OfxStatus paramGetValue(OfxParamHandle param, ...) {
  InstanceImpl* instance = instanceOf(param);
  if (!instance) return kOfxStatErrBadHandle;
  double now = 0.0;
  {
    std::lock_guard<std::mutex> lock(instance->valueMutex);
    // The current time is read under the lock, and readValue locks again on its own, so the value
    // is for this snapshot of time.
    now = instance->time;
  }
  va_list args;
  va_start(args, param);
  const OfxStatus status = readValue(param, now, args);
  va_end(args);
  return status;
}

OfxStatus paramGetValueAtTime(OfxParamHandle param, OfxTime time, ...) {
  va_list args;
  va_start(args, time);
  const OfxStatus status = readValue(param, time, args);
  va_end(args);
  return status;
}

// Slope of the piecewise linear curve at `time`; zero for kinds that hold their value.
OfxStatus paramGetDerivative(OfxParamHandle param, OfxTime time, ...) {
  InstanceImpl* instance = instanceOf(param);
  if (!instance) return kOfxStatErrBadHandle;
  // Integer kinds and kinds that do not interpolate refuse derivatives.
  if (isIntegerKind(param->kind) || !interpolates(param->kind)) return kOfxStatErrUnsupported;
  const int n = valueDimension(param->kind, nullptr);
  std::vector<double> slope(static_cast<std::size_t>(n), 0.0);
  {
    std::lock_guard<std::mutex> lock(instance->valueMutex);
    // upper_bound finds the first key strictly after time, so a slope exists only when a key lies
    // at or before time and another after it. Example: keys 0→0 and 10→5 give 0.5 at times 0 and
    // 4. At time 10 or later, or before 0, the slope is 0.
    auto after = param->keys.upper_bound(time);
    if (after != param->keys.begin() && after != param->keys.end()) {
      auto before = std::prev(after);
      const double span = after->first - before->first;
      for (int i = 0; i < n; ++i)
        slope[static_cast<std::size_t>(i)] =
            (after->second[static_cast<std::size_t>(i)] - before->second[static_cast<std::size_t>(i)]) / span;
    }
  }
  va_list args;
  va_start(args, time);
  // The caller passes n double pointers, one per dimension.
  for (int i = 0; i < n; ++i) *va_arg(args, double*) = slope[static_cast<std::size_t>(i)];
  va_end(args);
  return kOfxStatOK;
}

OfxStatus paramGetIntegral(OfxParamHandle, OfxTime, OfxTime, ...) { return kOfxStatErrUnsupported; }

// Reads one value per dimension from the caller's arguments.
bool takeValue(const OfxParamStruct& param, va_list args, std::vector<double>* values, std::string* text) {
  bool isString = false;
  const int n = valueDimension(param.kind, &isString);
  if (n == 0) return false;
  if (isString) {
    // A null string is stored as empty.
    const char* raw = va_arg(args, const char*);
    *text = raw ? raw : "";
    return true;
  }
  const bool integer = isIntegerKind(param.kind);
  values->clear();
  // Integer kinds are read as int, the type an int argument keeps through varargs, and each value
  // is then stored as a double.
  for (int i = 0; i < n; ++i) values->push_back(integer ? va_arg(args, int) : va_arg(args, double));
  return true;
}

// Stores a write of the plug-in and reports it back at once, as hosts do.
OfxStatus storeWrite(OfxParamHandle param, bool timed, double time, va_list args) {
  InstanceImpl* instance = instanceOf(param);
  if (!instance) return kOfxStatErrBadHandle;
  std::vector<double> values;
  std::string text;
  // Arguments are parsed before any lock is taken; a kind with no value consumes none.
  if (!takeValue(*param, args, &values, &text)) return kOfxStatErrUnsupported;
  bool isString = false;
  // Called only to learn isString; the dimension is ignored.
  valueDimension(param->kind, &isString);
  double changeTime = time;
  {
    std::lock_guard<std::mutex> lock(instance->valueMutex);
    if (!timed) changeTime = instance->time;
    // A timed write always keys. An untimed write keys at the current time only when the parameter
    // already has keys, otherwise it replaces the static value. Example: keys at 0 and 10 plus
    // paramSetValue at time 5 adds a key at 5.
    const bool keyed = timed || (isString ? !param->textKeys.empty() : !param->keys.empty());
    if (isString) {
      if (keyed) {
        param->textKeys[changeTime] = text;
      } else {
        param->text = text;
      }
    } else if (keyed) {
      param->keys[changeTime] = values;
    } else {
      param->value = values;
    }
    if (keyed) instance->markAnimating(*param);
  }
  // The change is reported only for live instances, after valueMutex is released, with the key
  // time or the current time.
  if (!instance->live) return kOfxStatOK;
  instance->notifyChanged(kOfxTypeParameter, param->name, kOfxChangePluginEdited, changeTime);
  return kOfxStatOK;
}

OfxStatus paramSetValue(OfxParamHandle param, ...) {
  va_list args;
  va_start(args, param);
  const OfxStatus status = storeWrite(param, false, 0.0, args);
  va_end(args);
  return status;
}

OfxStatus paramSetValueAtTime(OfxParamHandle param, OfxTime time, ...) {
  va_list args;
  va_start(args, time);
  const OfxStatus status = storeWrite(param, true, time, args);
  va_end(args);
  return status;
}

std::vector<double> keyTimes(const OfxParamStruct& param) {
  std::vector<double> times;
  // Lists numeric keys first and then text keys, each in ascending time. The nth key and key index
  // in the functions below refer to this order.
  for (const auto& key : param.keys) times.push_back(key.first);
  for (const auto& key : param.textKeys) times.push_back(key.first);
  return times;
}

OfxStatus paramGetNumKeys(OfxParamHandle param, unsigned int* count) {
  InstanceImpl* instance = instanceOf(param);
  if (!instance || !count) return kOfxStatErrBadHandle;
  std::lock_guard<std::mutex> lock(instance->valueMutex);
  *count = static_cast<unsigned int>(keyTimes(*param).size());
  return kOfxStatOK;
}

OfxStatus paramGetKeyTime(OfxParamHandle param, unsigned int nth, OfxTime* time) {
  InstanceImpl* instance = instanceOf(param);
  if (!instance || !time) return kOfxStatErrBadHandle;
  std::lock_guard<std::mutex> lock(instance->valueMutex);
  const std::vector<double> times = keyTimes(*param);
  // nth at or past the key count gives kOfxStatErrBadIndex.
  if (nth >= times.size()) return kOfxStatErrBadIndex;
  *time = times[nth];
  return kOfxStatOK;
}

OfxStatus paramGetKeyIndex(OfxParamHandle param, OfxTime time, int direction, int* index) {
  InstanceImpl* instance = instanceOf(param);
  if (!instance || !index) return kOfxStatErrBadHandle;
  std::lock_guard<std::mutex> lock(instance->valueMutex);
  const std::vector<double> times = keyTimes(*param);
  *index = -1;
  for (std::size_t i = 0; i < times.size(); ++i) {
    // Direction 0 matches a key within 1e-9 of time, a positive direction matches keys after it
    // and a negative one keys before it. Example: keys 0, 5, 10 at time 6 give index 1 for -1,
    // index 2 for +1 and kOfxStatFailed for 0.
    const bool match = direction == 0   ? std::fabs(times[i] - time) < 1e-9
                       : direction > 0 ? times[i] > time
                                       : times[i] < time;
    if (match) {
      *index = static_cast<int>(i);
      // For a negative direction the loop keeps going, so the last earlier key wins.
      if (direction >= 0) break;
    }
  }
  return *index < 0 ? kOfxStatFailed : kOfxStatOK;
}

OfxStatus paramDeleteKey(OfxParamHandle param, OfxTime time) {
  InstanceImpl* instance = instanceOf(param);
  if (!instance) return kOfxStatErrBadHandle;
  std::lock_guard<std::mutex> lock(instance->valueMutex);
  // Keys are erased only on exact time equality, from both maps.
  const std::size_t erased = param->keys.erase(time) + param->textKeys.erase(time);
  // The parameter is marked animating even when nothing was erased.
  instance->markAnimating(*param);
  return erased ? kOfxStatOK : kOfxStatErrBadIndex;
}

OfxStatus paramDeleteAllKeys(OfxParamHandle param) {
  InstanceImpl* instance = instanceOf(param);
  if (!instance) return kOfxStatErrBadHandle;
  std::lock_guard<std::mutex> lock(instance->valueMutex);
  param->keys.clear();
  param->textKeys.clear();
  instance->markAnimating(*param);
  return kOfxStatOK;
}

OfxStatus paramCopy(OfxParamHandle, OfxParamHandle, OfxTime, OfxRangeD*) { return kOfxStatErrUnsupported; }

InstanceImpl* instanceOfSet(OfxParamSetHandle paramSet) {
  // Null when the set has no owning effect or the effect has no instance.
  return paramSet && paramSet->owner ? paramSet->owner->instance : nullptr;
}

OfxStatus paramEditBegin(OfxParamSetHandle paramSet, const char* name) {
  InstanceImpl* instance = instanceOfSet(paramSet);
  if (!instance) return kOfxStatErrBadHandle;
  std::lock_guard<std::mutex> lock(instance->recordMutex);
  // Each begin logs an entry with its name, a null name logged as empty, and raises the open
  // count.
  instance->edits.push_back({true, name ? name : ""});
  ++instance->openEdits;
  return kOfxStatOK;
}

OfxStatus paramEditEnd(OfxParamSetHandle paramSet) {
  InstanceImpl* instance = instanceOfSet(paramSet);
  if (!instance) return kOfxStatErrBadHandle;
  std::lock_guard<std::mutex> lock(instance->recordMutex);
  // An end with no open begin fails and logs nothing. Example: two begins followed by three ends
  // fail only on the third end.
  if (instance->openEdits == 0) return kOfxStatFailed;
  --instance->openEdits;
  instance->edits.push_back({false, ""});
  return kOfxStatOK;
}

// Positional initialization: the order must match the members of OfxParameterSuiteV1.
const OfxParameterSuiteV1 kParameterSuite = {
    paramDefine,        paramGetHandle,   paramSetGetPropertySet, paramGetPropertySet, paramGetValue,
    paramGetValueAtTime, paramGetDerivative, paramGetIntegral,    paramSetValue,       paramSetValueAtTime,
    paramGetNumKeys,    paramGetKeyTime,  paramGetKeyIndex,       paramDeleteKey,      paramDeleteAllKeys,
    paramCopy,          paramEditBegin,   paramEditEnd,
};

// ---- image effects ------------------------------------------------------------------------------------

OfxStatus getPropertySet(OfxImageEffectHandle effect, OfxPropertySetHandle* props) {
  if (!effect || !props) return kOfxStatErrBadHandle;
  *props = &effect->props;
  return kOfxStatOK;
}

OfxStatus getParamSet(OfxImageEffectHandle effect, OfxParamSetHandle* paramSet) {
  if (!effect || !paramSet) return kOfxStatErrBadHandle;
  *paramSet = &effect->paramSet;
  return kOfxStatOK;
}

OfxStatus clipDefine(OfxImageEffectHandle effect, const char* name, OfxPropertySetHandle* props) {
  if (!effect || !name) return kOfxStatErrBadHandle;
  // Clips can be defined only on effects not marked as instances.
  if (effect->isInstance) return kOfxStatErrUnsupported;
  if (effect->findClip(name)) return kOfxStatErrExists;
  // The clip is heap-allocated, so the props pointer stays valid as clips grows.
  auto clip = std::make_unique<OfxImageClipStruct>();
  clip->name = name;
  clip->owner = effect;
  addClipDescriptorProperties(clip->props, name);
  if (props) *props = &clip->props;
  effect->clips.push_back(std::move(clip));
  return kOfxStatOK;
}

OfxStatus clipGetHandle(OfxImageEffectHandle effect, const char* name, OfxImageClipHandle* clip,
                        OfxPropertySetHandle* props) {
  if (!effect || !name) return kOfxStatErrBadHandle;
  // Handles can be fetched only on instance effects.
  if (!effect->isInstance) return kOfxStatErrUnsupported;
  OfxImageClipStruct* found = effect->findClip(name);
  if (!found) return kOfxStatErrUnknown;
  if (clip) *clip = found;
  if (props) *props = &found->props;
  return kOfxStatOK;
}

OfxStatus clipGetPropertySet(OfxImageClipHandle clip, OfxPropertySetHandle* props) {
  if (!clip || !props) return kOfxStatErrBadHandle;
  *props = &clip->props;
  return kOfxStatOK;
}

// Only the output clip of the render running on this thread has an image.
OfxStatus clipGetImage(OfxImageClipHandle clip, OfxTime, const OfxRectD*, OfxPropertySetHandle* imageHandle) {
  if (!clip || !imageHandle || !clip->owner) return kOfxStatErrBadHandle;
  InstanceImpl* instance = clip->owner->instance;
  RenderTarget& target = currentRenderTarget();
  // An image is given only when this thread's render target belongs to the clip's instance, holds
  // an image and the clip is named Output.
  if (!instance || target.instance != instance || !target.image || clip->name != "Output") return kOfxStatFailed;
  // The noOutputImage fault option makes every fetch fail.
  if (instance->options.faults.noOutputImage) return kOfxStatFailed;
  Image& image = *target.image;
  auto props = std::make_unique<OfxPropertySetStruct>();
  props->addString(kOfxPropType, 1, {kOfxTypeImage});
  props->addString(kOfxImageEffectPropPixelDepth, 1, {""});
  props->addString(kOfxImageEffectPropComponents, 1, {""});
  // Pixel depth and components are declared empty just above and then filled by setImageFormat.
  setImageFormat(*props, image.depth(), image.layout());
  props->addString(kOfxImageEffectPropPreMultiplication, 1, {clip->props.getString(kOfxImageEffectPropPreMultiplication)});
  props->addDouble(kOfxImageEffectPropRenderScale, 2, {target.renderScale.x, target.renderScale.y});
  props->addDouble(kOfxImagePropPixelAspectRatio, 1, {image.pixelAspect()});
  props->addPointer(kOfxImagePropData, image.data());
  // Bounds and region of definition both cover the whole image at the origin.
  props->addInt(kOfxImagePropBounds, 4, {0, 0, image.width(), image.height()});
  props->addInt(kOfxImagePropRegionOfDefinition, 4, {0, 0, image.width(), image.height()});
  props->addInt(kOfxImagePropRowBytes, 1, {image.rowBytes()});
  props->addString(kOfxImagePropField, 1, {kOfxImageFieldNone});
  // The identifier comes from the Image's address, so fetches of the same Image share it.
  props->addString(kOfxImagePropUniqueIdentifier, 1, {std::to_string(reinterpret_cast<std::uintptr_t>(&image))});
  *imageHandle = props.get();
  std::lock_guard<std::mutex> lock(instance->imageMutex);
  // instance->images owns the property set, keyed by the handle itself, until clipReleaseImage
  // erases it.
  instance->images.emplace(props.get(), std::move(props));
  return kOfxStatOK;
}

OfxStatus clipReleaseImage(OfxPropertySetHandle imageHandle) {
  // Release uses this thread's render target, not the handle, to find the instance. A release on
  // another thread, or after the target is cleared, gives kOfxStatErrBadHandle.
  RenderTarget& target = currentRenderTarget();
  InstanceImpl* instance = target.instance;
  if (!instance || !imageHandle) return kOfxStatErrBadHandle;
  std::lock_guard<std::mutex> lock(instance->imageMutex);
  return instance->images.erase(imageHandle) ? kOfxStatOK : kOfxStatErrBadHandle;
}

OfxStatus clipGetRegionOfDefinition(OfxImageClipHandle clip, OfxTime, OfxRectD* bounds) {
  if (!clip || !bounds || !clip->owner || !clip->owner->instance) return kOfxStatErrBadHandle;
  const InstanceOptions& o = clip->owner->instance->options;
  *bounds = {0.0, 0.0, o.projectWidth, o.projectHeight};
  return kOfxStatOK;
}

// Never asks the plug-in to stop.
int abortRender(OfxImageEffectHandle) { return 0; }

// Image memory: a block with a lock count; the pointer stays put while the handle lives.
struct ImageMemory {
  void* data = nullptr;
  int locks = 0;
};

OfxStatus imageMemoryAlloc(OfxImageEffectHandle, size_t bytes, OfxImageMemoryHandle* handle) {
  if (!handle) return kOfxStatErrBadHandle;
  auto* memory = new (std::nothrow) ImageMemory;
  if (!memory) return kOfxStatErrMemory;
  // aligned_alloc needs a size that is a multiple of the alignment, so the request is rounded up.
  // Example: 100 bytes asks for 112.
  memory->data = std::aligned_alloc(16, (bytes + 15) / 16 * 16);
  if (!memory->data) {
    // On failure the record is freed too and the handle is set to null.
    delete memory;
    *handle = nullptr;
    return kOfxStatErrMemory;
  }
  *handle = reinterpret_cast<OfxImageMemoryHandle>(memory);
  return kOfxStatOK;
}

OfxStatus imageMemoryFree(OfxImageMemoryHandle handle) {
  if (!handle) return kOfxStatErrBadHandle;
  auto* memory = reinterpret_cast<ImageMemory*>(handle);
  // std::free matches aligned_alloc. The lock count is not consulted before freeing.
  std::free(memory->data);
  delete memory;
  return kOfxStatOK;
}

OfxStatus imageMemoryLock(OfxImageMemoryHandle handle, void** pointer) {
  if (!handle || !pointer) return kOfxStatErrBadHandle;
  auto* memory = reinterpret_cast<ImageMemory*>(handle);
  // The block never moves, so every lock returns the same pointer and the count is bookkeeping
  // only.
  ++memory->locks;
  *pointer = memory->data;
  return kOfxStatOK;
}

OfxStatus imageMemoryUnlock(OfxImageMemoryHandle handle) {
  if (!handle) return kOfxStatErrBadHandle;
  auto* memory = reinterpret_cast<ImageMemory*>(handle);
  // Unlocks past zero are ignored.
  if (memory->locks > 0) --memory->locks;
  return kOfxStatOK;
}

const OfxImageEffectSuiteV1 kImageEffectSuite = {
    getPropertySet, getParamSet,      clipDefine,      clipGetHandle,    clipGetPropertySet,
    clipGetImage,   clipReleaseImage, clipGetRegionOfDefinition, abortRender, imageMemoryAlloc,
    imageMemoryFree, imageMemoryLock, imageMemoryUnlock,
};

// ---- memory -------------------------------------------------------------------------------------------

OfxStatus memoryAlloc(void*, size_t bytes, void** data) {
  if (!data) return kOfxStatErrBadHandle;
  *data = std::malloc(bytes ? bytes : 1);
  return *data ? kOfxStatOK : kOfxStatErrMemory;
}

OfxStatus memoryFree(void* data) {
  // std::free accepts null, so freeing null also returns kOfxStatOK.
  std::free(data);
  return kOfxStatOK;
}

const OfxMemorySuiteV1 kMemorySuite = {memoryAlloc, memoryFree};

// ---- threads ------------------------------------------------------------------------------------------

thread_local unsigned int tlsThreadIndex = 0;
// These are per-thread, so a thread not started by multiThread reports index 0 and is not spawned.
thread_local bool tlsSpawned = false;
thread_local bool tlsInMultiThread = false;

OfxStatus multiThread(OfxThreadFunctionV1 func, unsigned int count, void* arg) {
  if (!func) return kOfxStatFailed;
  // A nested call from a spawned thread, or from the calling thread while its own multiThread
  // runs, is refused.
  if (tlsInMultiThread || tlsSpawned) return kOfxStatErrExists;
  // A count of 0 runs as one call on the calling thread.
  if (count == 0) count = 1;
  tlsInMultiThread = true;
  std::vector<std::thread> threads;
  try {
    // Spawned threads take indices 1 to count-1 and the caller takes 0. Example: count 4 starts
    // three threads with indices 1, 2 and 3.
    for (unsigned int i = 1; i < count; ++i)
      threads.emplace_back([func, i, count, arg] {
        tlsThreadIndex = i;
        tlsSpawned = true;
        func(i, count, arg);
      });
  } catch (...) {
    // If a thread cannot be started, the ones already running are joined, index 0 is never run and
    // the call fails.
    for (auto& t : threads) t.join();
    tlsInMultiThread = false;
    return kOfxStatFailed;
  }
  // The caller's share runs after the others start, and every thread is joined before the nesting
  // flag is cleared.
  func(0, count, arg);
  for (auto& t : threads) t.join();
  tlsInMultiThread = false;
  return kOfxStatOK;
}

OfxStatus multiThreadNumCPUs(unsigned int* count) {
  if (!count) return kOfxStatFailed;
  *count = std::max(1u, std::thread::hardware_concurrency());
  return kOfxStatOK;
}

OfxStatus multiThreadIndex(unsigned int* index) {
  if (!index) return kOfxStatFailed;
  *index = tlsThreadIndex;
  return kOfxStatOK;
}

int multiThreadIsSpawnedThread() { return tlsSpawned ? 1 : 0; }

struct HostMutex {
  // A recursive mutex lets one thread lock repeatedly; each lock needs a matching unlock from the
  // owning thread.
  std::recursive_mutex mutex;
};

OfxStatus mutexCreate(OfxMutexHandle* handle, int lockCount) {
  if (!handle) return kOfxStatErrBadHandle;
  auto* m = new HostMutex;
  // The new mutex starts locked lockCount times by the creating thread. Zero or a negative count
  // leaves it unlocked.
  for (int i = 0; i < lockCount; ++i) m->mutex.lock();
  *handle = reinterpret_cast<OfxMutexHandle>(m);
  return kOfxStatOK;
}

OfxStatus mutexDestroy(const OfxMutexHandle handle) {
  if (!handle) return kOfxStatErrBadHandle;
  delete reinterpret_cast<HostMutex*>(handle);
  return kOfxStatOK;
}

OfxStatus mutexLock(const OfxMutexHandle handle) {
  if (!handle) return kOfxStatErrBadHandle;
  reinterpret_cast<HostMutex*>(handle)->mutex.lock();
  return kOfxStatOK;
}

OfxStatus mutexUnLock(const OfxMutexHandle handle) {
  if (!handle) return kOfxStatErrBadHandle;
  reinterpret_cast<HostMutex*>(handle)->mutex.unlock();
  return kOfxStatOK;
}

OfxStatus mutexTryLock(const OfxMutexHandle handle) {
  if (!handle) return kOfxStatErrBadHandle;
  // try_lock fails only when another thread holds the mutex, since the owner may lock again.
  return reinterpret_cast<HostMutex*>(handle)->mutex.try_lock() ? kOfxStatOK : kOfxStatFailed;
}

const OfxMultiThreadSuiteV1 kMultiThreadSuite = {multiThread, multiThreadNumCPUs, multiThreadIndex,
                                                 multiThreadIsSpawnedThread, mutexCreate, mutexDestroy,
                                                 mutexLock, mutexUnLock, mutexTryLock};

// ---- messages -----------------------------------------------------------------------------------------

std::string format(const char* fmt, va_list args) {
  if (!fmt) return {};
  va_list copy;
  // The size pass uses a copy because a va_list consumed by one vsnprintf cannot be reused for the
  // second.
  va_copy(copy, args);
  const int n = std::vsnprintf(nullptr, 0, fmt, copy);
  va_end(copy);
  if (n <= 0) return {};
  std::string text(static_cast<std::size_t>(n), '\0');
  // The extra byte leaves room for the terminator. Example: "%d items" with 42 measures 8 and
  // fills 8 characters.
  std::vsnprintf(text.data(), text.size() + 1, fmt, args);
  return text;
}

OfxStatus record(void* handle, const char* type, const char* id, const std::string& text, bool persistent) {
  // Null type or id are recorded as empty, and a question is recorded before it fails.
  MessageRecord message{type ? type : "", id ? id : "", text, persistent};
  // The handle is treated as an effect. With an instance the message goes to its log, else to the
  // plugin, and with neither it is dropped.
  auto* effect = static_cast<OfxImageEffectStruct*>(handle);
  if (effect && effect->instance) {
    std::lock_guard<std::mutex> lock(effect->instance->recordMutex);
    effect->instance->messages.push_back(message);
  } else if (effect && effect->plugin) {
    effect->plugin->recordMessage(message);
  }
  // No one can answer a question in this host.
  if (message.type == kOfxMessageQuestion) return kOfxStatFailed;
  return kOfxStatOK;
}

OfxStatus message(void* handle, const char* type, const char* id, const char* fmt, ...) {
  va_list args;
  va_start(args, fmt);
  const std::string text = format(fmt, args);
  va_end(args);
  // A null handle is allowed here: nothing is recorded and the usual status is returned.
  return record(handle, type, id, text, false);
}

OfxStatus setPersistentMessage(void* handle, const char* type, const char* id, const char* fmt, ...) {
  if (!handle) return kOfxStatErrBadHandle;
  va_list args;
  va_start(args, fmt);
  const std::string text = format(fmt, args);
  va_end(args);
  return record(handle, type, id, text, true);
}

OfxStatus clearPersistentMessage(void* handle) {
  if (!handle) return kOfxStatErrBadHandle;
  // Clearing is recorded as a persistent message with empty type, id and text.
  return record(handle, "", "", "", true);
}

const OfxMessageSuiteV2 kMessageSuite = {message, setPersistentMessage, clearPersistentMessage};

}  // namespace

RenderTarget& currentRenderTarget() {
  // Each thread gets its own default-constructed target for its lifetime, so image calls see only
  // their own thread's render.
  thread_local RenderTarget target;
  return target;
}

const void* fetchSuite(OfxPropertySetHandle, const char* name, int version) {
  // An unknown name or version gives null. The returned tables are static and outlive every
  // caller.
  if (!name) return nullptr;
  const std::string suite = name;
  if (suite == kOfxPropertySuite && version == 1) return &kPropertySuite;
  if (suite == kOfxParameterSuite && version == 1) return &kParameterSuite;
  if (suite == kOfxImageEffectSuite && version == 1) return &kImageEffectSuite;
  if (suite == kOfxMemorySuite && version == 1) return &kMemorySuite;
  if (suite == kOfxMultiThreadSuite && version == 1) return &kMultiThreadSuite;
  // Version 2 of the message suite begins with version 1, so one table serves both.
  if (suite == kOfxMessageSuite && (version == 1 || version == 2)) return &kMessageSuite;
  return nullptr;
}

}  // namespace ofxhost

/* OpenFX property suite: typed, indexed values on every object handle. */
#ifndef ORBITERRA_OFX_PROPERTY_H
#define ORBITERRA_OFX_PROPERTY_H

#include "ofxCore.h"

#ifdef __cplusplus
extern "C" {
#endif

/* This name is passed to fetchSuite; with version 1, the result is cast to OfxPropertySuiteV1. */
#define kOfxPropertySuite "OfxPropertySuite"

/* Members in the order of the standard's version 1 table. */
typedef struct OfxPropertySuiteV1 {
  /* index picks one element of a multi-valued property; for example, index 2 of a 4-double
     RectD-style property is x2. */
  OfxStatus (*propSetPointer)(OfxPropertySetHandle properties, const char* property, int index, void* value);
  OfxStatus (*propSetString)(OfxPropertySetHandle properties, const char* property, int index, const char* value);
  OfxStatus (*propSetDouble)(OfxPropertySetHandle properties, const char* property, int index, double value);
  OfxStatus (*propSetInt)(OfxPropertySetHandle properties, const char* property, int index, int value);
  /* The N variants move count elements starting at index 0; setting a rectangle takes count 4 and
     an array of four values. */
  OfxStatus (*propSetPointerN)(OfxPropertySetHandle properties, const char* property, int count, void* const* value);
  OfxStatus (*propSetStringN)(OfxPropertySetHandle properties, const char* property, int count,
                              const char* const* value);
  OfxStatus (*propSetDoubleN)(OfxPropertySetHandle properties, const char* property, int count, const double* value);
  OfxStatus (*propSetIntN)(OfxPropertySetHandle properties, const char* property, int count, const int* value);
  OfxStatus (*propGetPointer)(OfxPropertySetHandle properties, const char* property, int index, void** value);
  /* The string comes back as a pointer supplied by the host; the plug-in receives it through value
     and does not allocate it. */
  OfxStatus (*propGetString)(OfxPropertySetHandle properties, const char* property, int index, char** value);
  OfxStatus (*propGetDouble)(OfxPropertySetHandle properties, const char* property, int index, double* value);
  OfxStatus (*propGetInt)(OfxPropertySetHandle properties, const char* property, int index, int* value);
  OfxStatus (*propGetPointerN)(OfxPropertySetHandle properties, const char* property, int count, void** value);
  OfxStatus (*propGetStringN)(OfxPropertySetHandle properties, const char* property, int count, char** value);
  OfxStatus (*propGetDoubleN)(OfxPropertySetHandle properties, const char* property, int count, double* value);
  OfxStatus (*propGetIntN)(OfxPropertySetHandle properties, const char* property, int count, int* value);
  /* propReset restores one property of the set to its default value. */
  OfxStatus (*propReset)(OfxPropertySetHandle properties, const char* property);
  /* propGetDimension reports how many elements a property holds, which gives the count needed by
     the N getters. */
  OfxStatus (*propGetDimension)(OfxPropertySetHandle properties, const char* property, int* count);
} OfxPropertySuiteV1;

#ifdef __cplusplus
}
#endif

#endif

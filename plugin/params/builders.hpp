#pragma once
// Builders for the parameter patterns that repeat: the easing options, the
// custom Bézier curve controls and the read-only help texts.

#include "ofx_fwd.hpp"
#include "params/param_table.hpp"

#include <span>

// Appends the 32 easing curves as options; an option's index is the curve's value.
void appendEasings(OFX::ChoiceParamDescriptor* choice);

// One of the four values of a custom curve: `suffix` follows the prefix in its id.
struct CurvePoint {
    const char* suffix;
    const char* label;
    double def;
    params::Range range;
};
std::span<const CurvePoint> curvePoints();

// The switch `prefix`CustomCurve and its four values `prefix`BezierX1, Y1, X2, Y2.
void customCurveControls(OFX::ImageEffectDescriptor& desc, OFX::PageParamDescriptor* page,
                         OFX::GroupParamDescriptor* group, const char* prefix, const char* labelPrefix);

// One multi-line help text that is shown, never stored and never evaluated.
void helpLine(OFX::ImageEffectDescriptor& desc, OFX::PageParamDescriptor* page, OFX::GroupParamDescriptor* group,
              const char* name, const char* label, const char* text);

#include "instance/param_readers.hpp"

#include <ofxsParam.h>

#include <algorithm>
#include <cmath>

#include "instance/orbiterra_plugin.hpp"
#include "params/declared_ranges.hpp"

namespace {

// The value at `time`, or the fallback for a null handle or a read the host fails.
template <class Value, class Param>
Value readAt(Param* param, double time, Value fallback) {
    if (!param) return fallback;
    try {
        Value value = fallback;
        param->getValueAtTime(time, value);
        return value;
    } catch (...) {
        return fallback;
    }
}

// Held to the declared range: a host need not enforce it, and values far beyond it (a star count
// of two billion) would stall the frame. A null handle gave the fallback, which is kept.
double withinRange(const OFX::Param* param, double value) {
    const params::Range* range = param ? params::declaredRange(param->getName()) : nullptr;
    return range && !std::isnan(value) ? std::clamp(value, range->min, range->max) : value;
}

}  // namespace

double pget(OFX::DoubleParam* param, double time, double fallback) {
    const double value = readAt(param, time, fallback);
    return std::isfinite(value) ? withinRange(param, value) : fallback;
}

double pgetProgress(OFX::DoubleParam* param, double time, double fallback) {
    const double value = readAt(param, time, fallback);
    return std::isnan(value) ? 0.0 : withinRange(param, value);
}

bool pget(OFX::BooleanParam* param, double time, bool fallback) { return readAt(param, time, fallback); }

int pchoice(OFX::ChoiceParam* param, double time, int fallback) { return readAt(param, time, fallback); }

int pint(OFX::IntParam* param, double time, int fallback) {
    return static_cast<int>(withinRange(param, readAt(param, time, fallback)));
}

std::string pstr(OFX::StringParam* param, double time) { return readAt(param, time, std::string()); }

ot::Rgba OrbiterraPlugin::fetchRgba(OFX::RGBAParam* param, double time) const {
    double r = 1.0, g = 1.0, b = 1.0, a = 1.0;
    if (param) {
        try {
            param->getValueAtTime(time, r, g, b, a);
        } catch (...) {
            // The components the failed read left alone stay 1.
        }
    }
    auto finite = [](double c) { return std::isfinite(c) ? c : 1.0; };
    return {finite(r), finite(g), finite(b), finite(a)};
}

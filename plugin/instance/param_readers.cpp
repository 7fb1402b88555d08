#include "instance/param_readers.hpp"

#include <ofxsParam.h>

#include <cmath>

#include "instance/orbiterra_plugin.hpp"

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

}  // namespace

double pget(OFX::DoubleParam* param, double time, double fallback) {
    const double value = readAt(param, time, fallback);
    return std::isfinite(value) ? value : fallback;
}

bool pget(OFX::BooleanParam* param, double time, bool fallback) { return readAt(param, time, fallback); }

int pchoice(OFX::ChoiceParam* param, double time, int fallback) { return readAt(param, time, fallback); }

int pint(OFX::IntParam* param, double time, int fallback) { return readAt(param, time, fallback); }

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

#include "instance/param_readers.hpp"

#include <ofxsParam.h>

#include <cmath>

#include "instance/orbiterra_plugin.hpp"

double pget(OFX::DoubleParam* param, double time, double fallback) {
    if (!param) return fallback;
    try {
        double value = fallback;
        param->getValueAtTime(time, value);
        return std::isfinite(value) ? value : fallback;
    } catch (...) {
        return fallback;
    }
}

bool pget(OFX::BooleanParam* param, double time, bool fallback) {
    if (!param) return fallback;
    try {
        bool value = fallback;
        param->getValueAtTime(time, value);
        return value;
    } catch (...) {
        return fallback;
    }
}

int pchoice(OFX::ChoiceParam* param, double time, int fallback) {
    if (!param) return fallback;
    try {
        int value = fallback;
        param->getValueAtTime(time, value);
        return value;
    } catch (...) {
        return fallback;
    }
}

int pint(OFX::IntParam* param, double time, int fallback) {
    if (!param) return fallback;
    try {
        int value = fallback;
        param->getValueAtTime(time, value);
        return value;
    } catch (...) {
        return fallback;
    }
}

std::string pstr(OFX::StringParam* param, double time) {
    if (!param) return {};
    try {
        std::string value;
        param->getValueAtTime(time, value);
        return value;
    } catch (...) {
        return {};
    }
}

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

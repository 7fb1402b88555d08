// The visibility pass: the rules of every recorded control, written to the host's secret flags
// only where they change.

#include <map>
#include <string>

#include "instance/orbiterra_plugin.hpp"
#include "instance/param_readers.hpp"
#include "instance/visibility_rules.hpp"

namespace {

// The value of a controller at `time` by its kind; false when the kind holds no such value.
bool readController(OFX::Param* param, double time, double* value) {
    switch (param->getType()) {
    case OFX::eDoubleParam: *value = static_cast<OFX::DoubleParam*>(param)->getValueAtTime(time); return true;
    case OFX::eChoiceParam: *value = static_cast<OFX::ChoiceParam*>(param)->getValueAtTime(time); return true;
    case OFX::eBooleanParam:
        *value = static_cast<OFX::BooleanParam*>(param)->getValueAtTime(time) ? 1.0 : 0.0;
        return true;
    default: return false;
    }
}

bool holdsValue(const OFX::Param* param) {
    const auto type = param->getType();
    return type != OFX::ePushButtonParam && type != OFX::eGroupParam && type != OFX::ePageParam;
}

// Sets the secret flag when it differs; a failed query still writes, a failed write is let go.
void setSecret(OFX::Param* param, bool secret) {
    bool current = !secret;
    try {
        current = param->getIsSecret();
    } catch (...) {
        current = !secret;
    }
    if (current == secret) return;
    try {
        param->setIsSecret(secret);
    } catch (...) {
    }
}

}  // namespace

void OrbiterraPlugin::updateVisibility(double time) {
    ot::inspector::State state;
    if (inspectorWorkspaceParam && inspectorDetailParam) {
        try {
            state.workspace = inspectorWorkspaceParam->getValueAtTime(0.0);
        } catch (...) {
            state.workspace = 8;
        }
        try {
            state.detail = inspectorDetailParam->getValueAtTime(0.0);
        } catch (...) {
            state.detail = 1;
        }
    }
    for (const InspectorControl& control : inspectorControls) {
        if (holdsValue(control.param)) {
            try {
                if (static_cast<OFX::ValueParam*>(control.param)->getIsAnimating()) state.animating.insert(control.name);
            } catch (...) {
                state.animating.insert(control.name);
            }
        }
        if (!ot::inspector::refreshes(control.name)) continue;
        try {
            double value = 0.0;
            if (readController(control.param, time, &value)) state.values[control.name] = value;
        } catch (...) {
            state.animating.insert(control.name);
        }
    }

    if (routeStationsParam) {
        bool enabled = true;
        try {
            enabled = !routeModeParam || routeModeParam->getValueAtTime(time) != 2;
        } catch (...) {
            enabled = true;
        }
        try {
            if (routeStationsParam->getIsEnable() != enabled) routeStationsParam->setEnabled(enabled);
        } catch (...) {
        }
    }

    // Groups in the order first met; each shown while any recorded member is.
    std::vector<std::pair<OFX::GroupParam*, bool>> groups;
    for (const InspectorControl& control : inspectorControls) {
        const bool shown = ot::inspector::visible(control.name, control.parentName, state);
        setSecret(control.param, !shown);
        if (control.parent == nullptr) continue;
        auto it = std::find_if(groups.begin(), groups.end(), [&](const auto& g) { return g.first == control.parent; });
        if (it == groups.end()) {
            groups.emplace_back(control.parent, shown);
        } else {
            it->second = it->second || shown;
        }
    }
    for (const auto& [group, anyShown] : groups) setSecret(group, !anyShown);
}

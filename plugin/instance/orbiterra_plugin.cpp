/*
 * Builds the effect instance. It fetches the output clip, then walks fetchTable, putting each
 * parameter in its member slot and recording it for the inspector. The eight curve values are
 * fetched in their own loop, just before row bezierFetchRow. A parameter that is missing or of
 * another kind is logged and left null instead of stopping construction. Only after every fetch
 * are the region and the route loaded and the status texts written, since those steps read the
 * fetched handles.
 */
#include "instance/orbiterra_plugin.hpp"

#include <ofxsParam.h>

#include <exception>

#include "ot/log.hpp"

namespace {

// Only declared. The seven specializations below are the kinds a slot can have, and any other type
// fails to link.
template <class T>
T* fetchKind(const OFX::ParamSet& set, const std::string& id);
template <>
OFX::DoubleParam* fetchKind(const OFX::ParamSet& set, const std::string& id) { return set.fetchDoubleParam(id); }
template <>
OFX::BooleanParam* fetchKind(const OFX::ParamSet& set, const std::string& id) { return set.fetchBooleanParam(id); }
template <>
OFX::RGBAParam* fetchKind(const OFX::ParamSet& set, const std::string& id) { return set.fetchRGBAParam(id); }
template <>
OFX::StringParam* fetchKind(const OFX::ParamSet& set, const std::string& id) { return set.fetchStringParam(id); }
template <>
OFX::ChoiceParam* fetchKind(const OFX::ParamSet& set, const std::string& id) { return set.fetchChoiceParam(id); }
template <>
OFX::PushButtonParam* fetchKind(const OFX::ParamSet& set, const std::string& id) {
    return set.fetchPushButtonParam(id);
}
template <>
OFX::IntParam* fetchKind(const OFX::ParamSet& set, const std::string& id) { return set.fetchIntParam(id); }

// Fetches one parameter into `slot`; a parameter the host lacks, or holds as another kind, leaves it null.
template <class T>
void fetchOne(const OFX::ParamSet& set, const std::string& id, T*& slot) {
    // Catches every exception, so one bad parameter costs only its own slot and a log line.
    try {
        slot = fetchKind<T>(set, id);
    } catch (...) {
        slot = nullptr;
        ot::logWrite("ERROR",
                     "Parameter '%s' fehlt. Sehr wahrscheinlich ein Node aus einer älteren Version — bitte ein "
                     "frisches Node anlegen.",
                     id.c_str());
    }
}

}  // namespace

OrbiterraPlugin::OrbiterraPlugin(OfxImageEffectHandle handle) : OFX::ImageEffect(handle) {
    // A host that lacks the output clip gets no instance: the fetch raises.
    outputClip = fetchClip("Output");

    // Rows are fetched in table order, and inspectorControls gets its entries in the same order.
    for (size_t row = 0; row < fetchTable.size(); ++row) {
        // Tested before the row is fetched, so the curve values land after row 49 and before row
        // 50.
        if (row == bezierFetchRow) {
            for (size_t i = 0; i < bezierSuffixes.size(); ++i) {
                fetchOne(*this, std::string("flyBezier") + bezierSuffixes[i], flyBezierParams[i]);
                // A null slot is passed along too; rememberInspectorParam ignores it.
                rememberInspectorParam(flyBezierParams[i]);
                fetchOne(*this, std::string("routeBezier") + bezierSuffixes[i], routeBezierParams[i]);
                rememberInspectorParam(routeBezierParams[i]);
            }
        }
        fetchInto(fetchTable[row].id, fetchTable[row].member);
    }

    // Runs after the fetches because it reads handles. reloadWorldRoute(false) prefers the packed
    // text stored in the project, and updateRoadInfo then reads the route that call published.
    reloadRegion();
    reloadWorldRoute(false);
    updateRoadInfo();
    updateColourListStatus(0.0);
    updateVisibility(0.0);
}

OrbiterraPlugin::~OrbiterraPlugin() = default;

void OrbiterraPlugin::fetchInto(const std::string& id, const HandleMember& member) {
    std::visit(
        [&](auto pointer) {
            // this->*pointer names the member itself, so fetchOne writes the handle straight into
            // it.
            auto& slot = this->*pointer;
            fetchOne(*this, id, slot);
            // The typed handle converts to OFX::Param* in this call.
            rememberInspectorParam(slot);
        },
        member);
}

void OrbiterraPlugin::rememberInspectorParam(OFX::Param* param) {
    if (!param) return;
    OFX::GroupParam* parent = nullptr;
    // A getParent that throws is treated as no parent group.
    try {
        parent = param->getParent();
    } catch (...) {
        parent = nullptr;
    }
    // A failure while recording skips only this entry and logs a warning.
    try {
        InspectorControl control;
        control.param = param;
        control.name = param->getName();
        control.parentName = parent ? parent->getName() : std::string();
        control.parent = parent;
        inspectorControls.push_back(std::move(control));
    } catch (...) {
        ot::logWrite("WARN ", "Inspector: Parameter konnte nicht fuer die Anordnung erfasst werden");
    }
}

void OrbiterraPlugin::getClipPreferences(OFX::ClipPreferencesSetter& setter) {
    setter.setOutputPremultiplication(OFX::eImagePreMultiplied);
}

// Registration of the one effect and the factory's module-level actions.

#include "factory/describe.hpp"
#include "factory/effect_id.hpp"
#include "instance/orbiterra_plugin.hpp"
#include "resources/resource_path.hpp"
#include "resources/ui_text.hpp"

#include "ot/log.hpp"
#include "otui/preference.hpp"

#include <ofxsImageEffect.h>

#include <exception>
#include <new>

namespace {

// Passed to ot::logOpen at load, so every log begins with this text.
constexpr const char* kVersionText = "0.5.3 (Ruhige Kamerabahn und mehrsprachige Oberfläche)";

// eNativeOriginUnknown and any value outside the switch both end at "?".
const char* originName(OFX::NativeOriginEnum origin) {
    switch (origin) {
    case OFX::eNativeOriginBottomLeft:
        return "unten-links";
    case OFX::eNativeOriginTopLeft:
        return "oben-links";
    case OFX::eNativeOriginCenter:
        return "mitte";
    case OFX::eNativeOriginUnknown:
        break;
    }
    return "?";
}

// The names are indexed by enum value minus one, so context values 1 to 6 must follow this order:
// 1 gives "Generator", 6 gives "Retimer", and anything else gives "unbekannt".
const char* contextName(OFX::ContextEnum context) {
    static constexpr const char* kNames[] = {"Generator", "Filter", "Transition", "Paint", "General", "Retimer"};
    const int value = static_cast<int>(context);
    return value >= 1 && value <= 6 ? kNames[value - 1] : "unbekannt";
}

class OrbiterraFactory : public OFX::PluginFactoryHelper<OrbiterraFactory> {
public:
    OrbiterraFactory() : OFX::PluginFactoryHelper<OrbiterraFactory>(kEffectId, kEffectMajorVersion, kEffectMinorVersion) {}

    // The log is opened first so that the host lines below have a place to go; a host without a
    // description only produces a warning.
    void load() override {
        ot::logOpen(kVersionText);
        const OFX::ImageEffectHostDescription* host = OFX::getImageEffectHostDescription();
        if (host == nullptr) {
            ot::logWrite("WARN ", "Host: keine Beschreibung verfuegbar");
        } else {
            ot::logWrite("INFO ", "Host: %s / %s  Version %s  OFX-API %d.%d", host->hostName.c_str(),
                         host->hostLabel.c_str(), host->versionLabel.c_str(), host->APIVersionMajor,
                         host->APIVersionMinor);
            ot::logWrite("INFO ", "Host: maxParameter=%d maxSeiten=%d", host->maxParameters, host->maxPages);
            ot::logWrite("INFO ", "Host: Ursprung=%s tiles=%d multiRes=%d mehrfachPAR=%d",
                         originName(host->nativeOrigin), host->supportsTiles ? 1 : 0,
                         host->supportsMultiResolution ? 1 : 0, host->supportsMultipleClipPARs ? 1 : 0);
        }
        // resourcePath("") logs the base directory, and "fonts/" the font directory beneath it.
        ot::logWrite("INFO ", "Datensaetze erwartet unter: %s", resourcePath("").c_str());
        ot::logWrite("INFO ", "Schriften erwartet unter: %s", resourcePath("fonts/").c_str());
    }

    // The last message is written before logClose.
    void unload() override {
        ot::logWrite("INFO ", "Orbiterra entladen");
        ot::logClose();
    }

    void describe(OFX::ImageEffectDescriptor& desc) override {
        runDescribeAction("describe", [&] { describeEffect(desc); });
    }

    // The context is ignored: every context gets the same clips and parameters.
    void describeInContext(OFX::ImageEffectDescriptor& desc, OFX::ContextEnum /*context*/) override {
        runDescribeAction("describeInContext", [&] { describeClipsAndParams(desc); });
    }

    // No exception reaches the host from here: a failure while saving the language or constructing
    // the plugin is logged, and null is returned.
    OFX::ImageEffect* createInstance(OfxImageEffectHandle handle, OFX::ContextEnum context) override {
        ot::logWrite("INFO ", "Instanz angelegt, Kontext = %s", contextName(context));
        try {
            otui::persistInitialLanguage(otui::Product::Edition2D);
            return new OrbiterraPlugin(handle);
        } catch (const std::exception& e) {
            ot::logWrite("ERROR", "createInstance: Ausnahme gefangen: %s", e.what());
        } catch (...) {
            ot::logWrite("ERROR", "createInstance: unbekannte Ausnahme gefangen");
        }
        return nullptr;
    }

private:
    // A description cut short must not reach the host as complete: the failure
    // is logged and the action reports it.
    template <class Action>
    static void runDescribeAction(const char* name, Action action) {
        try {
            action();
            return;
        } catch (const std::exception& e) {
            ot::logWrite("ERROR", "%s: Ausnahme gefangen: %s", name, e.what());
        } catch (...) {
            ot::logWrite("ERROR", "%s: unbekannte Ausnahme gefangen", name);
        }
        // Only reached after an exception; its type and message end up in the log, and the host
        // sees only kOfxStatFailed.
        throw OFX::Exception::Suite(kOfxStatFailed);
    }
};

} // namespace

namespace OFX::Plugin {

void getPluginIDs(OFX::PluginFactoryArray& ids) {
    // The factory is a function-local static, built on the first call and kept until the module
    // unloads, so the pointer handed to the host stays valid; each call appends the same pointer
    // again.
    static OrbiterraFactory factory;
    ids.push_back(&factory);
}

} // namespace OFX::Plugin

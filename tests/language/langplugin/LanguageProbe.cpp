// A generator whose only control is the language parameter, for testing it through a host.
// The button "pluginWrite" makes the plug-in set the language itself, as a preset would.

#include "ofxsImageEffect.h"
#include "otui/language_control.hpp"

namespace {

class LanguageProbe : public OFX::ImageEffect {
public:
    explicit LanguageProbe(OfxImageEffectHandle handle) : ImageEffect(handle) {}

    // The shared language handler gets the change first; when it returns true the change was its
    // own and nothing else runs.
    void changedParam(const OFX::InstanceChangedArgs& args, const std::string& name) override
    {
        if (otui::handleLanguageChange(*this, args, name, otui::Edition2D))
            return;
        // Any other parameter reaches this point, and the button sets the language choice to
        // option 3 as a plug-in edit, which the tests expect to be neither saved nor confirmed.
        if (name == "pluginWrite")
            fetchChoiceParam(otui::languageParamName)->setValue(3);
    }
};

class LanguageProbeFactory : public OFX::PluginFactoryHelper<LanguageProbeFactory> {
public:
    LanguageProbeFactory() : PluginFactoryHelper("org.orbiterra.test.languageprobe", 1, 0) {}

    void describe(OFX::ImageEffectDescriptor& desc) override
    {
        desc.setLabel("Language probe");
        desc.addSupportedContext(OFX::eContextGenerator);
        desc.addSupportedBitDepth(OFX::eBitDepthUByte);
    }

    // The language control is defined into the "studioGroup" group of the page, which the tests
    // read back as the parameter's parent; the button follows it on the same page.
    void describeInContext(OFX::ImageEffectDescriptor& desc, OFX::ContextEnum) override
    {
        desc.defineClip("Output")->addSupportedComponent(OFX::ePixelComponentRGBA);
        OFX::PageParamDescriptor* page = desc.definePageParam("Controls");
        OFX::GroupParamDescriptor* studio = desc.defineGroupParam("studioGroup");
        page->addChild(*studio);
        otui::defineLanguageControl(desc, page, studio, otui::Edition2D);
        page->addChild(*desc.definePushButtonParam("pluginWrite"));
    }

    OFX::ImageEffect* createInstance(OfxImageEffectHandle handle, OFX::ContextEnum) override
    {
        return new LanguageProbe(handle);
    }
};

} // namespace

namespace OFX::Plugin {
// The factory is a function-local static, so the pointer handed to the host stays valid for the
// life of the process.
void getPluginIDs(OFX::PluginFactoryArray& ids)
{
    static LanguageProbeFactory factory;
    ids.push_back(&factory);
}
} // namespace OFX::Plugin

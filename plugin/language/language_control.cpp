#include "language/language_control.hpp"

#include "otui/catalog.hpp"

#include <ofxsImageEffect.h>

#include <string>

namespace otui {

void defineLanguageControl(OFX::ImageEffectDescriptor& desc, OFX::PageParamDescriptor* page,
                           OFX::GroupParamDescriptor* group, Product product) {
    OFX::ChoiceParamDescriptor* param = desc.defineChoiceParam("uiLanguage");
    const std::string& lang = currentLanguage(product);
    const std::string label = translate("Sprache", lang);
    param->setLabels(label, label, label);
    param->setHint(translate("Die Sprache wird nur auf diesem Gerät gespeichert.", lang));
    param->appendOption(translate("Automatisch (Systemsprache)", lang), "", OFX::kNoOptionOrder);
    int current = 0;
    for (std::size_t i = 0; i < languageCount; ++i) {
        // Each language is offered under its own name, whatever the interface language.
        param->appendOption(languageNames[i], "", OFX::kNoOptionOrder);
        if (lang == languageCodes[i]) {
            current = static_cast<int>(i) + 1;
        }
    }
    param->setDefault(current);
    // A remote control for the preference file: never stored, never rendered, never undone.
    param->setAnimates(false);
    param->setEvaluateOnChange(false);
    param->setCanUndo(false);
    param->setIsPersistant(false);
    if (group != nullptr) {
        param->setParent(*group);
    }
    page->addChild(*param);
}

} // namespace otui

#include "otui/language_control.hpp"

#include "ofxsImageEffect.h"
#include "otui/catalog.hpp"


namespace otui {
namespace {

const char* const labelKey = "Sprache";
const char* const hintKey = "Die Sprache wird nur auf diesem Gerät gespeichert.";
const char* const automaticKey = "Automatisch (Systemsprache)";
const char* const savedKey =
    "Sprache lokal gespeichert. Bitte DaVinci Resolve neu starten, damit alle Beschriftungen aktualisiert werden.";
const char* const notSavedKey = "Die Sprache konnte nicht lokal gespeichert werden.";

// Option i (1 to 14) stands for languageCodes[i - 1]; a language outside the table shows as automatic.
int optionOf(const std::string& code)
{
    for (std::size_t i = 0; i < languageCount; ++i)
        if (code == languageCodes[i])
            return static_cast<int>(i) + 1;
    return 0;
}

} // namespace

void defineLanguageControl(OFX::ImageEffectDescriptor& desc, OFX::PageParamDescriptor* page,
                           OFX::GroupParamDescriptor* group, Product product)
{
    OFX::ChoiceParamDescriptor* param = desc.defineChoiceParam(languageParamName);
    const std::string& lang = currentLanguage(product);
    const std::string label = translate(labelKey, lang);
    param->setLabels(label, label, label);
    param->setHint(translate(hintKey, lang));
    // Empty option hints, so nothing is appended to the parameter's hint.
    param->appendOption(translate(automaticKey, lang), std::string(), OFX::kNoOptionOrder);
    for (const char* name : languageNames)
        param->appendOption(name, std::string(), OFX::kNoOptionOrder);
    param->setDefault(optionOf(lang));
    // A remote control for the preference file: never animated, stored or undone.
    param->setAnimates(false);
    param->setEvaluateOnChange(false);
    param->setCanUndo(false);
    param->setIsPersistant(false);
    if (group != nullptr)
        param->setParent(*group);
    page->addChild(*param);
}

bool handleLanguageChange(OFX::ImageEffect& effect, const OFX::InstanceChangedArgs& args,
                          const std::string& name, Product product)
{
    if (name != languageParamName)
        return false;
    // The plug-in's own writes and time changes must not overwrite the user's choice.
    if (args.reason != OFX::eChangeUserEdit)
        return true;

    const int index = effect.fetchChoiceParam(languageParamName)->getValue();
    const std::string code = languageForIndex(index);
    // The message goes to the host as an argument, never as a format (see ImageEffect::sendMessage).
    if (saveLanguage(product, code, homeFolder())) {
        // Shown in the newly chosen language, since that is what the user asked for.
        effect.sendMessage(OFX::Message::eMessageMessage, languageMessageId, translate(savedKey, code));
    } else {
        effect.sendMessage(OFX::Message::eMessageError, languageMessageId,
                           translate(notSavedKey, currentLanguage(product)));
    }
    return true;
}

} // namespace otui

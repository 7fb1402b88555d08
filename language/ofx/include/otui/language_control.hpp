#pragma once
// The plug-in's language choice: a host parameter that writes the preference file. Kept apart
// from the rest of otui so that programs without OFX do not depend on it.

#include "otui/preference.hpp"

#include <string>

namespace OFX {
class ImageEffectDescriptor;
class PageParamDescriptor;
class GroupParamDescriptor;
class ImageEffect;
struct InstanceChangedArgs;
} // namespace OFX

namespace otui {

// Identifier of the choice parameter and of the host message it sends.
inline constexpr const char* languageParamName = "uiLanguage";
inline constexpr const char* languageMessageId = "ot_ui_language";

// Defines "uiLanguage" on desc: option 0 automatic, options 1 to 14 the native language names.
// It is placed under group when one is given and added to page, which must not be null.
void defineLanguageControl(OFX::ImageEffectDescriptor& desc, OFX::PageParamDescriptor* page,
                           OFX::GroupParamDescriptor* group, Product product);

// Reacts to a change of "uiLanguage": on the user's edit it saves the chosen language and tells
// the user through a host message. True when name is "uiLanguage", false for every other parameter.
bool handleLanguageChange(OFX::ImageEffect& effect, const OFX::InstanceChangedArgs& args,
                          const std::string& name, Product product);

} // namespace otui

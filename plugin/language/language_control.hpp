#pragma once
// The interface-language choice `uiLanguage` of the Studio group.

#include "otui/preference.hpp"

#include "ofx_fwd.hpp"

namespace otui {

// Defines `uiLanguage` on desc, under group when one is given, and adds it to page.
void defineLanguageControl(OFX::ImageEffectDescriptor& desc, OFX::PageParamDescriptor* page,
                           OFX::GroupParamDescriptor* group, Product product);

} // namespace otui

/*
 * Looks the text up in the otui catalog for Edition2D's current language.
 */
#include "resources/ui_text.hpp"

#include "otui/catalog.hpp"
#include "otui/preference.hpp"

std::string uiText(const std::string& text) {
    return otui::translate(text, otui::currentLanguage(otui::Product::Edition2D));
}

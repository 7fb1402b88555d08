// Stands in for the plug-in's uiText in a test bundle: translating the text named by
// ORBITERRA_TEST_FAILING_TEXT raises, so a description fails at a chosen parameter.

#include "resources/ui_text.hpp"

#include "otui/catalog.hpp"
#include "otui/preference.hpp"

#include <cstdlib>
#include <stdexcept>

std::string uiText(const std::string& text) {
    const char* failing = std::getenv("ORBITERRA_TEST_FAILING_TEXT");
    if (failing != nullptr && text == failing) {
        const char* kind = std::getenv("ORBITERRA_TEST_FAILING_KIND");
        if (kind != nullptr && std::string(kind) == "other") {
            throw 42;
        }
        throw std::runtime_error("Testfehler bei " + text);
    }
    return otui::translate(text, otui::currentLanguage(otui::Product::Edition2D));
}

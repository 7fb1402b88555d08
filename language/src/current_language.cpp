#include "otui/catalog.hpp"
#include "otui/preference.hpp"

#include <array>

namespace otui {
namespace {

// The first system language the catalog supports, else English.
std::string systemChoice()
{
    for (const auto& tag : systemLanguages()) {
        std::string code = normalizeLanguage(tag);
        if (!code.empty())
            return code;
    }
    return "en";
}

std::array<std::string, 2> settleLanguages()
{
    const std::string fallback = systemChoice();
    std::array<std::string, 2> codes;
    for (const Product product : {Edition2D, Edition3D}) {
        std::string stored = readLanguage(product, homeFolder());
        codes[product] = stored.empty() ? fallback : stored;
    }
    return codes;
}

} // namespace

const std::string& currentLanguage(Product product)
{
    // Settled once per process: every label already shown stays consistent, and a choice
    // saved later applies to processes started afterwards.
    static const std::array<std::string, 2> codes = settleLanguages();
    return codes[product == Edition3D ? 1 : 0];
}

bool persistInitialLanguage(Product product)
{
    if (!readLanguage(product, homeFolder()).empty())
        return false;
    return saveLanguage(product, currentLanguage(product), homeFolder());
}

std::string languageForIndex(int index)
{
    if (index >= 1 && index <= static_cast<int>(languageCount))
        return languageCodes[index - 1];
    return systemChoice();
}

} // namespace otui

#include "otui/catalog.hpp"

#include <algorithm>
#include <cstring>
#include <iterator>

namespace otui {
namespace {

// Column of a translation, exact and case-sensitive; anything else reads as English.
std::size_t columnOf(const std::string& lang)
{
    for (std::size_t i = 1; i < languageCount; ++i)
        if (lang == languageCodes[i])
            return i - 1;
    return 0;
}

bool isUsable(const char* text)
{
    return text != nullptr && text[0] != '\0';
}

} // namespace

std::string translate(const std::string& key, const std::string& lang)
{
    if (key.empty())
        return key;

    const char* wanted = key.c_str();
    const auto* row = std::lower_bound(std::begin(catalog), std::end(catalog), wanted,
                                       [](const CatalogEntry& entry, const char* k) {
                                           return std::strcmp(entry.key, k) < 0;
                                       });
    // strcmp stops at an embedded NUL, so the whole key is compared again here.
    if (row == std::end(catalog) || std::strlen(row->key) != key.size()
        || std::memcmp(row->key, key.data(), key.size()) != 0)
        return key;

    if (lang == "de")
        return isUsable(row->german) ? row->german : key;

    const char* text = row->texts[columnOf(lang)];
    if (!isUsable(text))
        text = row->texts[0];
    if (!isUsable(text))
        return key;
    return text;
}

} // namespace otui

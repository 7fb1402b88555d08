#include "otui/preference.hpp"

#include <cstdlib>
#include <string_view>

namespace otui {
namespace {

// The C locale names no language; "C.UTF-8" is the same locale with another encoding.
bool namesLanguage(std::string_view name)
{
    return !name.empty() && name != "C" && name != "POSIX" && name.substr(0, 2) != "C.";
}

} // namespace

std::vector<std::string> systemLanguages()
{
    std::vector<std::string> languages;
    if (const char* list = std::getenv("LANGUAGE")) {
        std::string_view rest = list;
        while (!rest.empty()) {
            const auto colon = rest.find(':');
            const auto entry = rest.substr(0, colon);
            if (namesLanguage(entry))
                languages.emplace_back(entry);
            if (colon == std::string_view::npos)
                break;
            rest.remove_prefix(colon + 1);
        }
    }
    // The messages locale as the C library resolves it: the first of these that is set
    // and not empty wins, even when it is the C locale.
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(variable);
        if (value == nullptr || value[0] == '\0')
            continue;
        if (namesLanguage(value))
            languages.emplace_back(value);
        break;
    }
    return languages;
}

} // namespace otui

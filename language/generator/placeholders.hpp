#pragma once
// The format conversions in catalog texts, shared by the catalog generator and its tests.

#include <cstring>
#include <string>
#include <vector>

namespace otui::catalog_data {

// The conversions the plug-in (printf) and the search app ("%@", "%ld") format with:
// '%', an optional precision, an optional length, a conversion letter. A '%' followed by
// anything else ("30 % ihrer Länge") is plain text: those texts are never formats.
inline std::vector<std::string> placeholdersOf(const std::string& text)
{
    std::vector<std::string> found;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%')
            continue;
        std::size_t j = i + 1;
        if (j < text.size() && text[j] == '%') {
            i = j;
            continue;
        }
        if (j < text.size() && text[j] == '.') {
            ++j;
            while (j < text.size() && text[j] >= '0' && text[j] <= '9')
                ++j;
        }
        while (j < text.size() && (text[j] == 'l' || text[j] == 'z'))
            ++j;
        if (j < text.size() && text[j] != '\0' && std::strchr("sdiufgxc@", text[j]) != nullptr) {
            found.push_back(text.substr(i, j - i + 1));
            i = j;
        }
    }
    return found;
}

} // namespace otui::catalog_data

#include "otui/preference.hpp"

#include <cctype>
#include <string_view>

namespace otui {
namespace {

constexpr std::size_t maxTagBytes = 64;

// The supported codes that a primary subtag can name directly; Chinese needs its script.
constexpr std::string_view plainCodes[] = {"de", "en", "ru", "es", "fr", "pt", "it",
                                           "pl", "tr", "ja", "ko", "ar", "hi"};

// Simplified Chinese unless a part names the traditional script or a region that uses it;
// a bare "zh" counts as simplified.
std::string chineseCode(const std::string& tag)
{
    std::vector<std::string_view> parts;
    std::string_view rest = tag;
    while (!rest.empty()) {
        const auto hyphen = rest.find('-');
        parts.push_back(rest.substr(0, hyphen));
        if (hyphen == std::string_view::npos)
            break;
        rest.remove_prefix(hyphen + 1);
    }
    bool simplified = parts.size() == 1;
    for (const auto part : parts) {
        if (part == "hant" || part == "tw" || part == "hk" || part == "mo")
            return {};
        if (part == "hans" || part == "cn" || part == "sg")
            simplified = true;
    }
    return simplified ? "zh-Hans" : std::string();
}

} // namespace

std::string normalizeLanguage(std::string tag)
{
    if (tag.empty() || tag.size() > maxTagBytes)
        return {};
    for (char& c : tag) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '_')
            c = '-';
        else if (std::isalnum(byte) || c == '-' || c == '.' || c == '@')
            c = static_cast<char>(std::tolower(byte));
        else
            return {};
    }
    // "en_US.UTF-8" loses its encoding, "de_DE@euro" its modifier.
    tag.resize(tag.find_first_of(".@") == std::string::npos ? tag.size() : tag.find_first_of(".@"));

    const std::string primary = tag.substr(0, tag.find('-'));
    if (primary == "zh")
        return chineseCode(tag);
    for (const auto code : plainCodes)
        if (primary == code)
            return primary;
    return {};
}

} // namespace otui

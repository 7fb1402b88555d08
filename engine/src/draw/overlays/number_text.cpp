/*
 * Writes the value with std::to_chars in fixed notation, which does not depend on the process
 * locale, then swaps each point for a comma; decimals are clamped to 0..17 and a conversion error
 * gives an empty string.
 */
#include "draw/overlays/number_text.hpp"

#include <algorithm>
#include <charconv>

namespace ot {

std::string decimalCommaNumber(double value, int decimals) {
    decimals = std::clamp(decimals, 0, 17);
    // The largest double has 309 digits before the point.
    std::string text(400, '\0');
    const auto result = std::to_chars(text.data(), text.data() + text.size(), value, std::chars_format::fixed,
                                      decimals);
    if (result.ec != std::errc()) return std::string();
    text.resize(static_cast<size_t>(result.ptr - text.data()));
    std::replace(text.begin(), text.end(), '.', ',');
    return text;
}

}  // namespace ot

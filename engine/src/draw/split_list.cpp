/*
 * Splits a comma list into trimmed, non-empty names, walking a string_view over the text so
 * nothing is copied until a piece is kept.
 */
#include "draw/split_list.hpp"

#include <string_view>

namespace ot {

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

}  // namespace

std::vector<std::string> splitList(const std::string& text) {
    std::vector<std::string> names;
    std::string_view rest(text);
    while (true) {
        const size_t comma = rest.find(',');
        std::string_view piece = rest.substr(0, comma);
        while (!piece.empty() && isBlank(piece.front())) piece.remove_prefix(1);
        while (!piece.empty() && isBlank(piece.back())) piece.remove_suffix(1);
        if (!piece.empty()) names.emplace_back(piece);
        // A piece with no comma after it is the last one; for example "a,, b " gives "a" and "b".
        if (comma == std::string_view::npos) break;
        rest.remove_prefix(comma + 1);
    }
    return names;
}

}  // namespace ot

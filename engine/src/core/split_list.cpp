/*
 * Splits comma-separated text into trimmed names, counts repeats and keeps at most kMaxListNames
 * of the rest, and joins names back with ", ". forEachName hands boundedNameList one non-empty
 * piece at a time, so blank pieces never count as names or repeats.
 */
#include <string_view>
#include <unordered_set>

#include "ot/name_list.hpp"

namespace ot {

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Calls `use` with each trimmed, non-empty piece between commas, in order.
template <class Use>
void forEachName(std::string_view rest, Use&& use) {
    while (true) {
        const size_t comma = rest.find(',');
        std::string_view piece = rest.substr(0, comma);
        while (!piece.empty() && isBlank(piece.front())) piece.remove_prefix(1);
        while (!piece.empty() && isBlank(piece.back())) piece.remove_suffix(1);
        if (!piece.empty()) use(piece);
        // With no comma left this piece was the last; for example "a, ,b" gives "a" and "b", since
        // the blank middle trims to nothing.
        if (comma == std::string_view::npos) break;
        rest.remove_prefix(comma + 1);
    }
}

}  // namespace

NameList boundedNameList(const std::string& text, Repeats repeats) {
    NameList list;
    std::unordered_set<std::string_view> seen;
    std::string_view previous;
    bool first = true;
    forEachName(text, [&](std::string_view name) {
        // Merged mode counts a name seen anywhere before; otherwise only the same name straight
        // after itself counts, so "x, y, x" has no repeat. The views point into text, which
        // outlives the call.
        const bool repeat = repeats == Repeats::merged ? !seen.insert(name).second : (!first && name == previous);
        first = false;
        previous = name;
        // Repeats are counted even after the cap is reached; leftOut counts only the other names
        // past it.
        if (repeat)
            ++list.repeats;
        else if (list.names.size() < kMaxListNames)
            list.names.emplace_back(name);
        else
            ++list.leftOut;
    });
    return list;
}

std::string joinedNames(const std::vector<std::string>& names) {
    std::string text;
    for (const std::string& name : names) text += (text.empty() ? "" : ", ") + name;
    return text;
}

}  // namespace ot

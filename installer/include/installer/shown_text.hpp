#pragma once
// Text that reaches the terminal or an alert: names from a package or a home folder may hold
// control characters (a terminal escape, a line feed that forges a line) or bytes that are no UTF-8.
#include <cstddef>
#include <string>
#include <string_view>

namespace installer {

// Control characters (C0, DEL, C1) and bytes that are no UTF-8 written as \xHH or \uHHHH; with
// keepLineFeeds the installer's own line breaks stay. A text longer than maxBytes is cut at a
// character boundary and ends in "…".
std::string shownText(std::string_view text, bool keepLineFeeds = false, std::size_t maxBytes = std::string::npos);

} // namespace installer

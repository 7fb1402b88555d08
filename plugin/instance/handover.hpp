#pragma once
// The hand-over files through which the search app names its finished packages: one absolute
// path and a line feed in "last-import.txt" (a place package's origin.otd) or "last-route.txt"
// (a route package's route.otd), in the per-user Orbiterra folder.

#include <optional>
#include <string>
#include <string_view>

namespace handover {

inline constexpr std::string_view kPlaceFile = "last-import.txt";
inline constexpr std::string_view kRouteFile = "last-route.txt";
// The longest first line a reader takes, line feed not counted.
inline constexpr std::size_t kMaxLineBytes = 4096;

// HOME joined with "Library/Application Support/Orbiterra/" and `fileName`; empty when HOME is
// unset, empty or relative.
std::string handOverPath(std::string_view fileName);

// The path named by the hand-over file at `file`, or nothing when there is no usable hand-over:
// the file is missing, unreadable or empty, its first line is longer than kMaxLineBytes, the line
// holds a NUL byte, is not absolute, its last component is not exactly `lastComponent`, or it
// names no regular file (links followed). The line is taken as it stands, nothing trimmed.
std::optional<std::string> readHandOver(const std::string& file, std::string_view lastComponent);

// The last component of a path: everything after its last "/".
std::string_view lastComponent(std::string_view path);

}  // namespace handover

#pragma once
// Pieces of the log that tests reach directly.

#include <cstdarg>
#include <cstddef>
#include <cstdio>
#include <string>
#include <string_view>
#include <sys/time.h>

namespace ot::logdetail {

inline constexpr const char* kSharedPath = "/tmp/orbiterra.log";

// "2025-03-07 14:05:09.042": local time, milliseconds truncated.
std::string formatStamp(const timeval& time);
// The log path for the current HOME (the shared path when HOME is unset or not absolute),
// creating its missing folders.
std::string defaultPath();
// Opens `path` for appending; null unless it is a regular file, reached without following a link
// in its last component. In a shared folder the file must also be our own and have no other name
// (a hard link planted there would lead the lines into another file).
std::FILE* openLogFile(const std::string& path, bool sharedFolder);

// The longest text value a log line carries, in bytes after escaping; a longer one is cut there.
inline constexpr std::size_t kMaxValueBytes = 1024;
// A text value as a log line carries it: line feed, carriage return and tab as \n \r \t, the
// other control characters (C0, DEL, and the C1 range in UTF-8) as \xNN or \u00NN, whole UTF-8
// characters only, and beyond kMaxValueBytes cut with "… (gekürzt, N Bytes)" (N the full size).
std::string escapedValue(std::string_view value);
// The message formatted from a printf format: the format's own text as written, numbers as printf
// gives them, and every %s or %c value through escapedValue.
std::string formatMessage(const char* format, va_list args);

}  // namespace ot::logdetail

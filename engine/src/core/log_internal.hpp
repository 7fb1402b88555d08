#pragma once
// Pieces of the log that tests reach directly.

#include <cstdio>
#include <string>
#include <sys/time.h>

namespace ot::logdetail {

inline constexpr const char* kSharedPath = "/tmp/orbiterra.log";

// "2025-03-07 14:05:09.042": local time, milliseconds truncated.
std::string formatStamp(const timeval& time);
// The log path for the current HOME (the shared path when HOME is unset or not absolute),
// creating its missing folders.
std::string defaultPath();
// Opens `path` for appending; null unless it is a regular file, reached without following a link
// in its last component. In a shared folder the file must also be our own.
std::FILE* openLogFile(const std::string& path, bool sharedFolder);

}  // namespace ot::logdetail

#pragma once
// Pieces of the log that tests reach directly.

#include <cstdio>
#include <string>
#include <sys/time.h>

namespace ot::logdetail {

inline constexpr const char* kSharedPath = "/tmp/orbiterra.log";

// "2025-03-07 14:05:09.042": local time, milliseconds truncated.
std::string formatStamp(const timeval& time);
// The log path for the current HOME, creating its missing folders.
std::string defaultPath();
// Opens `path` for appending. In a shared folder links are not followed, so nobody else can
// point the log at a file of ours.
std::FILE* openLogFile(const std::string& path, bool sharedFolder);

}  // namespace ot::logdetail

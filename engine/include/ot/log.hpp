#pragma once
// The plug-in's one log file, "$HOME/Library/Logs/orbiterra.log" (or "/tmp/orbiterra.log" without HOME),
// shared by every thread. Lines are flushed one by one; a log that cannot be opened stays silent and
// is tried again on the next call.

#include <string>

namespace ot {

// Levels, each five characters wide.
inline constexpr const char* kLogInfo = "INFO ";
inline constexpr const char* kLogWarn = "WARN ";
inline constexpr const char* kLogError = "ERROR";

// Opens the log if it is closed; only the call that opens it writes the header block.
void logOpen(const std::string& version);
// Writes one line "<time> [<level>] [t<thread id>] <message>", opening the log if needed (no header).
// The format's own text is written as it stands; text values (%s, %c) have their control characters
// escaped and are cut after 1024 bytes, so that no value can break or forge a line.
void logWrite(const char* level, const char* format, ...) __attribute__((format(printf, 2, 3)));
void logClose();
// Full path of the log file, fixed for the life of the process once computed.
const std::string& logPath();

}  // namespace ot

#pragma once
// Reading files that a user or another program may have replaced with anything: a FIFO would
// block the reading thread for good and a device such as /dev/zero never ends, so only regular
// files are read, and never more than the caller's limit. The engine and the command-line tools
// share this; it needs nothing but the C library.

#include <cstddef>
#include <cstdint>
#include <string>
#include <sys/stat.h>
#include <sys/types.h>
#include <vector>

namespace ot::files {

// Opens `path` with `flags` (plus O_CLOEXEC) without waiting on a FIFO or device, and keeps the
// descriptor only when it is a regular file; it is then blocking again. -1 otherwise.
// *info (when given) receives the file's status; *failure (when given) the system's error code
// of the call that failed, or 0 when the path opened but is no regular file.
int openRegular(const std::string& path, int flags, mode_t mode = 0, struct stat* info = nullptr,
                int* failure = nullptr);

// Whether a failure code of openRegular means that something is at the path but it is no
// regular file: a FIFO, a device, a folder, or a link that leads back to itself.
bool isNotRegular(int failure);

// What a failure of openRegular says to the user: "Datei nicht gefunden: PATH" when nothing is
// there, "Keine reguläre Datei: PATH" for what isNotRegular names, else "Datei nicht lesbar:
// PATH (the system's reason)".
std::string openFailureMessage(const std::string& path, int failure);

// Reads up to `count` bytes from the descriptor's position, fewer only at the end of the file.
// The number read, or -1 with errno set when a read fails.
ssize_t readUpTo(int fd, void* data, size_t count);

// Reads `count` bytes from the descriptor's position; false when fewer arrive.
bool readFully(int fd, uint8_t* data, size_t count);

enum class ReadOutcome {
    ok,
    notRegular,  // missing, unreadable, or not a regular file
    wrongSize,   // smaller than `minBytes` or larger than `maxBytes`
    incomplete,  // fewer bytes than the size promised, or more (the file grew meanwhile)
};

// The whole regular file at `path` into *bytes, when its size lies within [minBytes, maxBytes].
// *size (when given) receives the size of a regular file, also one of the wrong size; *failure
// (when given) openRegular's failure code for ReadOutcome::notRegular.
ReadOutcome readRegularFile(const std::string& path, uint64_t minBytes, uint64_t maxBytes, std::vector<uint8_t>* bytes,
                            uint64_t* size = nullptr, int* failure = nullptr);

}  // namespace ot::files

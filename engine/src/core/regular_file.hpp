#pragma once
// Reading files that a user or another program may have replaced with anything: a FIFO would
// block the reading thread for good and a device such as /dev/zero never ends, so only regular
// files are read, and never more than the caller's limit.

#include <cstdint>
#include <string>
#include <sys/stat.h>
#include <sys/types.h>
#include <vector>

namespace ot::files {

// Opens `path` with `flags` (plus O_CLOEXEC) without waiting on a FIFO or device, and keeps the
// descriptor only when it is a regular file; it is then blocking again. -1 otherwise.
// *info (when given) receives the file's status.
int openRegular(const std::string& path, int flags, mode_t mode = 0, struct stat* info = nullptr);

// Reads `count` bytes from the descriptor's position; false when fewer arrive.
bool readFully(int fd, uint8_t* data, size_t count);

enum class ReadOutcome {
    ok,
    notRegular,  // missing, unreadable, or not a regular file
    wrongSize,   // smaller than `minBytes` or larger than `maxBytes`
    incomplete,  // fewer bytes than the size promised, or more (the file grew meanwhile)
};

// The whole regular file at `path` into *bytes, when its size lies within [minBytes, maxBytes].
// *size (when given) receives the size of a regular file, also one of the wrong size.
ReadOutcome readRegularFile(const std::string& path, uint64_t minBytes, uint64_t maxBytes, std::vector<uint8_t>* bytes,
                            uint64_t* size = nullptr);

}  // namespace ot::files

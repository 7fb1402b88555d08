/*
 * Opens a path only once it proves to be a regular file, and reads such a file whole within the
 * caller's size limits. readRegularFile gets its descriptor and status from openRegular, sizes the
 * buffer from the status, fills it with readFully, then tries one more byte to catch a file that
 * grew meanwhile.
 */
#include "core/regular_file.hpp"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ot::files {

int openRegular(const std::string& path, int flags, mode_t mode, struct stat* info) {
    // O_NONBLOCK lets open return at once on a FIFO with no writer; the flag is cleared again once
    // fstat shows a regular file.
    const int fd = ::open(path.c_str(), flags | O_CLOEXEC | O_NONBLOCK, mode);
    if (fd < 0) return -1;
    struct stat st {};
    const int kept = ::fcntl(fd, F_GETFL);
    // Any failing step closes the descriptor before returning -1, so nothing is left open.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || kept < 0 || ::fcntl(fd, F_SETFL, kept & ~O_NONBLOCK) != 0) {
        ::close(fd);
        return -1;
    }
    if (info) *info = st;
    return fd;
}

bool readFully(int fd, uint8_t* data, size_t count) {
    size_t got = 0;
    while (got < count) {
        const ssize_t n = ::read(fd, data + got, count - got);
        // An interrupted read is retried; end of file (0) or any other error ends the read with
        // false.
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        got += static_cast<size_t>(n);
    }
    return true;
}

ReadOutcome readRegularFile(const std::string& path, uint64_t minBytes, uint64_t maxBytes, std::vector<uint8_t>* bytes,
                            uint64_t* fileSize) {
    struct stat st {};
    const int fd = openRegular(path, O_RDONLY, 0, &st);
    if (fd < 0) return ReadOutcome::notRegular;
    const auto size = static_cast<uint64_t>(st.st_size);
    if (fileSize) *fileSize = size;
    ReadOutcome outcome = ReadOutcome::ok;
    if (size < minBytes || size > maxBytes) {
        outcome = ReadOutcome::wrongSize;
    } else {
        bytes->assign(static_cast<size_t>(size), 0);
        uint8_t extra = 0;
        // The one-byte read must return 0: a byte here means the file grew after fstat, so the
        // buffer would not hold all of it.
        if (!readFully(fd, bytes->data(), bytes->size()) || ::read(fd, &extra, 1) != 0) outcome = ReadOutcome::incomplete;
    }
    ::close(fd);
    return outcome;
}

}  // namespace ot::files

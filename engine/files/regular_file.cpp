/*
 * Opens a path, checks that it names a regular file, and reads it whole into a byte vector within
 * size limits. openRegular opens non-blocking so that a FIFO or device cannot stall the open,
 * checks the file with fstat, then clears O_NONBLOCK again. readRegularFile builds on it, reading
 * with readFully and then probing one more byte. Failure codes reach the caller through an int
 * that openFailureMessage turns into German text.
 */
#include "ot/regular_file.hpp"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ot::files {

int openRegular(const std::string& path, int flags, mode_t mode, struct stat* info, int* failure) {
    const int fd = ::open(path.c_str(), flags | O_CLOEXEC | O_NONBLOCK, mode);
    if (fd < 0) {
        if (failure) *failure = errno;
        return -1;
    }
    struct stat st {};
    int code = 0;  // stays 0 for a path that opened but is no regular file
    if (::fstat(fd, &st) != 0) {
        code = errno;
    } else if (S_ISREG(st.st_mode)) {
        const int kept = ::fcntl(fd, F_GETFL);
        // Clearing O_NONBLOCK makes later reads block as usual; if either fcntl call fails, its
        // errno is reported and the descriptor is closed.
        if (kept >= 0 && ::fcntl(fd, F_SETFL, kept & ~O_NONBLOCK) == 0) {
            if (info) *info = st;
            return fd;
        }
        code = errno;
    }
    if (failure) *failure = code;
    ::close(fd);
    return -1;
}

// Treats ELOOP the same as the 0 that openRegular leaves for an open non-regular path.
bool isNotRegular(int failure) { return failure == 0 || failure == ELOOP; }

std::string openFailureMessage(const std::string& path, int failure) {
    if (failure == ENOENT || failure == ENOTDIR) return "Datei nicht gefunden: " + path;
    if (isNotRegular(failure)) return "Keine reguläre Datei: " + path;
    return "Datei nicht lesbar: " + path + " (" + std::strerror(failure) + ")";
}

ssize_t readUpTo(int fd, void* data, size_t count) {
    auto* bytes = static_cast<char*>(data);
    size_t got = 0;
    while (got < count) {
        const ssize_t n = ::read(fd, bytes + got, count - got);
        // EINTR retries the read; a read of 0 ends the loop at end of file, so the result may be
        // below count.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return -1;
        if (n == 0) break;
        got += static_cast<size_t>(n);
    }
    return static_cast<ssize_t>(got);
}

bool readFully(int fd, uint8_t* data, size_t count) { return readUpTo(fd, data, count) == static_cast<ssize_t>(count); }

ReadOutcome readRegularFile(const std::string& path, uint64_t minBytes, uint64_t maxBytes, std::vector<uint8_t>* bytes,
                            uint64_t* fileSize, int* failure) {
    struct stat st {};
    const int fd = openRegular(path, O_RDONLY, 0, &st, failure);
    // Any open failure, ENOENT included, maps to notRegular; *failure tells the cases apart.
    if (fd < 0) return ReadOutcome::notRegular;
    const auto size = static_cast<uint64_t>(st.st_size);
    if (fileSize) *fileSize = size;
    ReadOutcome outcome = ReadOutcome::ok;
    // Both bounds are inclusive, and *fileSize is set even when the size is rejected.
    if (size < minBytes || size > maxBytes) {
        outcome = ReadOutcome::wrongSize;
    } else {
        bytes->assign(static_cast<size_t>(size), 0);
        uint8_t extra = 0;
        // The probe catches a file that grew after fstat: if fstat gave 10 bytes and the file now
        // has 11, readFully gets 10, the probe reads 1, and the outcome is incomplete.
        if (!readFully(fd, bytes->data(), bytes->size()) || readUpTo(fd, &extra, 1) != 0) outcome = ReadOutcome::incomplete;
    }
    ::close(fd);
    return outcome;
}

}  // namespace ot::files

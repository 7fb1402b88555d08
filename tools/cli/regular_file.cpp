#include "regular_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace ot::tool {

namespace {

bool fail(std::string* error, const std::string& message) {
    if (error) *error = message;
    return false;
}

std::string reason(int code) { return std::string(" (") + std::strerror(code) + ")"; }

bool failOnType(const std::string& path, int statError, std::string* error) {
    if (statError == ENOENT || statError == ENOTDIR) return fail(error, "Datei nicht gefunden: " + path);
    if (statError != 0) return fail(error, "Datei nicht lesbar: " + path + reason(statError));
    return fail(error, "Keine regulaere Datei: " + path);
}

}  // namespace

bool checkRegularFile(const std::string& path, std::string* error) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) return failOnType(path, errno, error);
    if (!S_ISREG(info.st_mode)) return failOnType(path, 0, error);
    return true;
}

bool readRegularFile(const std::string& path, std::size_t maxBytes, std::string* out, std::string* error) {
    // Opened without blocking, so that a FIFO without a writer is refused by its type below
    // instead of holding the tool at open().
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return failOnType(path, errno, error);
    struct stat info {};
    bool ok = ::fstat(fd, &info) == 0;
    if (!ok) {
        const int code = errno;
        ::close(fd);
        return failOnType(path, code, error);
    }
    if (!S_ISREG(info.st_mode)) {
        ::close(fd);
        return failOnType(path, 0, error);
    }
    std::string text;
    text.resize(maxBytes + 1);
    std::size_t filled = 0;
    int readError = 0;
    while (filled < text.size()) {
        const ssize_t n = ::read(fd, text.data() + filled, text.size() - filled);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) readError = errno;
        if (n <= 0) break;
        filled += static_cast<std::size_t>(n);
    }
    ::close(fd);
    if (readError != 0) return fail(error, "Datei nicht lesbar: " + path + reason(readError));
    if (filled > maxBytes)
        return fail(error, "Datei zu gross (hoechstens " + std::to_string(maxBytes) + " Bytes): " + path);
    text.resize(filled);
    *out = std::move(text);
    return true;
}

}  // namespace ot::tool

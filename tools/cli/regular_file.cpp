#include "regular_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "ot/regular_file.hpp"

namespace ot::tool {

namespace {

bool fail(std::string* error, const std::string& message) {
    if (error) *error = message;
    return false;
}

std::string reason(int code) { return std::string(" (") + std::strerror(code) + ")"; }

// `code` is the system's error, 0 for a path that exists but is no regular file.
bool failOnType(const std::string& path, int code, std::string* error) {
    return fail(error, files::openFailureMessage(path, code));
}

}  // namespace

bool checkRegularFile(const std::string& path, std::string* error) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) return failOnType(path, errno, error);
    if (!S_ISREG(info.st_mode)) return failOnType(path, 0, error);
    return true;
}

bool readRegularFile(const std::string& path, std::size_t maxBytes, std::string* out, std::string* error) {
    int failure = 0;
    const int fd = files::openRegular(path, O_RDONLY | O_NOCTTY, 0, nullptr, &failure);
    if (fd < 0) return failOnType(path, failure, error);
    // One byte past the limit tells a file that is too large from one that just fits.
    std::string text(maxBytes + 1, '\0');
    const ssize_t filled = files::readUpTo(fd, text.data(), text.size());
    const int readError = filled < 0 ? errno : 0;
    ::close(fd);
    if (filled < 0) return fail(error, "Datei nicht lesbar: " + path + reason(readError));
    if (static_cast<std::size_t>(filled) > maxBytes)
        return fail(error, "Datei zu gross (hoechstens " + std::to_string(maxBytes) + " Bytes): " + path);
    text.resize(static_cast<std::size_t>(filled));
    *out = std::move(text);
    return true;
}

}  // namespace ot::tool

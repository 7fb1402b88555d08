#include "instance/handover.hpp"

#include <otui/preference.hpp>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "ot/regular_file.hpp"

namespace handover {

std::string handOverPath(std::string_view fileName) {
    std::string path = otui::homeFolder();
    if (path.empty()) return {};
    if (path.back() != '/') path += '/';
    path += "Library/Application Support/Orbiterra/";
    path += fileName;
    return path;
}

std::string_view lastComponent(std::string_view path) {
    const auto slash = path.rfind('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

namespace {

// The bytes before the first line feed; nothing for an unreadable or empty file or a longer line.
// Only a regular file is read: opening a FIFO put there would block the host's change action for
// good, and a device may never end.
std::optional<std::string> firstLine(const std::string& file) {
    const int fd = ot::files::openRegular(file, O_RDONLY | O_NOCTTY);
    if (fd < 0) return std::nullopt;
    char buffer[kMaxLineBytes + 1];
    const ssize_t filled = ot::files::readUpTo(fd, buffer, sizeof buffer);
    ::close(fd);
    if (filled <= 0) return std::nullopt;
    const auto got = static_cast<std::size_t>(filled);
    const std::string_view read(buffer, got);
    const auto feed = read.find('\n');
    if (feed != std::string_view::npos) return std::string(read.substr(0, feed));
    // No line feed among kMaxLineBytes + 1 bytes: the line is too long.
    if (got > kMaxLineBytes) return std::nullopt;
    return std::string(read);
}

}  // namespace

std::optional<std::string> readHandOver(const std::string& file, std::string_view wanted) {
    auto line = firstLine(file);
    if (!line) return std::nullopt;
    // A NUL would cut the path short in every system call that receives it.
    if (line->find('\0') != std::string::npos) return std::nullopt;
    // Only absolute paths: a relative one would depend on the host's working folder.
    if (line->empty() || line->front() != '/') return std::nullopt;
    if (lastComponent(*line) != wanted) return std::nullopt;
    struct stat info {};
    if (::stat(line->c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
    return line;
}

}  // namespace handover

/*
 * Appends timestamped lines to one log file shared by every thread, and all access goes through a
 * single mutex. The stream is opened by whichever call first needs it, at a path worked out once
 * from HOME. logOpen adds a banner only when it is the call that opens the stream. logWrite
 * formats its message with escaped text values, and logClose closes the stream so that a later
 * write opens it again.
 */
#include "ot/log.hpp"

#include <cerrno>
#include <cstdarg>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

#include "ot/regular_file.hpp"
#include "log_internal.hpp"

namespace ot {

namespace logdetail {

// Milliseconds are truncated, not rounded: a tv_usec of 42999 gives .042.
std::string formatStamp(const timeval& time) {
    const time_t seconds = time.tv_sec;
    struct tm local {};
    localtime_r(&seconds, &local);
    char date[32];
    std::strftime(date, sizeof date, "%Y-%m-%d %H:%M:%S", &local);
    char stamp[64];
    std::snprintf(stamp, sizeof stamp, "%s.%03d", date, static_cast<int>(time.tv_usec / 1000));
    return stamp;
}

std::string defaultPath() {
    const char* home = std::getenv("HOME");
    // A relative HOME would put the log under whatever folder the host happens to run in.
    if (!home || home[0] != '/') return kSharedPath;
    const std::string folder = std::string(home) + "/Library/Logs";
    // ~/Library rarely exists on Linux, so every missing folder on the way is made.
    for (size_t slash = folder.find('/', 1); slash != std::string::npos; slash = folder.find('/', slash + 1)) {
        ::mkdir(folder.substr(0, slash).c_str(), 0755);
    }
    ::mkdir(folder.c_str(), 0755);
    return folder + "/orbiterra.log";
}

std::FILE* openLogFile(const std::string& path, bool sharedFolder) {
    struct stat st {};
    const int fd = files::openRegular(path, O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW, 0644, &st);
    if (fd < 0) return nullptr;
    // In the shared folder anyone may have made the file first, to read what we log.
    const bool trusted = !sharedFolder || (st.st_uid == ::geteuid() && st.st_nlink == 1);
    // An untrusted file yields null, and its descriptor is closed below, as is one that fdopen
    // could not wrap.
    std::FILE* file = trusted ? ::fdopen(fd, "a") : nullptr;
    if (!file) ::close(fd);
    return file;
}

}  // namespace logdetail

namespace {

// Read and written only while lock() is held; null until a call opens it, and again after
// logClose.
std::FILE* gStream = nullptr;

std::mutex& lock() {
    static std::mutex mutex;
    return mutex;
}

std::string& cachedPath() {
    static std::string path;
    return path;
}

const std::string& pathLocked() {
    std::string& path = cachedPath();
    if (path.empty()) path = logdetail::defaultPath();
    return path;
}

// The caller holds lock(); when opening fails gStream stays null, so the next call tries again.
std::FILE* ensureStream() {
    if (!gStream) {
        const std::string& path = pathLocked();
        gStream = logdetail::openLogFile(path, path == logdetail::kSharedPath);
    }
    return gStream;
}

std::string stampNow() {
    timeval now {};
    ::gettimeofday(&now, nullptr);
    return logdetail::formatStamp(now);
}

}  // namespace

void logOpen(const std::string& version) {
    std::lock_guard<std::mutex> guard(lock());
    // A stream already opened, by logWrite or an earlier logOpen, gets no banner.
    if (gStream) return;
    std::FILE* stream = ensureStream();
    if (!stream) return;
    std::fprintf(stream, "\n%s\n", std::string(80, '=').c_str());
    std::fprintf(stream, "%s  Orbiterra %s geladen  (pid %d)\n", stampNow().c_str(), version.c_str(),
                 static_cast<int>(::getpid()));
    std::fflush(stream);
}

void logWrite(const char* level, const char* format, ...) {
    std::lock_guard<std::mutex> guard(lock());
    std::FILE* stream = ensureStream();
    if (!stream) return;
    va_list args;
    va_start(args, format);
    const std::string message = logdetail::formatMessage(format, args);
    va_end(args);
    std::fprintf(stream, "%s [%s] [t%lu] %s\n", stampNow().c_str(), level, static_cast<unsigned long>(::gettid()),
                 message.c_str());
    std::fflush(stream);
}

void logClose() {
    std::lock_guard<std::mutex> guard(lock());
    if (!gStream) return;
    std::fclose(gStream);
    gStream = nullptr;
}

// The reference is to a static string that is set once and never cleared, so it stays valid after
// the lock is released.
const std::string& logPath() {
    std::lock_guard<std::mutex> guard(lock());
    return pathLocked();
}

}  // namespace ot

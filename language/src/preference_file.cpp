#include "otui/preference.hpp"

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <system_error>

#include <fcntl.h>
#include <unistd.h>

namespace otui {
namespace {

// A canonical code, a line feed and room to spare; anything larger is not ours.
constexpr std::uintmax_t maxPreferenceBytes = 66;

} // namespace

std::string homeFolder()
{
    const char* home = std::getenv("HOME");
    return home != nullptr && home[0] == '/' ? home : "";
}

std::filesystem::path preferencePath(Product product, const std::string& home)
{
    const char* fileName = product == Edition3D ? "3d-language.txt" : "2d-language.txt";
    return std::filesystem::path(home) / "Library/Application Support/Orbiterra/Preferences" / fileName;
}

std::string readLanguage(Product product, const std::string& home)
{
    try {
        if (home.empty())
            return {};
        const auto path = preferencePath(product, home);
        std::error_code ec;
        const auto linkStatus = std::filesystem::symlink_status(path, ec);
        if (ec || std::filesystem::is_symlink(linkStatus) || !std::filesystem::is_regular_file(linkStatus))
            return {};
        const auto size = std::filesystem::file_size(path, ec);
        if (ec || size > maxPreferenceBytes)
            return {};

        std::ifstream in(path, std::ios::binary);
        std::string line;
        if (!in || !std::getline(in, line))
            return {};
        // Only a code already in its canonical form counts: "EN", "en-US" or "en\r" do not.
        const std::string code = normalizeLanguage(line);
        return code == line ? code : std::string();
    } catch (...) {
        return {};
    }
}

bool saveLanguage(Product product, const std::string& code, const std::string& home)
{
    if (home.empty() || code.empty() || normalizeLanguage(code) != code)
        return false;

    int fd = -1;
    std::string tempPath;
    try {
        const auto path = preferencePath(product, home);
        std::filesystem::create_directories(path.parent_path());
        std::error_code ec;
        if (std::filesystem::is_symlink(std::filesystem::symlink_status(path, ec)))
            return false;

        // Written beside the target and renamed over it, so a reader in another process
        // sees the old or the new file, never a part of one.
        tempPath = path.string() + ".tmp.XXXXXX";
        fd = ::mkstemp(tempPath.data());
        if (fd < 0) {
            tempPath.clear();
            return false;
        }
        const std::string content = code + "\n";
        const ssize_t written = ::write(fd, content.data(), content.size());
        const bool good = written == static_cast<ssize_t>(content.size()) && ::fsync(fd) == 0;
        ::close(fd);
        fd = -1;
        if (good)
            std::filesystem::rename(tempPath, path);
        else
            ::unlink(tempPath.c_str());
        return good;
    } catch (...) {
        if (fd >= 0)
            ::close(fd);
        if (!tempPath.empty())
            ::unlink(tempPath.c_str());
        return false;
    }
}

} // namespace otui
